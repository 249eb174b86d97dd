/*
 * Reads the client's report requests and builds the server's answers. The readers take fixed
 * 1-based fields with field and number. Every answer starts with head, which is "RIRORIDI" and the
 * sub-word, each padded to 10, so the data starts at position 21. Report lines are encoded by
 * servedLine: pageChunks spreads a page over as many chunks as the size limit needs, while
 * servedPage drops whatever does not fit one frame. Files go out as one "S" chunk, "N" chunks of
 * blocks, and one "E" chunk.
 */
#include "ReportPayloads.h"

#include <ctime>

#include "WireText.h"
#include "common/Text.h"

namespace rr::sim {

namespace {

// The client's requests are read strictly: the bytes at their positions, the padding blanks taken
// off on the right only.
std::string field(std::string_view text, std::size_t pos, std::size_t len) {
    return unpadded(fieldAt(text, pos, len));
}

std::int64_t number(std::string_view text, std::size_t pos, std::size_t len) {
    // A field that is not all digits reads as -1, so callers can tell it from a real number.
    return digitsOr(fieldAt(text, pos, len), -1);
}

std::string head(std::string_view sub) {
    return padBytes("RIRORIDI", 10) + padBytes(sub, 10);
}

// A line as an answer carries it: length (3, counting the carriage control), carriage control,
// text; text beyond 998 characters is left off.
std::string servedLine(const ServedLine& l) {
    // For example, the text "HELLO" with a blank carriage control gives "006 HELLO": the length
    // counts the carriage control. The 998-character limit keeps that length within 3 digits, at
    // most 999.
    const std::string_view text = l.text.substr(0, 998);
    return zeroFill(text.size() + 1, 3) + l.carriageControl + std::string(text);
}

} // namespace

std::size_t ReportPayloads::requestLength(std::string_view sub) {
    // These lengths are the full layouts described in the header; for example, GETREPORT ends with
    // the page count at 68-75.
    if (sub == "GETREPORT") return 75;
    if (sub == "REPORTTS") return 40;
    if (sub == "GETPAGE") return 67;
    if (sub == "GETREPCONV") return 59;
    return 0;
}

ReportPagesRequest ReportPayloads::readReportPages(std::string_view t) {
    return {field(t, 21, 16), field(t, 37, 3),  field(t, 40, 10),
            field(t, 50, 10), number(t, 60, 8), number(t, 68, 8)};
}

TimestampRequest ReportPayloads::readTimestamp(std::string_view t) {
    return {field(t, 21, 10), field(t, 31, 2), number(t, 33, 5)};
}

PageRequest ReportPayloads::readPage(std::string_view t) {
    return {field(t, 21, 16), field(t, 37, 3), field(t, 50, 10), number(t, 60, 8)};
}

ConvertedRequest ReportPayloads::readConverted(std::string_view t) {
    return {field(t, 21, 16), field(t, 37, 3), field(t, 40, 10), field(t, 50, 10)};
}

std::vector<std::string> ReportPayloads::pageChunks(std::int64_t totalPages, std::int64_t page,
                                                    const std::vector<ServedLine>& lines, bool favourite,
                                                    std::size_t maxCommandText) {
    std::vector<std::string> chunks;
    // The page header is 8 + 8 + 25 + 1 = 42 characters, so the first chunk carries "S42" before
    // it.
    std::string pageHeader = zeroFill(static_cast<std::uint64_t>(totalPages), 8) +
                             zeroFill(static_cast<std::uint64_t>(page), 8) + std::string(25, ' ') +
                             (favourite ? "Y" : "N");
    std::size_t next = 0;
    bool first = true;
    // A do-while loop, so a page without lines still yields one "S" chunk with the count "000".
    do {
        std::string start = head("GETREPORT");
        if (first)
            start += "S" + zeroFill(pageHeader.size(), 2) + pageHeader;
        else
            start += "C";
        std::string body;
        std::size_t count = 0;
        // At most 999 lines go in a chunk, the limit of its 3-digit count.
        while (next < lines.size() && count < 999) {
            const std::string l = servedLine(lines[next]);
            // The 3 counts the line-count field. A line is always taken into an empty chunk, so a
            // single oversized line still goes out and the loop always advances. For example, with
            // a limit of 100, the first chunk starts with 20 + 1 + 2 + 42 = 65 characters. Its
            // first 40-character line goes in, even though 65 + 3 + 40 = 108, and the next line
            // starts a "C" chunk.
            if (start.size() + 3 + body.size() + l.size() > maxCommandText && count > 0) break;
            body += l;
            ++count;
            ++next;
        }
        // Later chunks are "C" with lines only, without the page header.
        chunks.push_back(start + zeroFill(count, 3) + body);
        first = false;
    } while (next < lines.size());
    return chunks;
}

std::string ReportPayloads::servedPage(std::int64_t page, const std::vector<ServedLine>& lines) {
    std::string start = head("GETPAGE") + zeroFill(static_cast<std::uint64_t>(page), 8);
    std::string body;
    std::size_t count = 0;
    for (const auto& line : lines) {
        const std::string l = servedLine(line);
        // Unlike pageChunks, this stops at the first line that would overflow, and even a first
        // line that is too large is dropped. The rest of the page is not sent.
        if (count == 999 || start.size() + 3 + body.size() + l.size() > kMaxCommandText) break;
        body += l;
        ++count;
    }
    return start + zeroFill(count, 3) + body;
}

std::string ReportPayloads::timestamp(std::string_view reportNr, std::string_view orderNr,
                                      std::string_view reportTime, std::string_view convertedTime,
                                      bool converted, std::string_view viewCode, std::int64_t row) {
    // The data fields after head are 10 + 10 + 10 blanks + 19 + 10 blanks + 19 + 1 + 2 + 5 = 86
    // characters. A negative row is sent as 00000.
    return head("REPORTTS") + padBytes(reportNr, 10) + padBytes(orderNr, 10) + std::string(10, ' ') +
           padBytes(reportTime, 19) + std::string(10, ' ') + padBytes(convertedTime, 19) +
           (converted ? "Y" : "N") + padBytes(viewCode, 2) +
           zeroFill(static_cast<std::uint64_t>(row < 0 ? 0 : row), 5);
}

std::string ReportPayloads::fileStart(std::string_view sub, std::uint64_t n, std::string_view name,
                                      std::string_view header) {
    // The number is taken modulo 100000000 to fit 8 digits; for example, 123456789 goes out as
    // 23456789.
    return head(sub) + "S" + zeroFill(n % 100000000, 8) + zeroFill(name.size(), 3) + std::string(name) +
           zeroFill(header.size(), 3) + std::string(header);
}

std::string ReportPayloads::fileBlock(std::string_view sub, std::string_view block) {
    // The 21 characters of head and "N" are the reason maxFileBlock subtracts 21 from the frame
    // limit.
    return head(sub) + "N" + std::string(block);
}

std::string ReportPayloads::fileEnd(std::string_view sub) {
    return head(sub) + "E";
}

std::string ReportPayloads::headerRecord(std::string_view reportNr, char delimiter, std::int64_t pages,
                                         char orientation) {
    // 15 + 4 + 3 + 1 + 16 = 39 characters, so the pages take positions 40 to 47 and the
    // orientation 48.
    std::string h = padBytes(reportNr, 15) + "PRFX" + "   " + delimiter + std::string(16, ' ');
    h += zeroFill(static_cast<std::uint64_t>(pages < 0 ? 0 : pages), 8);
    h += orientation;
    return h;
}

std::string ReportPayloads::localStamp(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // localtime_r uses the process's time zone, so the same file shows different stamps under
    // different TZ settings.
    localtime_r(&t, &tm);
    char buf[32];
    // The 32-byte buffer holds the 19 characters and the terminating NUL.
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

} // namespace rr::sim
