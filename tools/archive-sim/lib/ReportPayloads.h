// The server's side of report retrieval and the page viewer, written from the payload tables:
// readers of the client's requests and builders of the answers (command texts; the sender puts
// the reply code in front). Server texts are Windows-1252 bytes. Positions are 1-based
// command-text positions; the answers' data starts after the 10-character sub-word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

// "RIRORIDI  GETREPORT ": 21-36 user, 37-39 company, 40-49 report number, 50-59 order number,
// 60-67 first page, 68-75 number of pages.
struct ReportPagesRequest {
    std::string user, company, reportNr, orderNr;
    std::int64_t firstPage = 0, pageCount = 0;
};
// "RIRORIDI  REPORTTS  ": 21-30 order number, 31-32 view code, 33-37 row.
struct TimestampRequest {
    std::string orderNr, viewCode;
    std::int64_t row = 0;
};
// "RIRORIDI  GETPAGE   ": 21-36 user, 37-39 company, 40-49 zeros, 50-59 order number, 60-67 page.
struct PageRequest {
    std::string user, company, orderNr;
    std::int64_t page = 0;
};
// "RIRORIDI  GETREPCONV": 21-36 user, 37-39 company, 40-49 report number, 50-59 order number.
struct ConvertedRequest {
    std::string user, company, reportNr, orderNr;
};

// One report line of an answer: carriage control and text (Windows-1252).
struct ServedLine {
    char carriageControl = ' ';
    std::string_view text;
};

class ReportPayloads {
public:
    // The largest command text of a frame the client reads whole (63995 bytes of body, 3 of them
    // the reply code).
    static constexpr std::size_t kMaxCommandText = 63992;

    // The length of each request's layout (75, 40, 67, 59), by its sub-word; 0 for another.
    static std::size_t requestLength(std::string_view sub);

    static ReportPagesRequest readReportPages(std::string_view commandText);
    static TimestampRequest readTimestamp(std::string_view commandText);
    static PageRequest readPage(std::string_view commandText);
    static ConvertedRequest readConverted(std::string_view commandText);

    // "GETREPORT " answers for one page: the first chunk "S" with the page header (1-8 total pages,
    // 9-16 page number, 42 "Y" for a favourite), the number of lines (3) and the lines (length 3,
    // carriage control, text); further chunks "C" with the lines that did not fit.
    static std::vector<std::string> pageChunks(std::int64_t totalPages, std::int64_t page,
                                               const std::vector<ServedLine>& lines, bool favourite,
                                               std::size_t maxCommandText = kMaxCommandText);
    // "GETPAGE   ": page number (8), number of lines (3), the lines; lines that do not fit one frame
    // are left off.
    static std::string servedPage(std::int64_t page, const std::vector<ServedLine>& lines);
    // "REPORTTS  ": 1-10 report number, 11-20 order number, 31-49 the report's time stamp, 60-78 the
    // converted version's, 79 converted flag, 80-81 view code, 82-86 row.
    static std::string timestamp(std::string_view reportNr, std::string_view orderNr,
                                 std::string_view reportTime, std::string_view convertedTime, bool converted,
                                 std::string_view viewCode, std::int64_t row);
    // "REPORTFILE" / "REPCONFILE" (sub): "S" + number (8) + name length (3) + name + header length
    // (3) + header; "N" + a block of the compressed file; "E".
    static std::string fileStart(std::string_view sub, std::uint64_t number, std::string_view name,
                                 std::string_view header);
    static std::string fileBlock(std::string_view sub, std::string_view block);
    static std::string fileEnd(std::string_view sub);
    // The largest block of a "N" chunk that keeps the frame within the client's buffer.
    static std::size_t maxFileBlock() { return kMaxCommandText - 21; }

    // A report's header record: 1-10 report number, 16-19 "PRFX", 23 the delimiter, 40-47 pages,
    // 48 the orientation ("P" or "L") handed to PDF creation.
    static std::string headerRecord(std::string_view reportNr, char delimiter, std::int64_t pages,
                                    char orientation);
    // "yyyy-mm-dd hh:mm:ss" of a file time in local time.
    static std::string localStamp(std::int64_t unixSeconds);
};

} // namespace rr::sim
