// The states of a print control block and the words the logs print for them.
#pragma once

#include <string_view>

namespace rr::print {

enum PrintState : int {
    ztpsFree = 0,          // slot free
    ztpsStarted = 1,       // start message stored, not yet acknowledged
    ztpsAccepted = 2,      // acknowledged to the server, waiting for lines
    ztpsGetting = 3,       // lines arriving
    ztpsPrinting = 4,      // handed to the printer
    ztpsReadyForPrint = 5, // complete, waiting for the printer
    ztpsPrinted = 6,       // printed (transient; the block is freed at once)
    ztpsError = 7,         // last print attempt failed, retry pending
};

// "free", "started" ... "error"; any other value is "unknown".
std::string_view stateWord(int state);

} // namespace rr::print
