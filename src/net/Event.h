// Threads tell the user-interface thread about things the way the original posted window
// messages: through one small interface. The program implements it with queued Qt calls, tests
// with a plain queue. Posting never blocks.
#pragma once

#include <cstdint>
#include <string>

namespace rr::net {

enum EventCode : int {
    EvMainConnected = 1304,
    EvMainDisconnected = 1305,
    EvRequestConnected = 1404,
    EvRequestDisconnected = 1405,
    EvTcpInactive = 1326,    // outside supervisor (SIGUSR1)
    EvProcessMessage = 2001, // arg1 record number, arg2 frame length
    EvNotice = 2002,         // text shown to the user ("no more free message records ")
    EvRestartRequest = 2003, // text: reason (the key check of the connection thread)
    EvTrafficColor = 2004,   // arg1 colour
    EvConnectRequest = 2005, // another thread found the connection down: connect from the UI thread
    // text: why a connect attempt failed, where the user must see it (a TLS certificate refused)
    EvConnectionProblem = 2006,
};

struct Event {
    int code = 0;
    std::int64_t arg1 = 0;
    std::int64_t arg2 = 0;
    std::string text;
};

class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void post(Event event) = 0;
};

} // namespace rr::net
