// Which queue of this machine prints what the server calls a printer. Servers name printers as the
// Windows clients knew them ("\\PRTSRV01\Lager-Etikett", "HP LaserJet 4 (Lager)"); the operator
// maps such names to queues in the settings section "printers" (server name = queue). Keys compare
// without regard to case and may hold "*" for any text; the first exact key wins, then the first
// pattern in the order of the file. Without a mapping the name itself is tried, and a UNC name
// also by its last part.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rr::print {

class PrinterMap {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>; // server name or pattern, queue

    PrinterMap() = default;
    explicit PrinterMap(Entries entries);

    struct Choice {
        std::vector<std::string> queues; // to try in this order
        bool mapped = false;             // a key of the section matched
    };
    Choice queuesFor(std::string_view serverName) const;
    bool empty() const { return entries_.empty(); }

    // "*" stands for any text (also none); letters A-Z compare without regard to case.
    static bool matches(std::string_view pattern, std::string_view name);
    // The part after the last backslash of "\\server\printer", or empty for any other name.
    static std::string uncLastPart(std::string_view name);

private:
    Entries entries_;
};

} // namespace rr::print
