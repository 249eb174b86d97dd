// The client against the simulator over loopback: a simulator on an ephemeral port of 127.0.0.1
// with a small data set, and clients made with IntegrationClient.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ArchiveSim.h"
#include "support/IntegrationClient.h"

namespace rr::test {

inline constexpr std::chrono::milliseconds kWait = IntegrationClient::kWait;

// The users of the demo data set (data/demo), made in code so that the tests do not depend on the
// demo's files.
inline sim::SimData integrationData() {
    return sim::SimData::sample();
}

// Command-text characters at 1-based position pos, len of them.
inline std::string at(std::string_view text, std::size_t pos, std::size_t len) {
    return pos - 1 < text.size() ? std::string(text.substr(pos - 1, len)) : std::string();
}

class IntegrationTest : public ::testing::Test {
protected:
    void SetUp() override { sim = startSim(); }

    static std::unique_ptr<sim::ArchiveSim> startSim(sim::SimOptions options = {}) {
        auto s = std::make_unique<sim::ArchiveSim>(integrationData(), std::move(options));
        s->start();
        return s;
    }

    static std::unique_ptr<IntegrationClient> makeClient(const std::string& server, std::string token = {}) {
        return std::make_unique<IntegrationClient>(
            IntegrationClient::Options{server, std::move(token), {}, {}, {}});
    }

    // The connection the simulator accepted last (0: none).
    static int lastConnection(const sim::ArchiveSim& s) {
        const auto all = s.connections();
        return all.empty() ? 0 : all.back().id;
    }

    // The first frame with this command word that the simulator received on the connection from
    // recording index `from` on, while the client handles its events.
    static std::optional<sim::SimFrame> pumpForReceived(IntegrationClient& client, const sim::ArchiveSim& s,
                                                        std::string_view word, int connection,
                                                        std::size_t from = 0) {
        std::optional<sim::SimFrame> found;
        client.pumpUntil([&] {
            found = s.waitForReceived(word, std::chrono::milliseconds(0), connection, from);
            return found.has_value();
        });
        return found;
    }

    std::unique_ptr<sim::ArchiveSim> sim;
    std::unique_ptr<IntegrationClient> client; // goes before the simulator
};

} // namespace rr::test
