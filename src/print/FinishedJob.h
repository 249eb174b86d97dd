// A print job that has left its control block, as the job history shows it: printed, or given back
// to the server (failed for good, or a wait exceeded). Made by the print worker on its thread.
#pragma once

#include <cstdint>
#include <string>

namespace rr::print {

struct FinishedJob {
    enum class Outcome { Printed, GivenBack };

    std::int64_t time = 0; // seconds since 1970 of the local time
    std::string orderText;
    std::string kind;        // "label", "line printer", "graphical", "file"
    std::string printerName; // UTF-8
    std::string queue;       // the queue of this machine it went to, once chosen
    std::string output;      // the file written, when the printer is an output folder
    int pages = 0;           // graphical jobs: pages drawn
    int lines = 0;           // lines received (label data: chunks)
    Outcome outcome = Outcome::Printed;
    std::string error; // why it was given back; the last error of a job printed after retries
    friend bool operator==(const FinishedJob&, const FinishedJob&) = default;
};

} // namespace rr::print
