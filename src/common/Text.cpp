/*
 * Plain byte-string helpers with no shared state. Character counts rely on UTF-8 lead bytes, which
 * are the bytes not of the form 10xxxxxx. Positions given to and returned from the search and
 * field functions are 1-based, with 0 meaning "none". toInt is the one strict parser: toIntOr,
 * zeroPad and formatThousands with normalise build on it, and only toIntOr swallows its
 * ConversionError.
 */
#include "common/Text.h"

#include <algorithm>
#include <charconv>

namespace rr {

namespace {
// The separators a number may contain: decimal and thousands marks and signs.
bool isSep(char c) {
    return c == ',' || c == '.' || c == '-' || c == '+';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    // Continuation bytes (10xxxxxx) are skipped, so "€" in three bytes counts as 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string firstCharacters(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The loop stops at the lead byte of character n+1, so a multi-byte character is never
            // cut. A text shorter than n comes back whole.
            if (count == n) break;
            ++count;
        }
    }
    return std::string(text.substr(0, i));
}

std::string_view trimView(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
        --e;
    return text.substr(b, e - b);
}

std::string trim(std::string_view text) {
    return std::string(trimView(text));
}

// Accepts digits mixed with separators in any order ("12.345", "1-2", "+5") but never two
// identical separators in a row ("1..2"), nor a lone separator. With allowBlanks, inner blanks and
// an empty text pass.
bool isNumber(std::string_view text, bool allowBlanks) {
    const std::string_view t = trimView(text);
    if (!allowBlanks && t.empty()) return false;
    if (t.size() == 1 && isSep(t[0])) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (isDigit(c)) continue;
        if (isSep(c)) {
            if (i + 1 < t.size() && t[i + 1] == c) return false;
            continue;
        }
        if (c == ' ' && allowBlanks) continue;
        return false;
    }
    return true;
}

bool isDigits(std::string_view text, bool allowBlanks) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return isDigit(c) || (allowBlanks && c == ' '); });
}

bool isHex(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || (c >= 'A' && c <= 'F'); });
}

std::int64_t toInt(std::string_view text) {
    const std::string_view t = trimView(text);
    std::int64_t v = 0;
    std::string_view digits = t;
    // One optional sign, then digits only: "+-5", "1-2", "1.5" and values beyond 64 bits are no integer.
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    // from_chars itself accepts a leading "-", so a "-" left after removing "+" is refused here.
    // For example, "+-5" leaves digits "-5" while t[0] is '+', so signOk is false.
    const bool signOk = digits.empty() || digits[0] != '-' || t[0] == '-';
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // A trailing character that is not a digit leaves ptr short of the end, so "12a" throws.
    // Values out of range give result_out_of_range.
    if (digits.empty() || !signOk || ec != std::errc() || ptr != digits.data() + digits.size())
        throw ConversionError("\"" + std::string(t) + "\" is not a valid integer value");
    return v;
}

std::int64_t toIntOr(std::string_view text, std::int64_t fallback) {
    try {
        return toInt(text);
    } catch (const ConversionError&) {
        return fallback;
    }
}

std::string zeroPad(std::string_view text, int width) {
    // Only a "-" followed by a text that isNumber accepts counts as negative. A lone "-" or "-abc"
    // is padded as plain text.
    const bool negative = text.size() >= 2 && text[0] == '-' && isNumber(text.substr(1));
    if (negative) (void)toInt(text); // a negative text must be an integer: "-1-2" raises
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return std::string(text);
    const std::string zeros(static_cast<std::size_t>(width) - text.size(), '0');
    // The digits of a negative number are padded behind the sign: "-7" at width 3 is "-07".
    if (negative) return "-" + zeros + std::string(text.substr(1));
    return zeros + std::string(text);
}

std::string zeroPad(std::int64_t value, int width) {
    return zeroPad(std::to_string(value), width);
}

std::string padText(std::string_view text, int width, bool alignRight) {
    const std::size_t len = utf8Length(text);
    if (width <= 0 || len >= static_cast<std::size_t>(width)) return std::string(text);
    const std::string blanks(static_cast<std::size_t>(width) - len, ' ');
    return alignRight ? blanks + std::string(text) : std::string(text) + blanks;
}

std::string takeField(std::string_view text, std::size_t& position, std::size_t length, bool trimIt) {
    std::string_view f;
    // A position of 0 or one past the end yields an empty field, but position still advances. For
    // example, "ABCDEF" from position 3 with length 2 gives "CD" and leaves position at 5.
    if (position >= 1 && position <= text.size()) f = text.substr(position - 1, length);
    position += length;
    return trimIt ? trim(f) : std::string(f);
}

std::size_t lastPos(std::string_view part, std::string_view text) {
    if (part.empty() || part.size() > text.size()) return 0;
    const auto p = text.rfind(part);
    // rfind's 0-based index is shifted by one, so a match at the start gives 1 and 0 stays free
    // for "not found".
    return p == std::string_view::npos ? 0 : p + 1;
}

std::vector<std::size_t> allPositions(std::string_view part, std::string_view text) {
    std::vector<std::size_t> out;
    if (part.empty()) return out;
    // Searching again from p+1, not from p+size, finds overlapping matches: "aa" in "aaa" gives 1
    // and 2.
    for (auto p = text.find(part); p != std::string_view::npos; p = text.find(part, p + 1))
        out.push_back(p + 1);
    return out;
}

std::vector<std::string> splitText(std::string_view delimiter, std::string_view text) {
    std::vector<std::string> out;
    // Without a delimiter the whole text is one piece, followed by the empty item. An empty text
    // gives just [""].
    if (delimiter.empty()) {
        if (!text.empty()) out.emplace_back(text);
        out.emplace_back();
        return out;
    }
    std::size_t start = 0;
    for (auto p = text.find(delimiter); p != std::string_view::npos; p = text.find(delimiter, start)) {
        out.emplace_back(text.substr(start, p - start));
        start = p + delimiter.size();
    }
    if (start < text.size()) out.emplace_back(text.substr(start));
    // A text ending in the delimiter and one that does not split alike: "a,b," and "a,b" both give
    // ["a","b",""].
    out.emplace_back();
    return out;
}

std::string formatThousands(std::string_view digits, bool normalise) {
    const std::string s = normalise ? std::to_string(toInt(digits)) : std::string(digits);
    // A leading sign stays in front of the groups ("-123" must not become "-.123").
    const std::size_t first = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
    std::string out = s.substr(0, first);
    const std::size_t n = s.size();
    for (std::size_t i = first; i < n; ++i) {
        // A dot goes before every digit whose count of digits still to come, itself included, is a
        // multiple of 3. For "1234567" (n=7) these are indices 1 and 4, giving "1.234.567".
        if (i > first && (n - i) % 3 == 0) out.push_back('.');
        out.push_back(s[i]);
    }
    return out;
}

std::string toHex(std::string_view bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // Upper-case digits, high nibble first: byte 0x1F gives "1F".
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

void sortStrings(std::vector<std::string>& items, std::size_t count) {
    count = std::min(count, items.size());
    // Only the first count items are sorted; the rest keep their places. A count beyond the size
    // is clipped.
    std::stable_sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string safeName(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '/' || c == '\\' || c == '$' || c == '@' || c == '?') {
            out.push_back('-');
            ++i;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA3) { // £
            out.push_back('-');
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
    // "." and ".." would name the folder itself or its parent.
    if (out == "." || out == "..") out.assign(out.size(), '-');
    return out;
}

std::string safeFileName(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '/' || c == '\\' || c == '?' || c == '*' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7F)
            c = '_';
    // "." and ".." would name the folder itself or its parent.
    if (out == "." || out == "..") out.assign(out.size(), '_');
    return out;
}

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto cc = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out.push_back(kHex[cc >> 4]);
            out.push_back(kHex[cc & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

} // namespace rr
