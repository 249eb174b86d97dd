// The client core as a feature sees it, for tests: the connection state is set by the test, and
// everything the feature asks of the core is recorded. It also stands in for the outgoing-message
// table and the update check's timer that the print client and the self-update get at composition.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/OutMessages.h"
#include "core/UpdateSchedule.h"

namespace rr::test {

class FakeHost : public core::Host, public core::OutMessages, public core::UpdateSchedule {
public:
    bool isOnline() const override { return online; }
    bool mainConnected() const override { return connected; }
    void announceLoggedIn() override { ++loggedIn; }
    void announceLoggedOff() override { ++loggedOff; }
    void scheduleUpdateCheck(int ms) override { updateChecks.push_back(ms); }
    bool putOutMessage(std::string text) override;
    void terminateClient() override { ++terminations; }
    void restartClient(const std::string& reason) override { restarts.push_back(reason); }
    void exceptLog(std::string_view line) override { logged.emplace_back(line); }
    void status(std::string_view line) override { statusLines.emplace_back(line); }
    void notice(std::string_view text) override { notices.emplace_back(text); }

    // The out-messages so far (the print worker leaves them from its own thread).
    std::vector<std::string> outMessages() const;

    bool online = true;
    bool connected = true;
    bool outTableFull = false; // putOutMessage refuses while set
    int loggedIn = 0, loggedOff = 0, terminations = 0;
    std::vector<int> updateChecks;
    std::vector<std::string> restarts, logged, statusLines, notices;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> out_;
};

} // namespace rr::test
