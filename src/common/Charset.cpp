#include "common/Charset.h"

#include <array>

namespace rr {

namespace {
struct Letter {
    unsigned char win;
    unsigned char utf8Second; // the UTF-8 form is C3 followed by this byte
    unsigned char oem;
};
// Ä Å Æ Ö Ø Ü ä å æ ö ø ü: the only letters that differ between the three character sets in use.
constexpr std::array<Letter, 12> kLetters{{
    {0xC4, 0x84, 0x8E},
    {0xC5, 0x85, 0x8F},
    {0xC6, 0x86, 0x92},
    {0xD6, 0x96, 0x99},
    {0xD8, 0x98, 0x9D},
    {0xDC, 0x9C, 0x9A},
    {0xE4, 0xA4, 0x84},
    {0xE5, 0xA5, 0x86},
    {0xE6, 0xA6, 0x91},
    {0xF6, 0xB6, 0x94},
    {0xF8, 0xB8, 0x9B},
    {0xFC, 0xBC, 0x81},
}};

// Byte -> index + 1 into kLetters (0: copied unchanged), so a conversion is one lookup per byte.
constexpr std::array<unsigned char, 256> kIndex = [] {
    std::array<unsigned char, 256> t{};
    for (std::size_t i = 0; i < kLetters.size(); ++i)
        t[kLetters[i].win] = static_cast<unsigned char>(i + 1);
    return t;
}();
} // namespace

std::string convertCharset(std::string_view text, std::string_view target) {
    if (target == "SERVER") return std::string(text);
    const bool win = target == "WIN";
    if (!win && target != "OEM") return {}; // a misspelled target loses the text, as it always did
    std::string out;
    out.reserve(win ? text.size() + text.size() / 8 : text.size());
    for (const char ch : text) {
        const unsigned idx = kIndex[static_cast<unsigned char>(ch)];
        if (idx == 0) {
            out.push_back(ch);
        } else if (win) {
            out.push_back(static_cast<char>(0xC3));
            out.push_back(static_cast<char>(kLetters[idx - 1].utf8Second));
        } else {
            out.push_back(static_cast<char>(kLetters[idx - 1].oem));
        }
    }
    return out;
}

} // namespace rr
