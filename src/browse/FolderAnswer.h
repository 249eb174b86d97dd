// The chunked folder answer ("RIRORIDI  GETFOLDERS") read into the folder table: an "S" chunk
// starts the answer (view letter, table emptied), later chunks append, "E" ends it. Each chunk
// carries its own record count. Safe on any byte string: a broken record ends its chunk, the
// records before it stay in the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "browse/FolderTable.h"

namespace rr::browse {

class FolderAnswer {
public:
    // What one chunk did.
    struct Chunk {
        char flag = 0;             // "S", "E" or another letter
        bool start = false;        // an "S" chunk: the table was emptied
        bool end = false;          // an "E" chunk: the answer is complete, the tree can be built
        char view = 0;             // the view letter of the answer ("F", "D", "N"; 0 before any "S")
        std::size_t announced = 0; // the chunk's record count
        std::size_t stored = 0;    // records appended to the table
        std::size_t dropped = 0;   // records beyond the table's capacity
        std::string error;         // not empty: the chunk ended early for this reason
    };

    // fillTvReportFolders' reading part: the data after the sub-command.
    Chunk read(std::string_view data);

    const FolderTable& table() const { return table_; }
    // The view letter of the last "S" chunk.
    char folderView() const { return folderView_; }
    // Records of the current answer (since its "S") that did not fit into the table.
    std::size_t droppedInAnswer() const { return droppedInAnswer_; }

private:
    FolderTable table_;
    char folderView_ = 0;
    std::size_t droppedInAnswer_ = 0;
};

} // namespace rr::browse
