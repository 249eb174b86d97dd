// One print job as the worker keeps it: identity, state, timestamps (whole seconds since 1970 of
// the local time, 0 when not set), error counters, the job header and the collected lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "print/PrintState.h"
#include "print/TPrintPCLInfoRec.h"

namespace rr::print {

struct TPrintPCLControlBlockType {
    std::int64_t orderNumber = 0;
    // The job number field has 10 digits, more than 32 bits hold: kept in 64 so that the replies
    // carry it unchanged.
    std::int64_t jobNumber = 0;  // page jobs: the job number of the start; label jobs: arrival time
    std::int32_t sequence = 0;   // page jobs: the worker's job counter at arrival; labels: 0
    std::int32_t retryCount = 0; // failed graphical attempts retried without a report
    std::string jobType;         // "ETK" label, "PCL" page job
    std::string lastError;
    std::int64_t stateTime = 0;    // job created
    std::int64_t gettingTime = 0;  // first lines message taken
    std::int64_t completeTime = 0; // end of the job arrived
    std::int64_t printedTime = 0;  // printed successfully
    std::int64_t errorTime = 0;    // last print failure; 0 when no retry is pending
    std::int32_t state = ztpsFree;
    std::int32_t lineCount = 0;
    std::int32_t errorCount = 0; // attempts that ended in ztpsError
    std::int32_t pageLines = 0;  // lines printed on the current page
    bool isLinePrinter = false;
    bool isFile = false;
    bool inUse = false;
    std::unique_ptr<TPrintPCLInfoRec> header; // while the job lives
    std::vector<std::string> lines;           // in arrival order
};

} // namespace rr::print
