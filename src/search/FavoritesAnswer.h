// The chunks of the favourites answer ("RIRORIDI  GETFAVLST"): flag ("S" on the first chunk), record
// count (3), 5 characters not read on the "S" chunk, then the records: folder number (5), folder id
// (6, trimmed), folder name length (2) and name, orientation (1). Safe on any byte string: a broken
// record ends its chunk and the records read before it stay.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rr::search {

// One row of the favourites grid sgFavorites.
struct FavoriteRow {
    bool marked = false;     // column 0: "1" marked, "0" not
    std::string folderNr;    // column 2: 5 digits as received
    std::string folderId;    // trimmed, converted
    std::string folderName;  // converted
    std::string orientation; // column 3
    // Column 1: the folder id, a blank and the folder name.
    std::string label() const { return folderId + " " + folderName; }
};

class FavoritesAnswer {
public:
    struct Chunk {
        char flag = 0;
        bool start = false;
        std::size_t announced = 0;
        std::vector<FavoriteRow> rows;
        std::string error; // not empty: the chunk ended early for this reason
    };

    static Chunk read(std::string_view data);
};

} // namespace rr::search
