// A clock whose "now" the test sets and moves.
#pragma once

#include <atomic>
#include <chrono>

#include "common/Clock.h"
#include "common/DateTime.h"

namespace rr::test {

class FakeClock final : public Clock {
public:
    FakeClock() : FakeClock(DateTime{2026, 12, 15, 10, 0, 0, 0}) {}
    explicit FakeClock(const DateTime& local) { set(local); }
    TimePoint now() const override { return TimePoint(TimePoint::duration(now_.load())); }
    void set(TimePoint t) { now_.store(t.time_since_epoch().count()); }
    // The point in time whose local calendar value is `local` (this machine's time zone).
    void set(const DateTime& local);
    void advance(std::chrono::milliseconds d) {
        now_.fetch_add(std::chrono::duration_cast<TimePoint::duration>(d).count());
    }
    void advanceSeconds(long long s) { advance(std::chrono::seconds(s)); }

private:
    std::atomic<TimePoint::rep> now_{0};
};

} // namespace rr::test
