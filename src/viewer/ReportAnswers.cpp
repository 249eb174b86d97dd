/*
 * Parses the server's fixed-width answers into plain structs using Cursor, which reads fields in
 * sequence. After its first failure, every later take gets nothing and only the first reason is
 * kept. parsePageChunk and parseServerPage read a short header and then share readLines, while
 * parseFileChunk reads the transfer-start fields or takes the rest of the data as a block. Line
 * texts and file blocks are views into the input, so the input must outlive the result.
 */
#include "viewer/ReportAnswers.h"

#include <optional>

#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::viewer {

namespace {

// Reads fields one after the other; a failure stops it and keeps the reason.
class Cursor {
public:
    explicit Cursor(std::string_view data) : data_(data) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t position() const { return pos_ + 1; } // 1-based, for log lines

    std::optional<std::string_view> take(std::size_t n, const char* what) {
        if (failed()) return std::nullopt;
        // Written as size minus pos to avoid overflow; pos_ only ever advances by lengths that
        // were checked to fit.
        if (data_.size() - pos_ < n) {
            fail(std::string(what) + " runs past the end of the answer");
            return std::nullopt;
        }
        const std::string_view v = data_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    // A decimal number field (blanks around it allowed).
    std::optional<std::int64_t> number(std::size_t n, const char* what) {
        // Recorded before take advances, so the message names the field's first position.
        const std::size_t at = pos_ + 1;
        const auto field = take(n, what);
        if (!field) return std::nullopt;
        const std::string_view t = trimView(*field);
        if (t.empty() || !isDigits(t)) {
            fail(std::string(what) + " at position " + std::to_string(at) + " is not a number");
            return std::nullopt;
        }
        return toIntOr(t, 0);
    }
    std::string_view rest() const { return data_.substr(pos_); }

    void fail(std::string why) {
        // Only the first reason is kept, since later failures follow from it.
        if (error_.empty()) error_ = std::move(why);
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    std::string error_;
};

void readLines(Cursor& c, std::vector<ReportLine>& lines) {
    const auto count = c.number(3, "the number of lines");
    if (!count) return;
    // A three-digit field caps the count at 999, so the reservation stays small.
    lines.reserve(static_cast<std::size_t>(*count));
    for (std::int64_t i = 0; i < *count; ++i) {
        const auto length = c.number(3, "a line length");
        if (!length) return;
        // A length of 0 gives an empty line with carriage control 0. Otherwise the first byte is
        // the carriage control and the rest is the text, so length 4 with "1ABC" gives '1' and
        // "ABC".
        const auto bytes = c.take(static_cast<std::size_t>(*length), "a line");
        if (!bytes) return;
        ReportLine line;
        if (!bytes->empty()) {
            line.carriageControl = bytes->front();
            line.text = bytes->substr(1);
        }
        // Lines read before a failure stay in the vector.
        lines.push_back(line);
    }
}

bool isDigitText(std::string_view s) {
    return !s.empty() && isDigits(s);
}

} // namespace

PageChunk parsePageChunk(std::string_view data) {
    PageChunk chunk;
    Cursor c(data);
    const auto flag = c.take(1, "the chunk flag");
    // Only "S" carries a page header; any other flag goes straight to the lines.
    if (flag && *flag == "S") {
        chunk.pageStart = true;
        const auto headerLength = c.number(2, "the page header length");
        const auto header =
            headerLength ? c.take(static_cast<std::size_t>(*headerLength), "the page header") : std::nullopt;
        if (header) {
            // The header is read with its own cursor, so a failure there is copied into the outer
            // cursor through fail.
            Cursor h(*header);
            const auto total = h.number(8, "the total pages");
            const auto page = h.number(8, "the page number");
            if (!total || !page) {
                c.fail(h.error());
            } else {
                chunk.headerRead = true;
                chunk.totalPages = *total;
                chunk.pageNumber = *page;
                // Position 42 is index 41, and a header shorter than 42 characters is not a
                // favourite.
                chunk.favourite = header->size() >= 42 && (*header)[41] == 'Y';
            }
        }
    }
    // Still runs after a header failure, but the failed cursor makes it read nothing.
    readLines(c, chunk.lines);
    chunk.error = c.error();
    return chunk;
}

ServerPage parseServerPage(std::string_view data) {
    ServerPage page;
    Cursor c(data);
    // On a bad page number the cursor fails, readLines adds nothing and pageNumber stays 0.
    if (const auto nr = c.number(8, "the page number")) page.pageNumber = *nr;
    readLines(c, page.lines);
    page.error = c.error();
    return page;
}

std::int64_t parseServerTimestamp(std::string_view text) {
    if (text.size() < 19) return 0;
    const std::string_view year = text.substr(0, 4);
    // Comparing four characters as text orders like numbers only for digits, which the check below
    // enforces.
    if (year < "1900" || year > "2222") return 0;
    const std::string_view parts[] = {text.substr(0, 4),  text.substr(5, 2),  text.substr(8, 2),
                                      text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
    for (const auto& p : parts)
        if (!isDigitText(p)) return 0;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return 0;
    DateTime d;
    d.year = static_cast<int>(toIntOr(parts[0], 0));
    d.month = static_cast<int>(toIntOr(parts[1], 0));
    d.day = static_cast<int>(toIntOr(parts[2], 0));
    d.hour = static_cast<int>(toIntOr(parts[3], 0));
    d.minute = static_cast<int>(toIntOr(parts[4], 0));
    d.second = static_cast<int>(toIntOr(parts[5], 0));
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59)
        return 0;
    return dateTimeToUnix(d);
}

TimestampAnswer parseTimestampAnswer(std::string_view data) {
    // Positions are 1-based, as in the format description. A field lying wholly beyond the data is
    // empty, and a field cut by the end of the data is shortened.
    auto field = [&](std::size_t pos, std::size_t len) -> std::string_view {
        if (pos - 1 >= data.size()) return {};
        return data.substr(pos - 1, std::min(len, data.size() - (pos - 1)));
    };
    TimestampAnswer a;
    a.orderNr = trim(field(11, 10));
    a.reportTime = parseServerTimestamp(field(31, 19));
    a.convertedTime = parseServerTimestamp(field(60, 19));
    a.converted = field(79, 1) == "Y";
    a.viewCode = trim(field(80, 2));
    const std::string_view row = trimView(field(82, 5));
    // A row that is empty, blank or not all digits becomes -1.
    a.row = isDigitText(row) ? toIntOr(row, -1) : -1;
    return a;
}

FileChunk parseFileChunk(std::string_view data) {
    FileChunk chunk;
    Cursor c(data);
    const auto flag = c.take(1, "the transfer flag");
    if (!flag) {
        chunk.error = c.error();
        return chunk;
    }
    // Holds one byte, since take(1) succeeded.
    chunk.flag = (*flag)[0];
    if (chunk.flag == 'S') {
        // The transfer number is skipped but still has to be present.
        c.take(8, "the number of the transfer");
        const auto nameLength = c.number(3, "the length of the file name");
        const auto name =
            nameLength ? c.take(static_cast<std::size_t>(*nameLength), "the file name") : std::nullopt;
        const auto headerLength = c.number(3, "the length of the header record");
        const auto header = headerLength
                                ? c.take(static_cast<std::size_t>(*headerLength), "the header record")
                                : std::nullopt;
        if (name) chunk.fileName = std::string(*name);
        if (header) chunk.header = std::string(*header);
    } else if (chunk.flag == 'N') {
        // The block is a view into data and is valid only as long as data is.
        chunk.block = c.rest();
    }
    chunk.error = c.error();
    return chunk;
}

// For example, "Archive0000012345.gz" gives "0000012345". rfind picks the last ".gz" and the last
// "Archive" before it, and an empty text between them gives the zero default.
std::string orderNrOfFileName(std::string_view fileName) {
    const std::size_t gz = fileName.rfind(".gz");
    if (gz == std::string_view::npos) return "0000000000";
    const std::size_t archive = fileName.substr(0, gz).rfind("Archive");
    if (archive == std::string_view::npos) return "0000000000";
    const std::size_t from = archive + 7;
    if (from == gz) return "0000000000";
    return std::string(fileName.substr(from, gz - from));
}

} // namespace rr::viewer
