// One connection between the client and the simulator: the greeting, the session key, error
// replies, damaged and split frames, and the server ending the client.
#include <algorithm>

#include "IntegrationFixture.h"
#include "common/MachineFacts.h"
#include "common/Text.h"
#include "net/Cipher.h"
#include "support/WireFrames.h"

namespace rr::test {
namespace {

using sim::SimDirection;
using sim::SimFrame;

TEST_F(IntegrationTest, GreetingGoesOutPlainWithEveryField) {
    client = makeClient(sim->address(), "TOKEN1234567");
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    const auto greeting = sim->waitForReceived("INITC", kWait, id);
    const auto key = sim->waitForSent("SETCKEY", kWait, id);
    ASSERT_TRUE(greeting && key);

    const int listenPort = client->core().link().listenPort.load();
    EXPECT_GT(listenPort, 0);
    const std::string expected = "INITC     REP" + getVersion() + padText(getComputerName(), 32) +
                                 padText(getUserName(), 32) + zeroPad(listenPort, 5) +
                                 padText(getVolumeSerial(), 12) + "TOKEN1234567";
    EXPECT_EQ(greeting->text, expected);
    EXPECT_EQ(greeting->text.size(), 119u);
    EXPECT_EQ(greeting->bytes, "000119" + expected);
    // The simulator had no key for this connection yet: what it recorded is what crossed the wire.
    EXPECT_LT(greeting->index, key->index);
    // The greeting is the client's first frame on the connection.
    const auto received = sim->received(id);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().index, greeting->index);
}

TEST_F(IntegrationTest, FirstFrameAfterTheKeyIsEncipheredWithIt) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    const auto keyFrame = sim->waitForSent("SETCKEY", kWait, id);
    ASSERT_TRUE(keyFrame);
    const std::string key = sim->connectionKey(id);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(client->core().link().receivedKey(), key); // the mask was taken off correctly

    ASSERT_TRUE(sim->sendGetAlive(id));
    const auto answer = pumpForReceived(*client, *sim, "ALIVE", id, keyFrame->index);
    ASSERT_TRUE(answer);
    // Nothing else came from the client between the key and this answer.
    for (const auto& f : sim->received(id))
        if (f.index > keyFrame->index) {
            EXPECT_EQ(f.index, answer->index) << f.text;
            break;
        }
    // The simulator deciphers with the connection's key: a frame sent plain or with another key
    // would not have come out as this text.
    EXPECT_EQ(answer->text, "ALIVE     00000");
    EXPECT_EQ(client->core().link().currentKey(), key);
    std::string wire = answer->bytes;
    net::cryptBuffer(wire, key);
    EXPECT_NE(wire, answer->bytes);
}

// Error replies in a row: more than 20 take the connection down, 20 do not.
struct ErrorRun {
    int replies;
    bool disconnects;
};

class ErrorReplyTest : public IntegrationTest, public ::testing::WithParamInterface<ErrorRun> {};

TEST_P(ErrorReplyTest, MoreThanTwentyInARowEndTheConnection) {
    const ErrorRun run = GetParam();
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    for (int i = 0; i < run.replies; ++i)
        ASSERT_TRUE(sim->send(id, 150, cmd("GETREPLIST", "001No reports for this folder")));

    auto& dispatcher = client->core().dispatcher();
    if (run.disconnects) {
        ASSERT_TRUE(client->pumpUntil([&] { return client->lost(); }));
        EXPECT_EQ(dispatcher.errorReplyCount(), run.replies);
        EXPECT_TRUE(sim->waitForClosed(id, kWait));
        return;
    }
    ASSERT_TRUE(client->pumpUntil([&] { return dispatcher.errorReplyCount() == run.replies; }));
    // Still connected: a keep-alive request is answered, and that command ends the run.
    const std::size_t mark = sim->frameCount();
    ASSERT_TRUE(sim->sendGetAlive(id));
    EXPECT_TRUE(pumpForReceived(*client, *sim, "ALIVE", id, mark));
    EXPECT_TRUE(client->online());
    EXPECT_EQ(dispatcher.errorReplyCount(), 0);
    EXPECT_EQ(client->handled(net::EvMainDisconnected), 0u);
}

INSTANTIATE_TEST_SUITE_P(Runs, ErrorReplyTest, ::testing::Values(ErrorRun{20, false}, ErrorRun{21, true}));

// Damaged headers and frames cut into small TCP segments: every frame after them arrives whole.
struct FaultCase {
    const char* name;
    std::size_t segmentSize; // from the first byte of the connection on; 0: whole writes
    bool garbage;            // a header that is not a length before each frame
};

class FrameFaultTest : public IntegrationTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FrameFaultTest, FramesAfterTheFaultArrive) {
    const FaultCase fc = GetParam();
    sim::SimFaults faults;
    faults.segmentSize = fc.segmentSize;
    faults.segmentPause = std::chrono::milliseconds(1);
    sim->setDefaultFaults(faults);
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey()); // greeting line, OK reply and key arrive split too
    const int id = lastConnection(*sim);
    const std::size_t mark = sim->frameCount();

    const std::string frames[] = {
        cmd("SETVALUE", padText("VALUE", 10) + "ALIVETIME " + zeroPad(123, 10)),
        cmd("GETALIVE"),
        cmd("SETVALUE", padText("VALUE", 10) + "WAITPRTQUA" + zeroPad(77, 10)),
        cmd("GETALIVE"),
    };
    for (const auto& f : frames) {
        if (fc.garbage) {
            ASSERT_TRUE(sim->sendGarbageHeader(id));
        }
        ASSERT_TRUE(sim->sendCommand(id, f));
    }

    auto answers = [&] {
        const auto got = sim->received(id);
        return std::count_if(got.begin(), got.end(),
                             [&](const SimFrame& f) { return f.index >= mark && f.word == "ALIVE"; });
    };
    const auto& v = client->core().values();
    EXPECT_TRUE(client->pumpUntil([&] { return answers() == 2 && v.printWaitA() == 77; }));
    EXPECT_EQ(v.maxAliveMissing(), 123);
    EXPECT_EQ(v.printWaitA(), 77);
    EXPECT_EQ(answers(), 2);
    EXPECT_TRUE(client->online());
}

INSTANTIATE_TEST_SUITE_P(Faults, FrameFaultTest,
                         ::testing::Values(FaultCase{"garbage", 0, true}, FaultCase{"bytes", 1, false},
                                           FaultCase{"segmentsAndGarbage", 7, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// "KILLCLIENT" ends the client: a logged-in user is logged off first, then "DISCONNECT".
class KillClientTest : public IntegrationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KillClientTest, EndsTheClient) {
    const bool loggedIn = GetParam();
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    if (loggedIn) {
        client->core().session().sendLogin("DEMO", "demo");
        ASSERT_TRUE(client->pumpUntil([&] { return client->core().session().loggedInUser() == "DEMO"; }));
    }
    const std::size_t mark = sim->frameCount();
    ASSERT_TRUE(sim->sendKillClient(id));
    ASSERT_TRUE(client->pumpUntil([&] { return !client->quits.empty(); }));

    EXPECT_EQ(client->quits, std::vector<int>{0});
    EXPECT_TRUE(client->core().terminating());
    EXPECT_TRUE(client->launches.empty()); // ended, not restarted
    const auto disconnect = sim->waitForReceived("DISCONNECT", kWait, id, mark);
    ASSERT_TRUE(disconnect);
    const auto logoff = sim->waitForReceived("LOGOFF", std::chrono::milliseconds(0), id, mark);
    EXPECT_EQ(logoff.has_value(), loggedIn);
    if (logoff) {
        EXPECT_LT(logoff->index, disconnect->index);
    }
    EXPECT_TRUE(sim->waitForClosed(id, kWait));
    // No timer goes on acting, and a connect tick does not bring the client back.
    EXPECT_FALSE(client->timers().isActive("connect"));
    client->timers().fire("connect");
    client->pumpPending();
    EXPECT_EQ(client->core().supervisor().mainConnection(), nullptr);
    EXPECT_EQ(sim->connections().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Login, KillClientTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "loggedIn" : "notLoggedIn"; });

} // namespace
} // namespace rr::test
