// The converted (spreadsheet) form of a demo report, sent online as the answer to
// "RIRORIDI  GETREPCONV": a first chunk "S" with the number of lines, the delimiter ";", the
// column definitions and the first lines, then chunks "N" with further lines, the last one "E".
// The table comes from converted/<order number>.tsv of the data folder, or converted/default.tsv
// for every other order number: a UTF-8 table whose first line holds the columns as
// type:decimals:width:title and whose further lines the fields, tab-separated.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "SimConnection.h"

namespace rr::sim {

struct SimConvertedReport {
    static constexpr std::size_t kLinesPerChunk = 25;
    static constexpr std::size_t kMaxLine = 999;

    // The answer chunks (the data after "RIRORIDI  GETREPCONV") of a table file; empty with a
    // problem when the file is missing or unusable.
    static std::vector<std::string> chunks(const std::filesystem::path& table, std::string& problem);

    // Answers the request frame when the session is logged in and a table exists for its order
    // number (positions 50-59). Returns false when nothing was sent (log says why).
    static bool answer(SimConnection& c, const SimFrame& f, const std::filesystem::path& dataFolder,
                       const std::function<void(const std::string&)>& log);
};

} // namespace rr::sim
