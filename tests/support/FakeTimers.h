#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "common/Timers.h"

namespace rr::test {

// Timers that never fire by themselves: a test reads what was started and with which interval,
// then calls the handler itself.
class FakeTimers : public TimerControl {
public:
    struct Start {
        TimerId id;
        int interval;
    };

    void start(TimerId id) override;
    void stop(TimerId id) override;
    void setInterval(TimerId id, int ms) override;
    int interval(TimerId id) const override;
    bool isActive(TimerId id) const override;

    std::vector<Start> starts; // every start, with the interval it started with

private:
    static std::size_t index(TimerId id) { return static_cast<std::size_t>(id); }
    std::array<int, static_cast<std::size_t>(TimerId::Count)> intervals_{};
    std::array<bool, static_cast<std::size_t>(TimerId::Count)> active_{};
};

} // namespace rr::test
