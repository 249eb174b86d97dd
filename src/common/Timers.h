// The client's timers. Each part of the client creates the timers it needs by name; the program
// drives them with QTimer on the user-interface thread, tests with a fake that fires them when the
// test moves its clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rr {

class Timer {
public:
    virtual ~Timer() = default;
    virtual void start() = 0; // with its current interval; a running timer starts over
    virtual void stop() = 0;
    virtual void setInterval(int ms) = 0; // keeps a running timer running
    virtual int interval() const = 0;
    virtual bool isActive() const = 0;
    virtual const std::string& name() const = 0;
};

class TimerService {
public:
    virtual ~TimerService() = default;
    // A stopped timer with its interval; onTick runs on the user-interface thread at every tick.
    // The timer lives as long as the returned object.
    virtual std::unique_ptr<Timer> create(std::string name, int intervalMs, std::function<void()> onTick) = 0;
};

} // namespace rr
