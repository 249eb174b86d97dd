// Everything a feature needs from the client core, for its unit tests: the real dispatcher and
// registry (so that frames are routed exactly as in the program), timers driven by one fake clock,
// a recording sender and host, settings in memory and folders in a temporary directory.
//
//   FeatureHarness h;
//   auto& f = h.add(std::make_unique<MyFeature>(h.context()));   // attached at once
//   h.feed(serverFrame(99, cmd("RIRORIDI", "GETFOLDERS" ...)));   // as the dispatcher would
//   h.timers.advance(std::chrono::seconds(2));                     // timers fall due on the clock
//   EXPECT_EQ(h.sender.sent, ...);
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "core/CoreRegistry.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/Folders.h"
#include "net/ConnectionLink.h"
#include "net/Dispatcher.h"
#include "net/Liveness.h"
#include "net/MessageQueue.h"
#include "net/ServerValues.h"
#include "support/FakeClock.h"
#include "support/FakeEventSink.h"
#include "support/FakeHost.h"
#include "support/FakeSender.h"
#include "support/FakeSettings.h"
#include "support/FakeTimers.h"

namespace rr::test {

class FeatureHarness {
public:
    explicit FeatureHarness(int instance = 1);
    ~FeatureHarness();
    FeatureHarness(const FeatureHarness&) = delete;
    FeatureHarness& operator=(const FeatureHarness&) = delete;

    const core::FeatureContext& context() const { return *context_; }

    // Takes the feature, attaches it to the registry and returns it.
    template <typename T> T& add(std::unique_ptr<T> feature) {
        T& ref = *feature;
        feature->attach(registry);
        features_.push_back(std::move(feature));
        return ref;
    }
    // Hands a whole server frame (header, reply code, command text) to the dispatcher.
    void feed(std::string_view frame) { dispatcher.processFrame(frame); }

    // The lifecycle events, to every feature added, in order.
    void start();
    void connected();
    void keySet();
    void loggedIn();
    void loggedOff();
    void disconnected();
    void terminating();

    FakeClock clock;
    FakeTimerService timers{clock};
    FakeSender sender;
    FakeSettings settings;
    FakeHost host;
    FakeEventSink sink;
    net::ServerValues values;
    net::ConnectionLink link;
    net::Liveness liveness{clock.now()};
    net::TProcessMessagesThread queue{sink, false, nullptr, clock};
    net::Dispatcher dispatcher{queue, link, liveness, {}, clock};
    core::CoreRegistry registry{dispatcher, timers};
    core::Folders folders; // below a temporary directory, removed with the harness
    const int instance;

private:
    std::unique_ptr<core::FeatureContext> context_;
    std::filesystem::path root_;
    std::vector<std::unique_ptr<core::Feature>> features_;
};

} // namespace rr::test
