// The client's timers by name. The program drives them with QTimer, tests with a fake that
// records what was started and calls the handlers with a chosen "now".
#pragma once

namespace rr {

enum class TimerId {
    Connect,         // connect attempts
    Alive,           // keep-alive and alive supervision
    Hourly,          // clean-up of left-overs
    Download,        // program download (self-update)
    CheckLastAction, // thread liveness
    CheckUpdate,     // update check; opens the request connection
    Restart,         // restart when no connection comes up
    Close,           // end a client nobody logs in to
    Autologin,       // automatic login
    OutMsg,          // send the outgoing-message table
    Count
};

class TimerControl {
public:
    virtual ~TimerControl() = default;
    virtual void start(TimerId id) = 0; // with its current interval
    virtual void stop(TimerId id) = 0;
    virtual void setInterval(TimerId id, int ms) = 0; // keeps a running timer running
    virtual int interval(TimerId id) const = 0;
    virtual bool isActive(TimerId id) const = 0;
};

} // namespace rr
