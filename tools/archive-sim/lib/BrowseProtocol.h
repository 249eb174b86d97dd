// The simulator's answers to folder browsing: "RIRORIDI  GETFOLDERS" (the folder, date and name
// views) and "RIRORIDI  GETREPLIST" (the reports of a folder, with the information chunk), from the
// archive of its data. Only a logged-in user is answered, for a company it browses (its own, its
// further companies, a master user any) or all of them ("*").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "SimConnection.h"
#include "SimData.h"

namespace rr::sim {

class BrowseProtocol {
public:
    using Log = std::function<void(SimConnection&, const std::string&)>;
    BrowseProtocol(const SimData& data, const Log& log) : data_(data), log_(log) {}

    // The "RIRORIDI  " sub-words answered here.
    static bool handles(std::string_view sub) { return sub == "GETFOLDERS" || sub == "GETREPLIST"; }
    void handle(SimConnection& c, const SimFrame& f);

private:
    bool allowed(const SimSession& s, std::string_view requested, std::string_view company) const;
    void folders(SimConnection& c, const SimFrame& f, const SimSession& s);
    void reportList(SimConnection& c, const SimFrame& f, const SimSession& s);

    const SimData& data_;
    const Log& log_;
};

} // namespace rr::sim
