// A converted report received as a file, turned into the files of the spreadsheet page: the
// definition file, the cached CSV (UTF-8) and the task CSV (ISO-8859-1), each with the title line
// first. A line of the text file carries up to six delimiters before its data (the data is what
// follows the last of them, at most 999 characters); the first line of the file is a header.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "sheet/ColumnDefinitions.h"

namespace rr::sheet {

struct ConvertedFile {
    static constexpr std::size_t kMaxDelimiters = 6;
    static constexpr std::size_t kMaxData = 999;

    std::string definitionText; // "000" without definitions
    ColumnDefinitions columns;
    char delimiter = '|';
    std::size_t dataLines = 0;
    std::string problem; // empty when every file was written

    // The delimiter of the text file: "|", or the character 7 places after the "P" of the first
    // "PRFX" in the header record.
    static char delimiterOfHeader(std::string_view headerRecord);
    // The data of one line of the text file: after the last of up to six delimiters.
    static std::string_view dataOfLine(std::string_view line, char delimiter);

    // Reads textFile and writes the three files. False (with problem) when the text file cannot be
    // read or a file cannot be written.
    bool convert(const std::filesystem::path& textFile, std::string_view headerRecord,
                 const std::filesystem::path& definitionFile, const std::filesystem::path& cachedCsv,
                 const std::filesystem::path& taskCsv);
};

} // namespace rr::sheet
