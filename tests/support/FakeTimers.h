// Timers for tests: they never fire by themselves. A test reads what was started and with which
// interval, fires a timer by name, or moves the fake clock with advance(): every timer that falls
// due on the way fires, in the order of its due time, as the program's event loop would.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Timers.h"
#include "support/FakeClock.h"

namespace rr::test {

class FakeTimerService : public TimerService {
public:
    struct Start {
        std::string name;
        int interval;
    };

    FakeTimerService() = default;
    // With a clock, advance() moves it and fires what falls due.
    explicit FakeTimerService(FakeClock& clock) : clock_(&clock) {}

    std::unique_ptr<Timer> create(std::string name, int intervalMs, std::function<void()> onTick) override;

    // The timer of that name (the last one created with it); throws when there is none.
    Timer& timer(const std::string& name) const;
    bool exists(const std::string& name) const;
    bool isActive(const std::string& name) const { return timer(name).isActive(); }
    int interval(const std::string& name) const { return timer(name).interval(); }
    // Runs the timer's handler once, whether it runs or not (as a tick would).
    void fire(const std::string& name);
    // Moves the clock by d; every running timer that falls due fires (repeatedly, in order).
    void advance(std::chrono::milliseconds d);

    std::vector<Start> starts; // every start, with the interval it started with

private:
    class FakeTimer;
    friend class FakeTimer;
    FakeClock* clock_ = nullptr;
    std::map<std::string, FakeTimer*> byName_;
    std::vector<FakeTimer*> all_;
    std::int64_t elapsedMs_ = 0; // time moved by advance()
};

} // namespace rr::test
