#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rr {

// Blue in the high byte, then green, then red in the low byte.
using Color = std::uint32_t;

constexpr Color rgb(unsigned r, unsigned g, unsigned b) {
    return (b << 16) | (g << 8) | r;
}
constexpr unsigned red(Color c) {
    return c & 0xFF;
}
constexpr unsigned green(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr unsigned blue(Color c) {
    return (c >> 16) & 0xFF;
}

std::string colorToHex(Color c);         // "RRGGBB", upper case
Color hexToColor(std::string_view text); // invalid -> 0x123456
Color parseColor(std::string_view text, Color fallback);

} // namespace rr
