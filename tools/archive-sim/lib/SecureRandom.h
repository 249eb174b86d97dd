// Session keys and login tokens come from the kernel's CSPRNG (getrandom), never from a seeded
// generator, so one connection's key or a user's token does not tell anything about the next.
#pragma once

#include <cstddef>
#include <string>

namespace rr::sim {

class SecureRandom {
public:
    // n random bytes of any value. Throws std::system_error when the kernel refuses.
    static std::string bytes(std::size_t n);
    // n characters from A-Z, a-z and 0-9 (no blanks or control characters, so a token survives
    // the trimming of fixed-width fields), drawn without modulo bias.
    static std::string alphanumeric(std::size_t n);
};

} // namespace rr::sim
