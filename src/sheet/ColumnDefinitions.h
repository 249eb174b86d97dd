// The typed columns of a converted report. The table has room for 100 columns: definitions beyond
// that are read over (so that what follows them is found) but not kept; their fields are then
// treated as text like any field beyond the defined columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sheet {

struct ColumnDefinition {
    char type = ' ';   // "N" numeric, "D" date (text), "A"/"C" text that widens; others text
    int decimals = 0;  // implied decimal places of a numeric column
    int width = 0;     // as delivered; not used for display
    std::string title; // server character set
};

class ColumnDefinitions {
public:
    static constexpr std::size_t kMaxColumns = 100;

    // The definition text: 3-digit column count, then per column type (1), decimals (1), width (3),
    // title length (2) and title. Reads as much as is whole; problem tells what was wrong.
    static ColumnDefinitions parse(std::string_view definitionText, std::string* problem = nullptr);
    // The definitions of the online answer, from 1-based position pos of data (pos advances):
    // type (1); a decimals digit and "X" when the character after the next one is "X"; width (3),
    // title length (2), title.
    static ColumnDefinitions parseOnline(std::string_view data, std::size_t& pos, std::size_t count,
                                         std::string* problem = nullptr);
    // The definition text of a received file's header record: from position 57 when positions
    // 48-56 hold "defcount:", else "000" (no columns).
    static std::string definitionTextOfHeader(std::string_view headerRecord);

    const std::vector<ColumnDefinition>& columns() const { return columns_; }
    std::size_t size() const { return columns_.size(); }
    bool empty() const { return columns_.empty(); }
    // The column of 0-based field k, nullptr beyond the kept columns.
    const ColumnDefinition* column(std::size_t k) const {
        return k < columns_.size() ? &columns_[k] : nullptr;
    }
    // Definitions read over because the table was full.
    std::size_t dropped() const { return dropped_; }

    // The title line of the CSV files: per column a double quote, the title, a double quote and ";".
    std::string titleLine() const;

    void add(ColumnDefinition column);

private:
    std::vector<ColumnDefinition> columns_;
    std::size_t dropped_ = 0;
};

} // namespace rr::sheet
