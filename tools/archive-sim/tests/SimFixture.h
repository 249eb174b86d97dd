// A simulator on an ephemeral loopback port with a small data set made in code, for the
// simulator's own tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "ArchiveSim.h"
#include "RawClient.h"

namespace rr::sim::test {

inline constexpr std::chrono::seconds kWait{10}; // upper bound of every wait; never reached when all is well

inline SimData testData() {
    return SimData::sample();
}

// Command-text characters at 1-based position pos, len of them.
inline std::string at(const std::string& text, std::size_t pos, std::size_t len) {
    return pos - 1 < text.size() ? text.substr(pos - 1, len) : std::string();
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<ArchiveSim>(testData(), options());
        sim->start();
    }
    void TearDown() override { sim->stop(); }
    virtual SimOptions options() { return {}; }

    // A new client through greeting line, key and login; returns the login OK reply.
    RawClient::Read login(RawClient& c, std::string_view user, std::string_view password,
                          const Machine& m = {}) {
        c.handshake();
        c.send(loginRequest(user, password, m));
        return c.frame();
    }

    std::unique_ptr<ArchiveSim> sim;
};

} // namespace rr::sim::test
