// The simulator's own answers: greeting and session key, keep-alives, values, the master and
// text-date checks and the language text file, login (with the company texts), automatic login,
// the user's company list, logoff and disconnect; and the table of services that routes every request to its
// answer (the browsing, report, search and converted-report protocols add theirs). Runs on the connection's
// thread for each frame that no rule or handler has taken.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReportProtocol.h"
#include "SearchProtocol.h"
#include "SimConnection.h"
#include "SimData.h"
#include "SimServices.h"
#include "SimUpdate.h"
#include "TokenStore.h"

namespace rr::sim {

struct SimProtocolSettings {
    std::string keyMask;
    std::size_t keyLength = 16;
    int serverPort = 0;
    ReportSettings reports;                  // report retrieval
    SearchSettings search;                   // report search and favourites
    std::vector<SimReportFile> extraReports; // served besides those of the data folder
};

class ServerProtocol {
public:
    using Log = std::function<void(SimConnection&, const std::string&)>;
    ServerProtocol(const SimData& data, TokenStore& tokens, SimProtocolSettings settings, Log log);

    // Answers one received frame through the table of services. Returns false when the simulator
    // has no answer for it.
    bool handle(SimConnection& c, const SimFrame& f);
    // The table: a protocol of the simulator adds the requests it answers.
    SimServices& services() { return services_; }

    // A new session key: random bytes of any value, except that the key never enciphers a
    // frame header into the six bytes of a greeting line ("020 zt"), which the client would
    // take for one.
    std::string newKey() const;

    // Report retrieval and the page viewer.
    ReportProtocol& reports() { return *reports_; }
    // Report search and favourites.
    SearchProtocol& search() { return *search_; }
    // The update check and the part download.
    SimUpdate& update() { return update_; }

private:
    void addServices();
    void greeting(SimConnection& c, const SimFrame& f);
    void login(SimConnection& c, const SimFrame& f);
    void autologin(SimConnection& c, const SimFrame& f);
    // byUser: the logoff button's short "LOGOFF  " (the token ends), not the padded word a client
    // sends when the program ends (the token stays).
    void logoff(SimConnection& c, bool byUser);
    void values(SimConnection& c);
    void check(SimConnection& c, const SimFrame& f);
    void textFile(SimConnection& c); // "GETTXTFILE": the language text file of the text date
    void companyList(SimConnection& c, const SimFrame& f); // "RIRORIDI  GETCOMPLST"
    void acceptLogin(SimConnection& c, std::string_view word, int code, const SimUser& u,
                     const std::string& token);

    const SimData& data_;
    TokenStore& tokens_;
    SimProtocolSettings settings_;
    Log log_;
    std::unique_ptr<ReportProtocol> reports_;
    std::unique_ptr<SearchProtocol> search_;
    SimServices services_;
    SimUpdate update_{log_};
};

} // namespace rr::sim
