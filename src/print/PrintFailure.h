// A print operation that failed: printer missing, document refused, bytes not written, a page that
// could not be drawn. The message is what the reports to the server carry.
#pragma once

#include <stdexcept>
#include <string>

namespace rr::print {

class PrintFailure : public std::runtime_error {
public:
    explicit PrintFailure(const std::string& message) : std::runtime_error(message) {}
};

} // namespace rr::print
