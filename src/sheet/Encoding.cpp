/*
 * Converts between Latin-1 and UTF-8 and repairs text into valid UTF-8, all built on
 * sequenceLength, which accepts only well-formed sequences. Bytes it rejects are treated as single
 * Latin-1 characters.
 */
#include "sheet/Encoding.h"

namespace rr::sheet {

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5 upward are refused, which rules out two-byte overlong forms
    // before any decoding.
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void appendLatin1(std::string& out, unsigned char b) {
    if (b < 0x80) {
        out.push_back(static_cast<char>(b));
    } else {
        // A byte from 0x80 upward becomes two bytes: 0xE9 gives 0xC3 0xA9.
        out.push_back(static_cast<char>(0xC0 | (b >> 6)));
        out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
}

} // namespace

std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text)
        appendLatin1(out, static_cast<unsigned char>(c));
    return out;
}

std::string utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text, i);
        // ASCII bytes and bytes that start no valid sequence are copied unchanged.
        if (n == 0 || n == 1) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        if (n == 2) {
            const unsigned cp = ((static_cast<unsigned char>(text[i]) & 0x1Fu) << 6) |
                                (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            // Two-byte code points reach 0x7FF, so "é" (0xC3 0xA9) becomes 0xE9 while higher ones
            // become "?"; three- and four-byte characters always become "?".
            out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
        } else {
            out.push_back('?');
        }
        i += n;
    }
    return out;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = sequenceLength(text, i);
        if (n == 1) {
            // Control characters other than tab, including CR and LF, are dropped.
            if (b >= 0x20 || b == '\t') out.push_back(static_cast<char>(b));
            ++i;
        } else if (n == 0) {
            // A stray byte such as 0xE9 is read as Latin-1 and re-encoded, so the output is always
            // valid UTF-8.
            appendLatin1(out, b);
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

} // namespace rr::sheet
