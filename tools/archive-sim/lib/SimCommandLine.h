// The command line of the archive-sim program.
#pragma once

#include <filesystem>
#include <string>

#include "ArchiveSim.h"

namespace rr::sim {

struct SimCommandLine {
    SimOptions options;
    std::filesystem::path data = "data/demo";
    // Made-up folders added to the first company of the data (benchmarks, large archives), each
    // with generateReports reports.
    std::size_t generateFolders = 0;
    std::size_t generateReports = 3;
    std::filesystem::path tokensFile; // empty: the login tokens live in memory only
    std::filesystem::path notesFile;  // empty: the notes clients save live in memory only
    std::string offerUpdate;          // a file of the data folder's "update" folder, offered to update checks
    bool console = false;             // --admin-console: administration commands from standard input
    // Not empty: a test CA and a server certificate for the loopback names are made in this
    // folder, and the simulator listens with TLS using them.
    std::filesystem::path tlsMakeCert;
    bool help = false;
    std::string error; // not empty: the command line is wrong and this says why

    // Long options as "--port 7010" or "--port=7010".
    static SimCommandLine parse(int argc, const char* const* argv);
    static std::string usage();
};

} // namespace rr::sim
