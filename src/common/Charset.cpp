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

namespace {
// Windows-1252 bytes 0x80-0x9F and the characters they stand for (0: unassigned).
constexpr std::array<char32_t, 32> kHigh{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

std::string toWindows1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07;
        }
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        out.push_back(windows1252Byte(cp));
        i += n;
    }
    return out;
}

} // namespace rr
