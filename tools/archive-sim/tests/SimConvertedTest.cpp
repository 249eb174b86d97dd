/*
 * Logs in as DEMO on the sample data with the demo folder, then asks for converted report
 * 0000000001. The answer must come as five 099 frames flagged S, N, N, N, E, and the first carries
 * "00000120;006" after its flag.
 */
#include <gtest/gtest.h>

#include "ArchiveSim.h"
#include "RawClient.h"
#include "SimFixture.h"

namespace rr::sim::test {
namespace {

// User blank-padded to 16 characters, company 001, a 10-digit number, then the order as given.
std::string request(std::string_view order) {
    return "RIRORIDI  GETREPCONV" + std::string("DEMO            ") + "001" + "0000000007" +
           std::string(order);
}

TEST(SimConverted, AnswersAConvertedReportInChunksAfterTheLogin) {
    SimData data = SimData::sample();
    data.folder = RR_SIM_DEMO_DATA;
    ArchiveSim sim(std::move(data), SimOptions{});
    sim.start();
    RawClient c(sim.port());
    c.handshake();
    c.send(loginRequest("DEMO", "demo"));
    ASSERT_EQ(c.frame().code(), "000");
    c.send(request("0000000001"));
    std::vector<std::string> flags;
    for (int i = 0; i < 5; ++i) {
        const auto r = c.frame();
        EXPECT_EQ(r.code(), "099");
        const std::string t = r.text();
        ASSERT_TRUE(t.starts_with("RIRORIDI  GETREPCONV")) << t;
        flags.push_back(t.substr(20, 1));
        if (i == 0) {
            EXPECT_EQ(t.substr(20, 13), "S00000120;006");
        }
    }
    EXPECT_EQ(flags, (std::vector<std::string>{"S", "N", "N", "N", "E"}));
    sim.stop();
}

} // namespace
} // namespace rr::sim::test
