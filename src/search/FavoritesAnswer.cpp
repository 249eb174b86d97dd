/*
 * Parses one chunk of the favourites answer with a ChunkCursor: the list head gives the flag, the
 * start mark and the announced count, and then each record is read in wire order. A
 * ConversionError from the cursor or from the folder-number check ends the chunk, keeping the rows
 * read before it and the error text.
 */
#include "search/FavoritesAnswer.h"

#include <utility>

#include "browse/ChunkCursor.h"
#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/Text.h"

namespace rr::search {

FavoritesAnswer::Chunk FavoritesAnswer::read(std::string_view data) {
    Chunk chunk;
    browse::ChunkCursor c(data);
    try {
        const auto head = c.listHead();
        chunk.flag = head.flag;
        chunk.start = head.start;
        chunk.announced = head.announced;
        for (std::size_t i = 0; i < chunk.announced; ++i) {
            FavoriteRow r;
            // The number goes back to the server in its requests: it must be one.
            const std::string_view nr = c.take(5);
            if (!isDigits(nr))
                throw ConversionError("folder number \"" + std::string(nr) + "\" is no number");
            r.folderNr = std::string(nr);
            r.folderId = convertCharset(trimView(c.take(6)), "WIN");
            // The two-digit length allows names of up to 99 bytes, counted before conversion.
            const auto n = static_cast<std::size_t>(c.number(2));
            r.folderName = convertCharset(c.take(n), "WIN");
            r.orientation = std::string(c.take(1));
            chunk.rows.push_back(std::move(r));
        }
    } catch (const ConversionError& e) {
        chunk.error = e.what();
    }
    return chunk;
}

} // namespace rr::search
