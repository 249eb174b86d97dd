/*
 * Maps a control block state to the word the logs show for it.
 */
#include "print/PrintState.h"

namespace rr::print {

std::string_view stateWord(int state) {
    switch (state) {
    case ztpsFree:
        return "free";
    case ztpsStarted:
        return "started";
    case ztpsAccepted:
        return "accepted";
    case ztpsGetting:
        return "getting";
    case ztpsPrinting:
        return "printing";
    case ztpsReadyForPrint:
        return "ready for print";
    case ztpsPrinted:
        return "printed";
    case ztpsError:
        return "error";
    // Any integer outside 0 to 7 lands here, so logging a stray value still gives a word.
    default:
        return "unknown";
    }
}

} // namespace rr::print
