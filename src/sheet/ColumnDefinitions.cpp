/*
 * Reads the column definitions of a converted report from two layouts: the fixed one of a
 * definition text and the online one with optional decimals. Both parsers stop at the first
 * incomplete definition, keep what came before it and report only the first problem. Every
 * definition passes through add, which caps the table at kMaxColumns.
 */
#include "sheet/ColumnDefinitions.h"

#include "common/Text.h"

namespace rr::sheet {

namespace {

// n digits at 0-based offset i of text, or -1.
long digitsAt(std::string_view text, std::size_t i, std::size_t n) {
    // Fails on a field running past the end as well as on a non-digit, so callers can chain
    // offsets without checking bounds first.
    if (i + n > text.size()) return -1;
    const std::string_view f = text.substr(i, n);
    if (!isDigits(f)) return -1;
    long v = 0;
    for (char c : f)
        v = v * 10 + (c - '0');
    return v;
}

// Keeps only the first problem and ignores a null target, so the earliest fault is what the caller
// sees.
void tell(std::string* problem, std::string text) {
    if (problem && problem->empty()) *problem = std::move(text);
}

} // namespace

void ColumnDefinitions::add(ColumnDefinition column) {
    // A full table still counts the definition, so the parsers keep advancing past it and
    // dropped() reports how many were lost.
    if (columns_.size() >= kMaxColumns) {
        ++dropped_;
        return;
    }
    columns_.push_back(std::move(column));
}

ColumnDefinitions ColumnDefinitions::parse(std::string_view text, std::string* problem) {
    ColumnDefinitions defs;
    const long count = digitsAt(text, 0, 3);
    if (count < 0) {
        tell(problem, "column count is not a number");
        return defs;
    }
    // Example: "001N201005Price" gives type N, 2 decimals, width 10 and title "Price", and i moves
    // to 3 + 7 + 5 = 15.
    std::size_t i = 3;
    for (long k = 0; k < count; ++k) {
        const long decimals = digitsAt(text, i + 1, 1);
        const long width = digitsAt(text, i + 2, 3);
        const long titleLength = digitsAt(text, i + 5, 2);
        if (decimals < 0 || width < 0 || titleLength < 0 ||
            i + 7 + static_cast<std::size_t>(titleLength) > text.size()) {
            tell(problem, "definition of column " + std::to_string(k + 1) + " is incomplete");
            break;
        }
        defs.add({text[i], static_cast<int>(decimals), static_cast<int>(width),
                  std::string(text.substr(i + 7, static_cast<std::size_t>(titleLength)))});
        i += 7 + static_cast<std::size_t>(titleLength);
    }
    return defs;
}

ColumnDefinitions ColumnDefinitions::parseOnline(std::string_view data, std::size_t& pos, std::size_t count,
                                                 std::string* problem) {
    ColumnDefinitions defs;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = pos - 1; // 0-based
        if (i >= data.size()) {
            tell(problem, "definition of column " + std::to_string(k + 1) + " is missing");
            break;
        }
        ColumnDefinition c;
        c.type = data[i++];
        // The decimals digit is present only when "X" follows it: at "N2X010..." the 2 becomes the
        // decimals and i skips both characters.
        if (i + 1 < data.size() && data[i + 1] == 'X') {
            const long d = digitsAt(data, i, 1);
            if (d < 0) {
                tell(problem, "decimals of column " + std::to_string(k + 1) + " are not a number");
                break;
            }
            c.decimals = static_cast<int>(d);
            i += 2;
        }
        const long width = digitsAt(data, i, 3);
        const long titleLength = digitsAt(data, i + 3, 2);
        if (width < 0 || titleLength < 0 || i + 5 + static_cast<std::size_t>(titleLength) > data.size()) {
            tell(problem, "definition of column " + std::to_string(k + 1) + " is incomplete");
            break;
        }
        c.width = static_cast<int>(width);
        c.title = std::string(data.substr(i + 5, static_cast<std::size_t>(titleLength)));
        // pos becomes the 1-based position just after the title; e.g. a title at index 22 of
        // length 4 gives pos 27.
        pos = i + 5 + static_cast<std::size_t>(titleLength) + 1;
        defs.add(std::move(c));
    }
    return defs;
}

std::string ColumnDefinitions::definitionTextOfHeader(std::string_view header) {
    // A header that is too short or lacks "defcount:" yields "000", which parse reads as zero
    // columns.
    if (header.size() < 56 || header.substr(47, 9) != "defcount:") return "000";
    std::string_view rest = header.substr(56);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    return std::string(rest);
}

std::string ColumnDefinitions::titleLine() const {
    std::string line;
    for (const auto& c : columns_)
        line += "\"" + c.title + "\";";
    return line;
}

} // namespace rr::sheet
