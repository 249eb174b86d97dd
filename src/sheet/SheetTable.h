// The workbook behind the grid worksheet1: rows of cells in one text buffer with offsets, so that a
// converted report of 100 000 rows and more stays compact and a view can show any part of it.
// Cells are UTF-8. A cell is a number when the CSV reader recognises it ("." thousands, ","
// decimals); fields read from a quoted CSV field stay text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ColumnDefinitions.h"

namespace rr::sheet {

class SheetTable {
public:
    void clear();
    // Types of the columns (right alignment of "N" columns); the grid has at least these columns.
    void setColumns(const ColumnDefinitions& columns);
    const ColumnDefinitions& columns() const { return columns_; }

    // A row of UTF-8 cells; quoted marks cells that must stay text.
    void appendRow(const std::vector<std::string>& cells, const std::vector<bool>& quoted = {});
    // Reads a CSV file (ISO-8859-1, ";" between fields, double quotes around fields) and appends
    // its rows. False when the file cannot be read.
    bool appendCsvFile(const std::filesystem::path& file);
    // One CSV line split into fields: ";" outside double quotes separates, "" inside quotes is a
    // quote. Trailing empty fields are dropped.
    static std::vector<std::string> splitCsvLine(std::string_view line, std::vector<bool>* quoted = nullptr);

    std::size_t rowCount() const { return rowFirstCell_.size(); }
    std::size_t columnCount() const { return columnCount_; }
    std::size_t cellCount(std::size_t row) const;
    std::string_view cell(std::size_t row, std::size_t column) const;
    // The number a cell holds, empty for text.
    std::optional<double> number(std::size_t row, std::size_t column) const;
    // Numbers and the fields of "N" columns are right-aligned.
    bool rightAligned(std::size_t row, std::size_t column) const;

    // Row 0 holds the titles (the online answer, or a CSV whose first line was the title line).
    bool titleRow() const { return titleRow_; }
    void setTitleRow(bool on) { titleRow_ = on; }

private:
    std::size_t cellIndex(std::size_t row, std::size_t column) const; // npos when absent

    ColumnDefinitions columns_;
    std::string text_;
    std::vector<std::size_t> cellEnd_; // end offset in text_ of every cell
    std::vector<bool> cellText_;       // the cell stays text (quoted)
    std::vector<std::size_t> rowFirstCell_;
    std::size_t columnCount_ = 0;
    bool titleRow_ = false;
};

} // namespace rr::sheet
