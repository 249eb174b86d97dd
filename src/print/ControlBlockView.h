// What the job panel shows of one control block: a copy made by the print worker, so that the
// window never touches the worker's table.
#pragma once

#include <cstdint>
#include <string>

namespace rr::print {

struct ControlBlockView {
    int slot = 0;
    int state = 0;
    std::int64_t orderNumber = 0;
    std::string orderText;
    std::string jobType;     // "ETK", "PCL"
    std::string kind;        // "label", "line printer", "graphical", "file"
    std::string printerName; // UTF-8
    std::string queue;       // the queue of this machine it went to, once chosen
    int lines = 0;
    int attempts = 0; // failed attempts: errors and retried graphical failures
    std::string lastError;
    std::int64_t stateTime = 0; // seconds since 1970 of the local time
    friend bool operator==(const ControlBlockView&, const ControlBlockView&) = default;
};

} // namespace rr::print
