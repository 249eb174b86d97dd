/*
 * Converts between the packed Color, which keeps red in its low byte, and six hex digits in
 * "RRGGBB" order.
 */
#include "common/Color.h"

#include <cstdio>

#include "common/Text.h"

namespace rr {

std::string colorToHex(Color c) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X%02X%02X", red(c), green(c), blue(c));
    return b;
}

Color hexToColor(std::string_view text) {
    std::string t(text);
    // Short text is padded with zeros on the left, so "FF" reads as "0000FF", which is blue 255;
    // only the first six characters count.
    if (t.size() < 6) t.insert(0, 6 - t.size(), '0');
    const std::string six = t.substr(0, 6);
    if (!isHex(six)) return 0x123456;
    const auto v = std::stoul(six, nullptr, 16);
    return rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

Color parseColor(std::string_view text, Color fallback) {
    if (text.size() == 7 && text[0] == '#') text.remove_prefix(1);
    if (text.size() == 6 && isHex(text)) return hexToColor(text);
    return fallback;
}

} // namespace rr
