/*
 * Reads one chunk of the search answer with a ChunkCursor. readHead takes only the flag, the
 * record count and, on an "S" chunk, the search id. read also appends each announced record to the
 * table and then reads a trailing message. A ConversionError from the cursor, or a short message,
 * ends the chunk and puts its text in error. Rows appended before that stay in the table, and
 * stored counts them.
 */
#include "search/SearchAnswer.h"

#include <utility>

#include "browse/ChunkCursor.h"
#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::search {

namespace {

constexpr std::size_t kSearchIdWidth = 10;
constexpr std::size_t kNotRead = 5;
// The whole message is "MSG", the 3-digit count, the 10-character key word and the 10-digit value:
// 26 characters in all.
constexpr std::size_t kMessageLength = 3 + 3 + 10 + 10;

void readFlags(browse::ChunkCursor& c, SearchAnswer::Chunk& chunk) {
    chunk.flag = c.take(1)[0];
    chunk.start = chunk.flag == 'S';
    chunk.end = chunk.flag == 'E';
    // The count has 3 digits, so a chunk announces at most 999 records.
    chunk.announced = static_cast<std::size_t>(c.number(3));
    if (chunk.start) {
        chunk.searchId = std::string(c.take(kSearchIdWidth));
        c.skip(kNotRead);
    }
}

// A text with its 2-digit length, converted to the interface's character set.
std::string counted(browse::ChunkCursor& c) {
    // A 2-digit length allows up to 99 characters, which are converted with "WIN".
    const auto n = static_cast<std::size_t>(c.number(2));
    return convertCharset(c.take(n), "WIN");
}

} // namespace

SearchAnswer::Chunk SearchAnswer::readHead(std::string_view data) {
    Chunk chunk;
    browse::ChunkCursor c(data);
    try {
        readFlags(c, chunk);
    } catch (const ConversionError& e) {
        chunk.error = e.what();
    }
    return chunk;
}

SearchAnswer::Chunk SearchAnswer::read(std::string_view data, browse::ReportTable& table) {
    Chunk chunk;
    browse::ChunkCursor c(data);
    try {
        readFlags(c, chunk);
        for (std::size_t i = 0; i < chunk.announced; ++i) {
            // order number (10); folder name; folder id (6); report name; description; section;
            // publication time (10 digits, seconds since 1970); converted (1); page count (6);
            // orientation (1).
            browse::ReportRow r;
            r.reportNr = "0";
            r.orderNr = std::string(c.take(10));
            r.folderName = counted(c);
            r.folderId = convertCharset(trimView(c.take(6)), "WIN");
            r.name = counted(c);
            r.description = counted(c);
            r.section = counted(c);
            r.publishedUnix = c.number(10);
            r.published = formatDateTime(unixToDateTime(r.publishedUnix, 0));
            r.converted = std::string(c.take(1));
            r.pageCount = formatThousands(c.take(6), true);
            r.orientation = std::string(c.take(1));
            table.append(std::move(r));
            ++chunk.stored;
        }
        // The message follows the records of the first and the last chunk.
        if ((chunk.start || chunk.end) && c.remaining() >= 3 && c.take(3) == "MSG") {
            // After "MSG", 23 more characters are needed. For example, with 20 left the error
            // reads "message part of 23 characters, 26 expected".
            if (c.remaining() < kMessageLength - 3)
                throw ConversionError("message part of " + std::to_string(c.remaining() + 3) +
                                      " characters, " + std::to_string(kMessageLength) + " expected");
            Message& m = chunk.message;
            m.count = c.number(3);
            m.keyWord = trim(c.take(10));
            m.value = c.number(10);
            // present is set last, so a message cut off by a failing number stays absent.
            m.present = true;
        }
    } catch (const ConversionError& e) {
        chunk.error = e.what();
    }
    return chunk;
}

} // namespace rr::search
