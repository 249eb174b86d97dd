/*
 * Byte-level helpers for fixed-width wire fields. They pad and zero-fill outgoing fields, convert
 * UTF-8 to Windows-1252 using a table for the 0x80–0x9F range, and apply the repeating-key
 * exclusive-or. They also render bytes for the log, read 1-based fields and digit strings
 * strictly, and compare secrets by scanning both inputs to the end.
 */
#include "WireText.h"

#include <array>

namespace rr::sim {

std::string padBytes(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string zeroFill(std::uint64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    // zeroFill(42, 5) gives "00042"; a value with more digits than width comes back whole.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

namespace {
// Windows-1252 bytes 0x80-0x9F and the characters they stand for (0 = unassigned).
constexpr std::array<char32_t, 32> kHigh{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toCp1252(char32_t cp) {
    // Code points below 0x80 and from 0xA0 to 0xFF keep their own value as the byte; only the
    // 0x80–0x9F bytes need the table, where a match at index i becomes byte 0x80+i.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

std::string utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4;
            cp = c & 0x07;
        }
        // A sequence is rejected when the input ends early or when a following byte is not of the
        // form 10xxxxxx.
        bool ok = n > 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // For example C3 A9 gives (0x03<<6)|0x29 = 0xE9, which toCp1252 keeps as the single
            // byte 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { // not UTF-8: keep the byte, it is most likely already Latin-1
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        out.push_back(toCp1252(cp));
        i += n;
    }
    return out;
}

std::string cutBytes(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

void xorWithKey(std::string& buf, std::string_view key) {
    if (key.empty()) return;
    // Byte i is combined with key byte i modulo the key length, so applying it twice restores buf.
    for (std::size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<char>(buf[i] ^ key[i % key.size()]);
}

std::string printable(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped too, as \x5C, so a literal backslash in the data cannot look
        // like an escape in the log.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string_view fieldAt(std::string_view text, std::size_t pos, std::size_t len) {
    // Positions are 1-based: pos 0 or a pos past the end gives an empty view, and a field that
    // runs past the end is shortened; fieldAt("ABCDEF", 3, 2) is "CD".
    if (pos < 1 || pos > text.size()) return {};
    return text.substr(pos - 1, len);
}

std::string unpadded(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    // An empty or all-blank field gives an empty string, and leading blanks are kept.
    return end == std::string_view::npos ? std::string() : std::string(field.substr(0, end + 1));
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::int64_t digitsOr(std::string_view field, std::int64_t fallback) {
    // The length check keeps v within int64: 18 nines still fit, so longer fields take the
    // fallback as well.
    if (!allDigits(field) || field.size() > 18) return fallback;
    std::int64_t v = 0;
    for (const char c : field)
        v = v * 10 + (c - '0');
    return v;
}

bool sameSecret(std::string_view a, std::string_view b) {
    // A difference in length is noted first, and the loop still runs over the longer input,
    // reading 0 past the end of the shorter one. The work therefore depends only on the longer
    // length.
    unsigned diff = a.size() == b.size() ? 0U : 1U;
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0U;
        const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0U;
        diff |= x ^ y;
    }
    return diff == 0;
}

} // namespace rr::sim
