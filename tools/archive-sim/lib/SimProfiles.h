// The users' profiles the simulated server keeps: the personal fields and the named preference
// values of each user. Read from the data folder (profiles.tsv, profilevalues.tsv) at start, then
// changed by the clients' saves ("PROFILE   SET", "PROFILE   SETSYS") and kept in memory while the
// server runs. Tests read what was stored. Thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rr::sim {

class SimConnection;
struct SimData;
struct SimFrame;

// One user's profile; texts in Windows-1252, as they travel.
struct SimProfile {
    std::string user; // the user id as in users.tsv
    std::string firstName, surname, mail, language, language2;
    // The values in the order they were first stored: key (trimmed), type "S" value.
    std::vector<std::pair<std::string, std::string>> values;
    bool operator==(const SimProfile&) const = default;
};

class SimProfiles {
public:
    // profiles.tsv (user, firstname, surname, email, language, language2) and profilevalues.tsv
    // (user, key, value) of the folder; a missing file is no profile. Problems are described.
    static std::vector<SimProfile> read(const std::filesystem::path& folder,
                                        std::vector<std::string>& problems);
    void put(SimProfile profile);
    // The profile of a user (ids compared without regard to case); none when it has none.
    std::optional<SimProfile> profile(std::string_view user) const;

    // "PROFILE   " requests of the session's user: GET is answered with the profile, SET and
    // SETSYS are stored and answered with OK.
    void handle(SimConnection& c, const SimFrame& f, const SimData& data,
                const std::function<void(const std::string&)>& log);

    // The answer's text: "PROFILE   GET       " + user /16 + the seven fields + the values.
    static std::string answer(const SimProfile& p, std::string_view companyNr, std::string_view companyName);

private:
    static SimProfile& slotIn(std::vector<SimProfile>& list, std::string_view user);
    SimProfile& slot(std::string_view user) { return slotIn(profiles_, user); } // with mutex_ held
    mutable std::mutex mutex_;
    std::vector<SimProfile> profiles_;
};

} // namespace rr::sim
