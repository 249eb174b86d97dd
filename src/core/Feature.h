// A feature is one subsystem of the client after the connection: the login session, folder trees,
// report lists, the viewer, print jobs ... It owns its state, its payload builders and parsers, and
// plugs into the client core in one place: it registers what it answers (answer routes, server
// commands, OK and error replies, timers) and hears the lifecycle of the connection and the
// session. The core knows none of its payloads.
#pragma once

#include <string_view>

namespace rr::core {

class Registry;

class Feature {
public:
    virtual ~Feature() = default;

    // A short name for traces and logs ("session", "folders" ...).
    virtual std::string_view name() const = 0;

    // Registers the feature's answer routes, server commands, reply handlers and timers. Called
    // once, in the order of the composition root, before the client starts.
    virtual void attach(Registry& registry) = 0;

    // Lifecycle, on the user-interface thread, in the order of the composition root.
    virtual void onStart() {}        // the client's timers run; nothing is connected yet
    virtual void onConnected() {}    // the main connection is up and greeted (no key yet)
    virtual void onKeySet() {}       // the server set the session key ("SETCKEY   ")
    virtual void onLoggedIn() {}     // a login was accepted and its follow-up requests are out
    virtual void onLoggedOff() {}    // the user logged off (or the server logged the user off)
    virtual void onDisconnected() {} // the main connection was lost
    virtual void onTerminating() {}  // the client ends: the last chance to send or save
};

} // namespace rr::core
