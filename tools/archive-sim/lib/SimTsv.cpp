/*
 * Reads tab-separated tables. read takes the first non-blank line as the header and maps each
 * trimmed column name to its field index. Every later non-blank line is kept as a Row with its
 * 1-based line number, and get finds a field through that map, so the order of columns in the file
 * does not matter. forEachTabbedLine splits a headerless file the same way.
 */
#include "SimTsv.h"

#include <fstream>

#include "common/Text.h"

namespace rr::sim {

std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each tab ends a field, so "a\t\tb" gives "a", "", "b", and n tabs always give n+1 fields.
    for (std::size_t p = line.find('\t'); p != std::string_view::npos; p = line.find('\t', start)) {
        out.emplace_back(line.substr(start, p - start));
        start = p + 1;
    }
    // The text after the last tab is added even when it is empty; with no tab at all, it is the
    // whole line.
    out.emplace_back(line.substr(start));
    return out;
}

void forEachTabbedLine(const std::filesystem::path& file,
                       const std::function<void(const std::vector<std::string>&)>& take) {
    std::ifstream in(file);
    std::string line;
    while (in && std::getline(in, line))
        take(splitTabs(line));
}

bool SimTsv::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    name_ = file.filename().string();
    std::string line;
    std::size_t number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        // Without this, a file with Windows line ends would leave '\r' on the last field of each
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimView(line).empty()) continue;
        std::vector<std::string> fields = splitTabs(line);
        if (header) {
            for (std::size_t i = 0; i < fields.size(); ++i)
                columns_[trim(fields[i])] = i;
            header = false;
        } else {
            rows_.push_back({number, std::move(fields)});
        }
    }
    return true;
}

std::string SimTsv::get(const Row& row, const std::string& column) const {
    const auto it = columns_.find(column);
    if (it == columns_.end() || it->second >= row.fields.size()) return {};
    return trim(row.fields[it->second]);
}

std::string SimTsv::where(const Row& row) const {
    return name_ + " line " + std::to_string(row.line) + ": ";
}

} // namespace rr::sim
