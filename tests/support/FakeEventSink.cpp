/*
 * Records posted events in one list under a mutex and wakes waiters through a condition variable.
 * Every query copies or counts under that lock. The waits scan the whole list again on each
 * wake-up, so events posted before the wait began still count.
 */
#include "FakeEventSink.h"

#include <algorithm>

namespace rr::test {

using rr::net::Event;

void FakeEventSink::post(Event event) {
    {
        std::lock_guard l(mutex_);
        events_.push_back(std::move(event));
    }
    // The notification comes after the lock is released, so a woken waiter can take the lock at
    // once.
    cv_.notify_all();
}

std::vector<Event> FakeEventSink::events() const {
    std::lock_guard l(mutex_);
    // Returns a copy, so the caller can read it while other threads keep posting.
    return events_;
}

std::vector<Event> FakeEventSink::eventsWithCode(int code) const {
    std::lock_guard l(mutex_);
    std::vector<Event> out;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
                 [&](const Event& e) { return e.code == code; });
    return out;
}

std::size_t FakeEventSink::count(int code) const {
    std::lock_guard l(mutex_);
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.code == code; }));
}

void FakeEventSink::clear() {
    std::lock_guard l(mutex_);
    events_.clear();
}

std::optional<Event> FakeEventSink::waitFor(const Predicate& match, std::chrono::milliseconds timeout) {
    std::unique_lock l(mutex_);
    std::optional<Event> found;
    // The predicate stores the first matching event, so found holds the earliest recorded match.
    // On time-out it stays empty.
    cv_.wait_for(l, timeout, [&] {
        auto it = std::find_if(events_.begin(), events_.end(), match);
        if (it != events_.end()) found = *it;
        return found.has_value();
    });
    return found;
}

std::optional<Event> FakeEventSink::waitForCode(int code, std::chrono::milliseconds timeout) {
    return waitFor([code](const Event& e) { return e.code == code; }, timeout);
}

bool FakeEventSink::waitForCount(int code, std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock l(mutex_);
    // Counts again on each wake-up. False means fewer than n matched when the time-out ran out.
    return cv_.wait_for(l, timeout, [&] {
        return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(),
                                                      [&](const Event& e) { return e.code == code; })) >= n;
    });
}

} // namespace rr::test
