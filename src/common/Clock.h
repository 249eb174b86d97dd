#pragma once

#include <chrono>

namespace rr {

using TimePoint = std::chrono::system_clock::time_point;

// Time comes from here, so that supervision and retry rules can be tested with a fake "now".
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
    static SystemClock& instance() {
        static SystemClock c;
        return c;
    }
};

inline long long secondsBetween(TimePoint from, TimePoint to) {
    return std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
}

} // namespace rr
