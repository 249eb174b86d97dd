// A thread-safe EventSink that records every event, with waits (condition variable, time-out)
// for the events that threads post.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "net/Event.h"

namespace rr::test {

class FakeEventSink : public rr::net::EventSink {
public:
    using Predicate = std::function<bool(const rr::net::Event&)>;
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    void post(rr::net::Event event) override;

    std::vector<rr::net::Event> events() const;
    std::vector<rr::net::Event> eventsWithCode(int code) const;
    std::size_t count(int code) const;
    void clear();

    // Waits until a recorded event (also one posted before the call) matches; nullopt after the
    // time-out.
    std::optional<rr::net::Event> waitFor(const Predicate& match,
                                          std::chrono::milliseconds timeout = kDefaultWait);
    std::optional<rr::net::Event> waitForCode(int code, std::chrono::milliseconds timeout = kDefaultWait);
    // Waits until at least n events with the code are recorded.
    bool waitForCount(int code, std::size_t n, std::chrono::milliseconds timeout = kDefaultWait);

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<rr::net::Event> events_;
};

} // namespace rr::test
