// A tab-separated table of the data folder: the first non-empty line names the columns (order
// free, extra columns ignored), every later non-empty line is a row.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

// The fields of a line between its tabs; the last field also when it is empty.
std::vector<std::string> splitTabs(std::string_view line);
// Calls `take` with the fields of every line of a file the simulator keeps its own records in (no
// header); a file that cannot be read has no lines.
void forEachTabbedLine(const std::filesystem::path& file,
                       const std::function<void(const std::vector<std::string>&)>& take);

class SimTsv {
public:
    struct Row {
        std::size_t line = 0;
        std::vector<std::string> fields;
    };

    // False when the file cannot be read.
    bool read(const std::filesystem::path& file);
    bool has(const std::string& column) const { return columns_.count(column) != 0; }
    // The trimmed field of a column; empty when the row or the header lacks it.
    std::string get(const Row& row, const std::string& column) const;
    // "file line N: " for a problem line.
    std::string where(const Row& row) const;
    const std::vector<Row>& rows() const { return rows_; }

private:
    std::string name_;
    std::map<std::string, std::size_t> columns_;
    std::vector<Row> rows_;
};

} // namespace rr::sim
