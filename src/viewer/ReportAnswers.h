// Readers of the server's answers to report retrieval and the page viewer. Each takes the data of a
// "RIRORIDI  " answer after its 10-character sub-word (command-text position 21 on) and is safe on
// any byte string: a field that is missing or not a decimal number ends the reading there, with
// what was read before it kept and the reason given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rr::viewer {

// One report line of a page answer: its carriage-control character (0 when the line has none) and
// its text in the server character set (a view into the answer).
struct ReportLine {
    char carriageControl = 0;
    std::string_view text;
};

// "GETREPORT ": flag (1); on a page start "S" the header length (2) and the page header (1-8 total
// pages, 9-16 page number, 42 "Y" for a favourite); the number of lines (3); the lines, each a
// length L (3, counting the carriage control), the carriage control (1) and L - 1 characters.
struct PageChunk {
    bool pageStart = false;
    bool headerRead = false; // the page header of a page start was read whole
    std::int64_t totalPages = 0;
    std::int64_t pageNumber = 0;
    bool favourite = false;
    std::vector<ReportLine> lines;
    std::string error; // empty when the chunk was read whole
};
PageChunk parsePageChunk(std::string_view data);

// "GETPAGE   ": page number (8), number of lines (3), the lines as above.
struct ServerPage {
    std::int64_t pageNumber = 0;
    std::vector<ReportLine> lines;
    std::string error;
};
ServerPage parseServerPage(std::string_view data);

// "REPORTTS  ", positions within the data: 11-20 order number, 31-49 the report's time stamp
// ("yyyy-mm-dd hh:mm:ss"), 60-78 the converted version's, 79 converted flag, 80-81 view code,
// 82-86 row.
struct TimestampAnswer {
    std::string orderNr;
    std::int64_t reportTime = 0;    // seconds since 1970 of the local value; 0 when unreadable
    std::int64_t convertedTime = 0; // the same for the converted version
    bool converted = false;
    std::string viewCode;
    std::int64_t row = -1; // -1 when not a number
};
TimestampAnswer parseTimestampAnswer(std::string_view data);
// A time stamp "yyyy-mm-dd hh:mm:ss" as seconds since 1970 of its local value; 0 when it cannot
// be read or its year is below "1900" or above "2222".
std::int64_t parseServerTimestamp(std::string_view text);

// "REPORTFILE" and "REPCONFILE": a flag, then for "S" a number (8, not used), the length N of the
// file name (3), the name (N), the length M of the header record (3) and the record (M); for "N"
// one block of the compressed file (the rest of the data); "E" ends the file.
struct FileChunk {
    char flag = 0;
    std::string fileName;
    std::string header;
    std::string_view block;
    std::string error;
};
FileChunk parseFileChunk(std::string_view data);
// The order number a transferred file name carries: the text between the last "Archive" before
// its ".gz" and that ".gz"; "0000000000" when there is none.
std::string orderNrOfFileName(std::string_view fileName);

} // namespace rr::viewer
