/*
 * Parses one chunk of the report-list answer through a ChunkCursor. readReports reads the head
 * (flag, start marker, record count), then that many fixed-layout records, and turns each into a
 * ReportRow that it appends to the caller's table. readInformation reads a flag and the nine
 * fields of a folder information record into a FolderInfo. A ConversionError stops reading and its
 * text goes into Chunk::error. Rows appended before that error stay in the table, and `stored`
 * counts them.
 */
#include "browse/ReportListAnswer.h"

#include <utility>

#include "browse/ChunkCursor.h"
#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::browse {

ReportListAnswer::Chunk ReportListAnswer::readReports(std::string_view data, ReportTable& table) {
    Chunk chunk;
    ChunkCursor c(data);
    try {
        const auto head = c.listHead();
        chunk.flag = head.flag;
        chunk.start = head.start;
        chunk.announced = head.announced;
        // The loop bound is the count announced by the data itself. A chunk that holds fewer
        // records than announced ends in the catch below, with stored < announced.
        for (std::size_t i = 0; i < chunk.announced; ++i) {
            // report number (10), order number (10), name length (2), name, publication time (10
            // digits, seconds since 1970), converted flag (1), page count (6).
            ReportRow r;
            // Report and order numbers keep all 10 received characters, padding included. Callers
            // trim them where they show them.
            r.reportNr = std::string(c.take(10));
            r.orderNr = std::string(c.take(10));
            const auto nameLength = static_cast<std::size_t>(c.number(2));
            // The name length comes from the two digits just read. The name bytes are converted
            // from the "WIN" charset before they are stored.
            r.name = convertCharset(c.take(nameLength), "WIN");
            r.publishedUnix = c.number(10);
            // The seconds are kept as the sort key, and the text is built from them with offset 0.
            // The shown text and the sort order therefore always agree.
            r.published = formatDateTime(unixToDateTime(r.publishedUnix, 0));
            r.converted = std::string(c.take(1));
            r.pageCount = formatThousands(c.take(6), true);
            table.append(std::move(r));
            // This is counted after the append, so it equals the rows this chunk left in the table
            // even when a later record fails.
            ++chunk.stored;
        }
    } catch (const ConversionError& e) {
        // Fields read before the failure, such as the flag, stay set. The caller must check error
        // before trusting info.
        chunk.error = e.what();
    }
    return chunk;
}

ReportListAnswer::Chunk ReportListAnswer::readInformation(std::string_view data) {
    Chunk chunk;
    chunk.information = true;
    ChunkCursor c(data);
    try {
        chunk.flag = c.take(1)[0];
        FolderInfo& i = chunk.info;
        i.availablePeriod = c.number(3);
        i.availableUnit = std::string(c.take(1));
        i.shownPeriod = c.number(3);
        i.shownUnit = std::string(c.take(1));
        i.archivedPeriod = c.number(3);
        i.archivedUnit = std::string(c.take(1));
        i.availableCount = c.number(10);
        i.shownCount = c.number(10);
        i.archivedCount = c.number(10);
    } catch (const ConversionError& e) {
        chunk.error = e.what();
    }
    return chunk;
}

} // namespace rr::browse
