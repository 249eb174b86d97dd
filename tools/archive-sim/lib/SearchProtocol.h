// The simulator's report search and favourites: "RIRORIDI  SEARCHREP" searches the archive (folder
// name or id, report name, description, section, publication period, and a text contained in the
// report file), "GETFAVLST", "SETFAV" and "DELFAV" keep each user's favourite folders. A foreground
// search ("N") is answered at once; a background search ("B") is answered later, when its delay has
// passed (the acceptor's tick delivers it), or at once when a test asks. Results above the limit
// are cut to it and the last chunk says so ("MSG", "REDUCE").
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SimConnection.h"
#include "SimData.h"

namespace rr::sim {

struct SearchSettings {
    // How long a background search takes before its result goes out.
    std::chrono::milliseconds backgroundDelay{2000};
    // Results above this many are cut to it.
    std::size_t resultLimit = 500;
    // Records per chunk of the search and favourites answers.
    std::size_t chunkRecords = 200;
};

class SearchProtocol {
public:
    using Log = std::function<void(SimConnection&, const std::string&)>;
    using Clock = std::chrono::steady_clock;
    // The connection of an id while it is open; nullptr when it is gone.
    using FindConnection = std::function<std::shared_ptr<SimConnection>(int id)>;

    SearchProtocol(const SimData& data, SearchSettings settings, Log log);

    static bool handles(std::string_view sub);
    void handle(SimConnection& c, const SimFrame& f);

    // Sends the background results whose time has come (all of them with force) to their
    // connections; those of closed connections are dropped. Returns how many went out.
    std::size_t deliver(const FindConnection& find, bool force);
    std::size_t pendingBackground() const;

    // The report (order number) lies in one of the user's favourite folders.
    bool isFavourite(std::string_view user, std::string_view orderNr) const;
    std::vector<const SimFolder*> favourites(std::string_view user) const;

private:
    struct Pending {
        int connection = 0;
        Clock::time_point due;
        std::vector<std::string> chunks;
        std::string what;
    };

    void search(SimConnection& c, const SimFrame& f, const SimSession& s);
    bool allowed(const SimSession& s, std::string_view requested, std::string_view company) const;
    bool contains(const std::filesystem::path& file, const std::string& needle) const;

    const SimData& data_;
    SearchSettings settings_;
    Log log_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> favourites_; // user -> folder indexes
    std::vector<Pending> pending_;
};

} // namespace rr::sim
