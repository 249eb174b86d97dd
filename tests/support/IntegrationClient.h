// A whole client without windows on a temporary home, for the tests against the simulator over
// loopback: start-up with "--server HOST:PORT", the client core with a real connection thread, timers
// that the test ticks itself (onTimer), a clock the test moves, tokens in memory, and an event pump:
// the connection threads post into a queue that the test drains on its own thread, as the
// user-interface thread would. Nothing waits a fixed time: every wait pumps until a condition holds
// or a generous time-out passes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ClientCore.h"
#include "core/ClientView.h"
#include "net/Event.h"
#include "support/AppTempHome.h"
#include "support/FakeClock.h"
#include "support/FakeTimers.h"
#include "support/FakeTokenStore.h"
#include "support/SessionViewRecorder.h"

namespace rr::test {

class IntegrationClient {
public:
    // Upper bound of every wait; never reached when all is well, generous for loaded machines.
    static constexpr std::chrono::milliseconds kWait{10000};

    struct Options {
        std::string server;      // "HOST:PORT" for --server
        std::string storedToken; // the session token found in the token store at start
        std::string printTo;     // --print-to DIR: print jobs become files there (empty: not given)
        std::string userName;    // the machine's user (empty: the process owner)
        // Keys of the settings file's section general, written before the client starts.
        std::vector<std::pair<std::string, std::string>> settings;
    };

    explicit IntegrationClient(Options options) : IntegrationClient(std::move(options), std::nullopt) {}
    // updateKey: the publisher key the self-update trusts (none: the program's own).
    IntegrationClient(Options options, std::optional<update::PublisherKey> updateKey);
    ~IntegrationClient();
    IntegrationClient(const IntegrationClient&) = delete;
    IntegrationClient& operator=(const IntegrationClient&) = delete;

    app::ClientCore& core() { return *core_; }
    FakeTimerService& timers() { return timers_; }
    FakeClock& clock() { return clock_; }
    FakeTokenStore& tokens() { return *tokens_; }
    SessionViewRecorder& view() { return view_; }
    const std::filesystem::path& home() const { return home_.path(); }

    // Hands every event posted so far to the core, in order, on this thread.
    void pumpPending();
    // Pumps until done() holds (checked after every batch of events); false after the time-out.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWait);
    // How many events with this code the core has been handed.
    std::size_t handled(int code) const;

    // One tick of the connect timer, then pumps until the connection is up and the server's
    // session key is installed.
    bool connectAndKey();
    bool online() { return core_->supervisor().isOnline(); }
    bool keyed() { return !core_->link().receivedKey().empty(); }
    // The loss has been handled: offline, no connection, the connect timer running again.
    bool lost();

    // What the hooks of the client recorded.
    std::vector<int> quits;
    std::vector<std::vector<std::string>> launches;
    std::vector<std::string> statusLines;
    std::vector<std::string> warningLines;
    std::vector<std::string> notices;

private:
    // The lamps and lines the core shows: kept by the client for the test.
    class RecordingView final : public core::ClientView {
    public:
        explicit RecordingView(IntegrationClient& owner) : owner_(owner) {}
        void setConnectionLamp(Color c) override { connectionLamp = c; }
        void setTrafficLamp(Color c) override { trafficLamp = c; }
        void setVersionPanel(std::string_view) override {}
        void statusLine(std::string_view line) override;
        void warningLine(std::string_view line) override;
        void notice(std::string_view text) override;
        void closeForms() override {}
        Color connectionLamp = 0, trafficLamp = 0;

    private:
        IntegrationClient& owner_;
    };

    class EventQueue final : public net::EventSink {
    public:
        void post(net::Event event) override;
        std::deque<net::Event> takeAll();
        // Waits until an event is queued or the deadline passes.
        bool waitUntil(std::chrono::steady_clock::time_point deadline);

    private:
        std::mutex mutex_;
        std::condition_variable cv_;
        std::deque<net::Event> events_;
    };

    // The core is declared last so that it goes first: its threads post to the queue above.
    AppTempHome home_;
    FakeClock clock_;
    FakeTimerService timers_{clock_};
    SessionViewRecorder view_;
    RecordingView clientView_{*this};
    EventQueue queue_;
    FakeTokenStore* tokens_ = nullptr; // owned by the core
    std::vector<int> handledCodes_;
    std::unique_ptr<app::ClientCore> core_;
};

} // namespace rr::test
