/*
 * Runs a whole headless client core for loopback tests. The constructor prepares start-up on a
 * temporary home, wires recording hooks, a fixed instance count and in-memory tokens into the
 * platform, writes the requested settings, and starts the core. Connection threads post events
 * into a locked queue; the pump functions drain it on the test's own thread and record each
 * event's code.
 */
#include "support/IntegrationClient.h"

#include <algorithm>
#include <stdexcept>

#include "app/ProgramStart.h"

namespace rr::test {

// Each view call appends a copy of its text to the owner's list, so tests see every line in the
// order it came.
void IntegrationClient::RecordingView::statusLine(std::string_view line) {
    owner_.statusLines.emplace_back(line);
}

void IntegrationClient::RecordingView::warningLine(std::string_view line) {
    owner_.warningLines.emplace_back(line);
}

void IntegrationClient::RecordingView::notice(std::string_view text) {
    owner_.notices.emplace_back(text);
}

void IntegrationClient::EventQueue::post(net::Event event) {
    {
        // The lock is released before notifying, so a woken waiter can take the mutex at once.
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    cv_.notify_all();
}

std::deque<net::Event> IntegrationClient::EventQueue::takeAll() {
    std::lock_guard lock(mutex_);
    std::deque<net::Event> out;
    // Swapping takes every queued event under a single lock and leaves the queue empty for later
    // posts.
    out.swap(events_);
    return out;
}

bool IntegrationClient::EventQueue::waitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups. The result is false only when the deadline passes
    // with the queue still empty.
    return cv_.wait_until(lock, deadline, [this] { return !events_.empty(); });
}

IntegrationClient::IntegrationClient(Options options, std::optional<update::PublisherKey> updateKey) {
    clock_.set(SystemClock::instance().now());
    const auto programFile = home_.path() / "bin" / "riroridi";
    AppTempHome::writeFile(programFile, "#!/bin/sh\n");
    std::vector<std::string> arguments{"--server", options.server};
    if (!options.printTo.empty()) arguments.insert(arguments.end(), {"--print-to", options.printTo});
    app::ProgramStart start =
        app::ProgramStart::prepare(arguments, home_.path(), programFile, options.userName);
    if (start.outcome != app::Startup::Outcome::Run)
        throw std::runtime_error("start-up did not end in Run for --server " + options.server);

    auto tokens = std::make_unique<FakeTokenStore>();
    if (!options.storedToken.empty()) tokens->stored["general"] = options.storedToken;
    // This pointer stays valid after ownership moves into the platform and then into the core,
    // which outlives every use through tokens().
    tokens_ = tokens.get();

    app::ClientPlatform config;
    config.launcher = [this](const std::filesystem::path& program, const std::vector<std::string>& args,
                             const std::filesystem::path&) {
        // A launch is recorded as the program path followed by its arguments. The working folder
        // is ignored, and true reports the start as successful.
        std::vector<std::string> call{program.string()};
        call.insert(call.end(), args.begin(), args.end());
        launches.push_back(std::move(call));
        return true;
    };
    config.wait = [](int) {};
    config.quit = [this](int code) { quits.push_back(code); };
    config.tokenStore = std::move(tokens);
    config.testUpdateKey = updateKey;
    // Settings read with instance -1 use the number of running processes of the program file. The
    // program file here is not running: this test process stands for its one running instance.
    auto settings = std::make_unique<app::IniSettings>(start.settings->file(), [] { return 1; });
    for (const auto& [key, value] : options.settings)
        settings->writeSetting(key, SettingsStore::kGeneral, value);
    // The settings are written before the core exists, so the core reads them from its first step.
    core_ = std::make_unique<app::ClientCore>(*start.startup, std::move(settings), std::move(config), timers_,
                                              queue_, clientView_, app::Front::Headless, clock_);
    core_->session().setView(&view_);
    core_->start();
}

IntegrationClient::~IntegrationClient() {
    core_.reset(); // joins the connection and queue threads
}

void IntegrationClient::pumpPending() {
    for (auto& e : queue_.takeAll()) {
        // Events posted while this batch is being handled stay queued for the next call.
        handledCodes_.push_back(e.code);
        core_->handleEvent(e);
    }
}

bool IntegrationClient::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pumpPending();
        // done() is checked after every batch, even an empty one, so a condition that already
        // holds returns without waiting.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Conditions may also depend on other threads (the simulator's recording): look again
        // every few milliseconds even when no event comes.
        queue_.waitUntil(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
    }
}

std::size_t IntegrationClient::handled(int code) const {
    // Counts over every event handed over since construction: for codes 5, 7, 5 handled(5) gives
    // 2.
    return static_cast<std::size_t>(std::count(handledCodes_.begin(), handledCodes_.end(), code));
}

bool IntegrationClient::connectAndKey() {
    // The connect timer is fired by name, so the test does not wait out its interval.
    timers_.fire("connect");
    return pumpUntil([this] { return online() && keyed(); });
}

bool IntegrationClient::lost() {
    // All three must hold: being offline alone can come before the old connection is dropped or
    // before the timer runs again.
    return !online() && core_->supervisor().mainConnection() == nullptr && timers_.isActive("connect");
}

} // namespace rr::test
