#include <gtest/gtest.h>

#include "IntegrationFixture.h"
#include "common/Files.h"

namespace rr::test {
namespace {

// A restart reports its reason to the server and in the exception log, starts the restart script
// after a wait of 3 to 6 seconds, and ends this process in order.
struct RestartCase {
    const char* name;
    std::string command; // what the server sends
    std::string reason;
};

class RestartTest : public IntegrationTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, ReportsStartsTheScriptAndEnds) {
    const auto& c = GetParam();
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    const std::size_t mark = sim->frameCount();
    ASSERT_TRUE(sim->sendCommand(id, c.command));
    ASSERT_TRUE(client->pumpUntil([&] { return !client->quits.empty(); }));

    const auto report = sim->waitForReceived("WRITELOGX", kWait, id, mark);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text.rfind("WRITELOGX WYB       restart client (", 0), 0u) << report->text;
    const std::string tail = ") " + c.reason;
    ASSERT_GE(report->text.size(), tail.size());
    EXPECT_EQ(report->text.substr(report->text.size() - tail.size()), tail);
    EXPECT_TRUE(sim->waitForReceived("DISCONNECT", kWait, id, report->index));

    ASSERT_EQ(client->launches.size(), 1u);
    const auto& args = client->launches[0];
    ASSERT_EQ(args.size(), 5u); // program, -c, script text, restart script, wait
    EXPECT_EQ(args[0], "/bin/sh");
    EXPECT_EQ(args[3], client->core().paths().restartScript.string());
    const int wait = std::stoi(args[4]);
    EXPECT_GE(wait, 3);
    EXPECT_LE(wait, 6);
    EXPECT_NE(readFileBytes(client->core().paths().exceptionLog).find("restart client: " + c.reason),
              std::string::npos);
}

// A print confirmation still waiting in the outgoing-message table (sent once a second) when the
// client restarts goes out before the connection ends: the server would otherwise send the job
// again to the next process, which does not know it was printed.
TEST_F(IntegrationTest, AConfirmationWaitingWhenTheClientRestartsLeavesFirst) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    const std::size_t mark = sim->frameCount();
    ASSERT_TRUE(client->core().putOutMessage("PRTPCLOK  20000004711"));
    ASSERT_TRUE(sim->sendCommand(id, "RESTARTCLN"));
    ASSERT_TRUE(client->pumpUntil([&] { return !client->quits.empty(); }));

    const auto confirmation = sim->waitForReceived("PRTPCLOK", kWait, id, mark);
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text, "PRTPCLOK  20000004711");
    EXPECT_TRUE(sim->waitForReceived("DISCONNECT", kWait, id, confirmation->index));
}

INSTANTIATE_TEST_SUITE_P(Reasons, RestartTest,
                         ::testing::Values(RestartCase{"ServerCommand", "RESTARTCLN", "command RESTARTCLN"},
                                           // A value that is no number raises in its handler; the exception
                                           // handler restarts the client.
                                           RestartCase{"ConversionError", "SETVALUE  VALUE     ALIVETIME 12x",
                                                       "Exception"}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace rr::test
