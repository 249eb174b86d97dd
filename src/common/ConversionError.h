#pragma once

#include <stdexcept>
#include <string>

namespace rr {

// A text that should have held a number (or another convertible value) did not. Raised where the
// client's handlers expect well-formed server fields; the exception handler decides what follows.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace rr
