/*
 * Holds a parsed CSV in one text buffer: cells lie back to back in text_, cellEnd_ holds each
 * cell's end offset, rowFirstCell_ the index of each row's first cell and cellText_ whether the
 * cell was quoted. appendCsvFile splits each line with splitCsvLine, converts the fields to UTF-8
 * and hands them to appendRow; cell, number and rightAligned read back through cellIndex.
 * columnCount_ only grows until clear.
 */
#include "sheet/SheetTable.h"

#include <algorithm>
#include <fstream>

#include "sheet/Encoding.h"
#include "sheet/NumberText.h"

namespace rr::sheet {

void SheetTable::clear() {
    columns_ = {};
    text_.clear();
    cellEnd_.clear();
    cellText_.clear();
    rowFirstCell_.clear();
    columnCount_ = 0;
    titleRow_ = false;
}

void SheetTable::setColumns(const ColumnDefinitions& columns) {
    columns_ = columns;
    // Keeps the larger of the definitions and the widest row, so setting columns never hides
    // cells.
    columnCount_ = std::max(columnCount_, columns_.size());
}

void SheetTable::appendRow(const std::vector<std::string>& cells, const std::vector<bool>& quoted) {
    // Example: rows {"ab","c"} and {"d"} give text_ "abcd", cellEnd_ {2,3,4} and rowFirstCell_
    // {0,2}; an empty row adds only its start.
    rowFirstCell_.push_back(cellEnd_.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        text_ += cells[k];
        cellEnd_.push_back(text_.size());
        // A cell without an entry in quoted counts as unquoted.
        cellText_.push_back(k < quoted.size() && quoted[k]);
    }
    columnCount_ = std::max(columnCount_, cells.size());
}

std::vector<std::string> SheetTable::splitCsvLine(std::string_view line, std::vector<bool>* quoted) {
    std::vector<std::string> fields;
    if (quoted) quoted->clear();
    std::size_t i = 0;
    for (;;) {
        std::string field;
        bool wasQuoted = false;
        if (i < line.size() && line[i] == '"') {
            wasQuoted = true;
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote inside quotes is one quote character; a missing closing
                    // quote takes the rest of the line.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(line[i++]);
            }
            // Text after the closing quote belongs to the field as it stands.
            while (i < line.size() && line[i] != ';')
                field.push_back(line[i++]);
        } else {
            while (i < line.size() && line[i] != ';')
                field.push_back(line[i++]);
        }
        fields.push_back(std::move(field));
        if (quoted) quoted->push_back(wasQuoted);
        if (i >= line.size()) break;
        ++i; // the ";"
    }
    // Trailing empty fields go with their flags: "a;;" gives {"a"}, and an empty line gives no
    // fields.
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
        if (quoted) quoted->pop_back();
    }
    return fields;
}

bool SheetTable::appendCsvFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    std::vector<bool> quoted;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto fields = splitCsvLine(line, &quoted);
        // Conversion comes after splitting on the raw bytes; ';' and '"' are the same byte in both
        // encodings.
        for (auto& f : fields)
            f = latin1ToUtf8(f);
        appendRow(fields, quoted);
    }
    // False only when the file cannot be opened.
    return true;
}

std::size_t SheetTable::cellCount(std::size_t row) const {
    if (row >= rowFirstCell_.size()) return 0;
    const std::size_t last = row + 1 < rowFirstCell_.size() ? rowFirstCell_[row + 1] : cellEnd_.size();
    return last - rowFirstCell_[row];
}

std::size_t SheetTable::cellIndex(std::size_t row, std::size_t column) const {
    if (column >= cellCount(row)) return std::string::npos;
    return rowFirstCell_[row] + column;
}

std::string_view SheetTable::cell(std::size_t row, std::size_t column) const {
    const std::size_t i = cellIndex(row, column);
    if (i == std::string::npos) return {};
    // A cell starts where the previous one ends: in the example above cell(1,0) is index 2,
    // running from 3 to 4, "d".
    const std::size_t start = i == 0 ? 0 : cellEnd_[i - 1];
    return std::string_view(text_).substr(start, cellEnd_[i] - start);
}

std::optional<double> SheetTable::number(std::size_t row, std::size_t column) const {
    const std::size_t i = cellIndex(row, column);
    // A quoted cell is text even when it reads like a number.
    if (i == std::string::npos || cellText_[i]) return std::nullopt;
    return recognizeNumber(cell(row, column));
}

bool SheetTable::rightAligned(std::size_t row, std::size_t column) const {
    const ColumnDefinition* c = columns_.column(column);
    // A numeric column is right-aligned whatever its text; elsewhere only cells that
    // recognizeNumber accepts are.
    if (c && c->type == 'N') return true;
    return number(row, column).has_value();
}

} // namespace rr::sheet
