/*
 * Parses one chunk of the converted online answer into its header fields, column definitions and
 * lines, with all positions 1-based. Any malformed field stops parsing with a problem text, and
 * what was already read is kept.
 */
#include "sheet/ConvertedAnswer.h"

#include "common/Text.h"

namespace rr::sheet {

namespace {

// n digits at 1-based position pos, or -1; pos advances.
long number(std::string_view data, std::size_t& pos, std::size_t n) {
    const std::size_t i = pos - 1;
    // pos advances even when the field is bad, but every caller returns on -1, so the shifted pos
    // is never used.
    pos += n;
    if (i + n > data.size() || !isDigits(data.substr(i, n))) return -1;
    long v = 0;
    for (char c : data.substr(i, n))
        v = v * 10 + (c - '0');
    return v;
}

} // namespace

ConvertedAnswer ConvertedAnswer::parse(std::string_view data) {
    ConvertedAnswer a;
    if (data.empty()) {
        a.problem = "empty answer";
        return a;
    }
    std::size_t pos = 2;
    if (data[0] == 'S') {
        a.start = true;
        const long lines = number(data, pos, 8);
        // data[9] is read as the delimiter, so a chunk of nine characters passes the line count
        // check yet still fails here.
        if (lines < 0 || data.size() < 10) {
            a.problem = "line count of the first chunk is not a number";
            return a;
        }
        a.dataLines = lines;
        a.delimiter = data[9];
        // Positions 2-9 hold the line count and position 10 the delimiter, so the column count
        // starts at position 11.
        pos = 11;
        const long count = number(data, pos, 3);
        if (count < 0) {
            a.problem = "column count is not a number";
            return a;
        }
        a.columns = ColumnDefinitions::parseOnline(data, pos, static_cast<std::size_t>(count), &a.problem);
        if (!a.problem.empty()) return a;
    }
    const long count = number(data, pos, 3);
    if (count < 0) {
        a.problem = "number of lines is not a number";
        return a;
    }
    for (long k = 0; k < count; ++k) {
        const long length = number(data, pos, 3);
        if (length < 0) {
            a.problem = "length of line " + std::to_string(k + 1) + " is not a number";
            return a;
        }
        const std::size_t i = pos - 1;
        if (i + static_cast<std::size_t>(length) > data.size()) {
            a.problem = "line " + std::to_string(k + 1) + " is cut short";
            // A cut-short line keeps its available remainder as the last line.
            if (i < data.size()) a.lines.emplace_back(data.substr(i));
            return a;
        }
        a.lines.emplace_back(data.substr(i, static_cast<std::size_t>(length)));
        pos += static_cast<std::size_t>(length);
    }
    return a;
}

} // namespace rr::sheet
