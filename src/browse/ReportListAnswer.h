// The chunks of the report-list answer ("RIRORIDI  GETREPLIST"): report chunks ("S" first, any
// other letter but "I" later; no end marker) and the information chunk ("I"). Safe on any byte
// string: a broken record ends its chunk and the rows read before it stay.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "browse/FolderInfo.h"
#include "browse/ReportTable.h"

namespace rr::browse {

class ReportListAnswer {
public:
    static constexpr std::size_t kInformationLength = 43;

    struct Chunk {
        char flag = 0;             // "S", "I" or another letter
        bool start = false;        // an "S" chunk
        bool information = false;  // an "I" chunk
        std::size_t announced = 0; // the report chunk's record count
        std::size_t stored = 0;    // rows appended
        FolderInfo info;           // the information chunk's record (when complete)
        std::string error;         // not empty: the chunk ended early for this reason
    };

    // Reads the flag only: what kind of chunk the data is (0 for empty data).
    static char flag(std::string_view data) { return data.empty() ? '\0' : data[0]; }
    // A report chunk: rows are appended to the table (unpublished). An "S" chunk does not empty the
    // table: the caller empties it first, so that its views hear of it.
    static Chunk readReports(std::string_view data, ReportTable& table);
    // An information chunk: "I", three periods with their units, three counts; 43 characters.
    static Chunk readInformation(std::string_view data);
};

} // namespace rr::browse
