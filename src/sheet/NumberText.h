// Numbers in the texts of a converted report.
#pragma once

#include <optional>
#include <string_view>

namespace rr::sheet {

// A field of a numeric column: its separators are ignored and the column's decimals are implied.
// With 2 decimals "12,50", "12.50" and "1250" all read as 12.5 and "5" as 0.05. Empty when the
// text is no number (it is then written as text).
std::optional<double> readImpliedNumber(std::string_view text, int decimals);

// What the CSV reader of the grid takes for a number: an optional sign, digits with "." between
// groups of three ("1.234") or none, and an optional "," with decimals ("1.234,50"). Quoted fields
// are never numbers; the caller does not ask for them.
std::optional<double> recognizeNumber(std::string_view text);

} // namespace rr::sheet
