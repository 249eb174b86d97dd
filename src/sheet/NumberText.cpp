#include "sheet/NumberText.h"

#include <charconv>
#include <string>

#include "common/Text.h"

namespace rr::sheet {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<double> toDouble(const std::string& s) {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, v);
    // Leftover characters or a value out of range give no number.
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

} // namespace

std::optional<double> readImpliedNumber(std::string_view text, int decimals) {
    std::string t = trim(text);
    for (char& c : t)
        if (c == ',') c = '.';
    if (!isNumber(t)) return std::nullopt;
    bool negative = false;
    std::string digits;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.') continue;
        if ((c == '-' || c == '+') && i == 0) {
            negative = c == '-';
            continue;
        }
        if (!digit(c)) return std::nullopt; // a sign elsewhere: no number
        digits.push_back(c);
    }
    if (digits.empty()) return std::nullopt;
    if (decimals > 0) {
        // The decimals are implied: a text shorter than them is a fraction ("5" with 2 is 0.05).
        const auto d = static_cast<std::size_t>(decimals);
        // With 2 decimals "1250" becomes "12.50"; "5" first gets two zeros in front, "005", then
        // "0.05".
        if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
        digits.insert(digits.size() - d, 1, '.');
    }
    if (negative) digits.insert(0, 1, '-');
    return toDouble(digits);
}

std::optional<double> recognizeNumber(std::string_view text) {
    const std::string_view t = trimView(text);
    std::size_t i = 0;
    std::string s;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-') s.push_back('-');
        ++i;
    }
    const std::size_t intStart = i;
    std::size_t group = 0;
    bool grouped = false;
    while (i < t.size() && (digit(t[i]) || t[i] == '.')) {
        if (t[i] == '.') {
            // Thousands groups: 1-3 digits first, then groups of exactly three.
            if ((!grouped && (group == 0 || group > 3)) || (grouped && group != 3)) return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            s.push_back(t[i]);
            ++group;
        }
        ++i;
    }
    // Example: "1.234,50" passes with groups of 1 and 3 and builds "1234.50"; "12.34" fails
    // because its last group has two digits, "1234.567" because its first has four.
    if (i == intStart || group == 0 || (grouped && group != 3)) return std::nullopt;
    if (i < t.size() && t[i] == ',') {
        ++i;
        // A comma needs something after it, so "1," is no number; a comma followed by a non-digit
        // fails at the end check.
        if (i == t.size()) return std::nullopt;
        s.push_back('.');
        while (i < t.size() && digit(t[i]))
            s.push_back(t[i++]);
    }
    if (i != t.size()) return std::nullopt;
    return toDouble(s);
}

} // namespace rr::sheet
