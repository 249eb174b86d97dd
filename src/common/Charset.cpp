#include "common/Charset.h"

#include <array>

namespace rr {

namespace {
struct Letter {
    unsigned char win;
    unsigned char utf8Second; // the UTF-8 form is C3 followed by this byte
    unsigned char oem;
};
constexpr std::array<Letter, 12> kLetters{{
    {0xC4, 0x84, 0x8E}, {0xC5, 0x85, 0x8F}, {0xC6, 0x86, 0x92}, {0xD6, 0x96, 0x99},
    {0xD8, 0x98, 0x9D}, {0xDC, 0x9C, 0x9A}, {0xE4, 0xA4, 0x84}, {0xE5, 0xA5, 0x86},
    {0xE6, 0xA6, 0x91}, {0xF6, 0xB6, 0x94}, {0xF8, 0xB8, 0x9B}, {0xFC, 0xBC, 0x81},
}};

const Letter* find(unsigned char c) {
    for (const auto& l : kLetters)
        if (l.win == c) return &l;
    return nullptr;
}
} // namespace

std::string convertCharset(std::string_view text, std::string_view target) {
    const bool win = target == "WIN";
    const bool oem = target == "OEM";
    if (target == "SERVER") return std::string(text);
    if (!win && !oem) return {};
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const Letter* l = find(static_cast<unsigned char>(ch));
        if (!l) {
            out.push_back(ch);
        } else if (win) {
            out.push_back(static_cast<char>(0xC3));
            out.push_back(static_cast<char>(l->utf8Second));
        } else {
            out.push_back(static_cast<char>(l->oem));
        }
    }
    return out;
}

} // namespace rr
