#include "browse/FolderAnswer.h"

#include <utility>

#include "browse/ChunkCursor.h"
#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/Text.h"

namespace rr::browse {

namespace {

// A folder record: number (5); date (10, date view only); group name length (2) and name; folder id
// (6); folder name length (2) and name; report count (5); company (3); orientation (1).
FolderRecord readRecord(ChunkCursor& c, bool dateView) {
    FolderRecord r;
    r.folderNr = c.number(5);
    if (dateView) r.publishDate = std::string(c.take(10));
    const auto groupLength = static_cast<std::size_t>(c.number(2));
    r.groupName = convertCharset(c.take(groupLength), "WIN");
    r.folderId = trim(c.take(6));
    const auto nameLength = static_cast<std::size_t>(c.number(2));
    r.folderName = convertCharset(trimView(c.take(nameLength)), "WIN");
    r.reportCount = c.number(5);
    r.folderCompany = zeroPad(trimView(c.take(3)), 3);
    r.orientation = std::string(c.take(1));
    // Every folder of the date view stands for one publication.
    if (dateView) r.reportCount = 1;
    return r;
}

} // namespace

FolderAnswer::Chunk FolderAnswer::read(std::string_view data) {
    Chunk chunk;
    ChunkCursor c(data);
    try {
        chunk.flag = c.take(1)[0];
        chunk.start = chunk.flag == 'S';
        chunk.end = chunk.flag == 'E';
        if (chunk.start) {
            folderView_ = c.take(1)[0];
            table_.clear();
            droppedInAnswer_ = 0;
        }
        chunk.view = folderView_;
        chunk.announced = static_cast<std::size_t>(c.number(3));
        if (chunk.start) c.skip(5);
        const bool dateView = folderView_ == 'D';
        for (std::size_t i = 0; i < chunk.announced; ++i) {
            if (table_.full()) {
                // The rest of the chunk cannot be kept: it is counted, not read.
                chunk.dropped = chunk.announced - i;
                break;
            }
            FolderRecord r = readRecord(c, dateView);
            table_.append(std::move(r));
            ++chunk.stored;
        }
    } catch (const ConversionError& e) {
        chunk.error = e.what();
    }
    chunk.view = folderView_;
    droppedInAnswer_ += chunk.dropped;
    return chunk;
}

} // namespace rr::browse
