// What the client core does for its features: the state of the main connection, the session's
// announcements to the other features, ending and restarting the client, logging.
#pragma once

#include <string>
#include <string_view>

namespace rr::core {

class Host {
public:
    virtual ~Host() = default;

    // The main connection is up and greeted (from the connected event to the lost event).
    virtual bool isOnline() const = 0;
    // The main connection's thread reports its socket connected.
    virtual bool mainConnected() const = 0;

    // The session announces a login (after its follow-up requests) and a logoff; the core tells
    // every feature (onLoggedIn, onLoggedOff).
    virtual void announceLoggedIn() = 0;
    virtual void announceLoggedOff() = 0;

    // Ends the client in order (logoff, DISCONNECT, connections down); restart ends it and starts
    // the program again through the restart script.
    virtual void terminateClient() = 0;
    virtual void restartClient(const std::string& reason) = 0;

    // A line for the exception log (never a secret); a status line (one per state change, shown on
    // standard error by the headless client); a notice the user should see.
    virtual void exceptLog(std::string_view line) = 0;
    virtual void status(std::string_view line) = 0;
    virtual void notice(std::string_view text) = 0;
};

} // namespace rr::core
