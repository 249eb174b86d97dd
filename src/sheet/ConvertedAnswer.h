// One chunk of the online answer "GETREPCONV": the converted form of a report sent as lines.
// The first chunk ("S" at position 1) carries the number of data lines (8 digits), the delimiter,
// the column count (3 digits) and the column definitions; every chunk then carries a 3-digit line
// count and the lines, each a 3-digit length and that many characters (server character set).
// Later chunks carry their lines from position 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ColumnDefinitions.h"

namespace rr::sheet {

struct ConvertedAnswer {
    bool start = false;
    std::int64_t dataLines = 0;
    char delimiter = ';';
    ColumnDefinitions columns;
    std::vector<std::string> lines;
    // Empty when the chunk was whole; otherwise what was wrong. What was read before it is kept.
    std::string problem;

    static ConvertedAnswer parse(std::string_view data);
};

} // namespace rr::sheet
