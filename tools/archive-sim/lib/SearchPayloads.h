// The server's side of the report search and the favourites, written from the payload tables: the
// readers of their requests and the builders of their chunked answers. Builders return command
// texts ("RIRORIDI  SEARCHREP " + data); texts go out in Windows-1252. Positions are 1-based
// command-text positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SimArchive.h"

namespace rr::sim {

// "RIRORIDI  SEARCHREP ": 21-30 mode and id, 31-46 user, 47-49 company, 50-81 folder, 82-145
// report, 146-209 description, 210-219 section, 220-229 start, 230-239 end, 240-371 text. Texts
// are trimmed and stay in Windows-1252.
struct SearchRequest {
    std::string idField; // as sent, 10 characters
    char mode = 0;       // "N" or "B"
    std::string user;
    std::string company;
    std::string folder, report, description, section, text;
    std::int64_t from = -1, to = -1; // -1: not a number
};

// One found report with its folder.
struct SearchHit {
    const SimReport* report = nullptr;
    const SimFolder* folder = nullptr;
};

class SearchPayloads {
public:
    static constexpr std::size_t kSearchLength = 371;
    static constexpr std::size_t kFavoritesLength = 36;
    static constexpr std::size_t kAddLength = 47;
    static constexpr std::size_t kDeleteLength = 41;
    // Records per chunk unless a test asks for fewer (the count has 3 digits).
    static constexpr std::size_t kChunkRecords = 200;

    static SearchRequest readSearch(std::string_view commandText);
    // "SETFAV    ": 21-36 user, 37-46 order number, 47 "O". "DELFAV    ": 37-41 folder number.
    static std::string readAddOrderNr(std::string_view commandText);
    static std::int64_t readDeleteFolderNr(std::string_view commandText);

    // The search answer: "S" + count + the id as sent (10) + 5 blanks + records, "N" + count +
    // records, and always a last "E" + count + records; the "E" chunk carries "MSG001REDUCE    " and
    // the limit when the result was cut to `reducedTo` (0: not cut). A record: order number (10),
    // folder name (2-digit length), folder id (6), report name, description, section (each with its
    // length), publication (10), converted (1), page count (6), orientation (1).
    static std::vector<std::string> searchAnswer(std::string_view idField, const std::vector<SearchHit>& hits,
                                                 std::size_t reducedTo,
                                                 std::size_t chunkRecords = kChunkRecords);
    // The favourites answer: "S" + count + 5 blanks + records, then "N" + count + records. A
    // record: folder number (5), folder id (6), name (2-digit length), orientation (1).
    static std::vector<std::string> favoritesAnswer(const std::vector<const SimFolder*>& folders,
                                                    std::size_t chunkRecords = kChunkRecords);
};

} // namespace rr::sim
