/*
 * Derives the cached CSV name of a converted text file and guesses a text report's delimiter from
 * its second line.
 */
#include "sheet/ConvertedReports.h"

#include <fstream>

namespace rr::sheet {

std::filesystem::path ConvertedReports::cachedCsvOf(const std::filesystem::path& convertedTextFile) {
    std::filesystem::path csv = convertedTextFile;
    csv += ".csv";
    return csv;
}

char ConvertedReports::autoDetectDelimiter(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || !std::getline(in, line)) return '|';
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits == 0) return '|';
    // Example: "0012;abc" gives ";" and "12345" gives "5"; a file with fewer than two lines gives
    // "|".
    return digits < line.size() ? line[digits] : line.back();
}

} // namespace rr::sheet
