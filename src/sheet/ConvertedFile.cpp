/*
 * Turns a converted report text file into a definition file and two CSV copies, taking the
 * definition text and the delimiter from the header record. convert resets every field first, so a
 * failed call still leaves behind the columns of this header and the problem text.
 */
#include "sheet/ConvertedFile.h"

#include <fstream>

#include "common/Charset.h"

namespace rr::sheet {

char ConvertedFile::delimiterOfHeader(std::string_view header) {
    const std::size_t p = header.find("PRFX");
    // A "PRFX" too close to the end yields the default "|"; e.g. "PRFX" at index 10 takes the
    // delimiter from index 17.
    if (p == std::string_view::npos || p + 7 >= header.size()) return '|';
    return header[p + 7];
}

std::string_view ConvertedFile::dataOfLine(std::string_view line, char delimiter) {
    std::size_t start = 0;
    // A line with fewer than six delimiters gives the text after the last one found, and one with
    // none gives the whole line: "a|b|c" gives "c".
    for (std::size_t n = 0; n < kMaxDelimiters; ++n) {
        const std::size_t p = line.find(delimiter, start);
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return line.substr(start, kMaxData);
}

bool ConvertedFile::convert(const std::filesystem::path& textFile, std::string_view headerRecord,
                            const std::filesystem::path& definitionFile,
                            const std::filesystem::path& cachedCsv, const std::filesystem::path& taskCsv) {
    definitionText = ColumnDefinitions::definitionTextOfHeader(headerRecord);
    problem.clear();
    columns = ColumnDefinitions::parse(definitionText, &problem);
    delimiter = delimiterOfHeader(headerRecord);
    dataLines = 0;

    std::ifstream in(textFile, std::ios::binary);
    if (!in) {
        problem = "cannot read " + textFile.string();
        return false;
    }
    {
        // Scoped so the definition file is closed before the CSVs are opened.
        std::ofstream def(definitionFile, std::ios::binary | std::ios::trunc);
        def << definitionText << "\n";
        if (!def) {
            problem = "cannot write " + definitionFile.string();
            return false;
        }
    }
    std::ofstream cached(cachedCsv, std::ios::binary | std::ios::trunc);
    std::ofstream task(taskCsv, std::ios::binary | std::ios::trunc);
    if (!cached || !task) {
        problem = "cannot write " + (cached ? taskCsv : cachedCsv).string();
        return false;
    }
    const std::string titles = columns.titleLine();
    cached << convertCharset(titles, "WIN") << "\n";
    task << titles << "\n";

    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) { // the header line
            first = false;
            continue;
        }
        // Lines under three characters are read over and not counted in dataLines.
        if (line.size() < 3) continue;
        const std::string_view data = dataOfLine(line, delimiter);
        // The server's single-byte text is ISO-8859-1 for the task CSV as it stands.
        cached << convertCharset(data, "WIN") << "\n";
        task << data << "\n";
        ++dataLines;
    }
    // Flushing before the state check catches write failures that buffering would otherwise hide
    // until the streams are destroyed.
    cached.flush();
    task.flush();
    if (!cached || !task) {
        problem = "cannot write " + (cached ? taskCsv : cachedCsv).string();
        return false;
    }
    return true;
}

} // namespace rr::sheet
