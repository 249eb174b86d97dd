// The client against a server that misbehaves: a key change with the next frame in the same
// segment, a stall in the middle of a frame, an orderly close, user names with Nordic letters read
// by a strict server, and server-named files that try to leave the cache folder.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "IntegrationFixture.h"
#include "support/AppTempHome.h"

namespace rr::test {
namespace {

using Steady = std::chrono::steady_clock;

long long msSince(Steady::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - t).count();
}

TEST_F(IntegrationTest, FrameRightBehindAKeyChangeIsAnswered) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    struct Case {
        bool masked;
        std::string key; // printable: no header enciphers into a greeting line
    };
    for (const Case& c : {Case{false, "NEWKEY-plain-0001"}, Case{true, "NEWKEY-masked-002"}}) {
        SCOPED_TRACE(c.key);
        const std::size_t mark = sim->frameCount();
        ASSERT_TRUE(sim->sendKeyWithFrame(id, c.key, c.masked, 99, "GETALIVE  "));
        // The simulator deciphers with the new key: an answer sent with the old one would not read.
        const auto answer = pumpForReceived(*client, *sim, "ALIVE", id, mark);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->text, "ALIVE     00000");
        ASSERT_TRUE(client->pumpUntil([&] { return client->core().link().receivedKey() == c.key; }));
    }
    EXPECT_TRUE(client->launches.empty()); // no restart: the key check found nothing wrong
    EXPECT_TRUE(client->online());
}

// A server that stops in the middle of a frame, and one that closes the connection in order: the
// client notices at once (the stall after its wait for the missing bytes), connects again and gets
// a new key. The figures printed are the times measured; the connect timer adds its 1.5 s in the
// program (here the test ticks it).
TEST_F(IntegrationTest, StallAndOrderlyCloseAreLostAtOnceAndTheClientComesBack) {
    // Without a greeting line the connection counts as established only after the first wait on
    // the sockets (1 s): the slower case.
    sim::SimOptions quiet;
    quiet.greeting.clear();
    sim = startSim(quiet);
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    for (const bool stall : {true, false}) {
        SCOPED_TRACE(stall ? "stall" : "close");
        const int id = lastConnection(*sim);
        const auto start = Steady::now();
        if (stall)
            ASSERT_TRUE(sim->stallInFrame(id, 99, "RIRORIDI  GETPAGE   " + std::string(477, 'x'), 20));
        else
            ASSERT_TRUE(sim->closeConnection(id));
        ASSERT_TRUE(client->pumpUntil([&] { return client->lost(); }));
        const long long lostMs = msSince(start);
        const auto reconnect = Steady::now();
        ASSERT_TRUE(client->connectAndKey());
        const long long keyedMs = msSince(reconnect);
        EXPECT_NE(lastConnection(*sim), id);
        std::cout << "[ measured ] " << (stall ? "stall in a frame" : "orderly close") << ": lost after "
                  << lostMs << " ms, connected and keyed " << keyedMs << " ms after the connect tick; with "
                  << "the 1500 ms connect timer: " << lostMs + 1500 + keyedMs << " ms\n";
    }
}

// A strict server refuses any request whose length differs from its layout: greeting and login
// with a Windows user name of Nordic letters arrive at their lengths (one byte per letter).
TEST_F(IntegrationTest, NordicUserNameKeepsGreetingAndLoginInShape) {
    client = std::make_unique<IntegrationClient>(
        IntegrationClient::Options{sim->address(), {}, {}, "Bj\xC3\xB8rn \xC3\x85sen", {}});

    ASSERT_TRUE(client->connectAndKey()); // a refused greeting gets no key
    const int id = lastConnection(*sim);
    const auto greeting = sim->waitForReceived("INITC", kWait, id);
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->text.size(), 119u);
    EXPECT_EQ(at(greeting->text, 59, 32), "Bj\xF8rn \xC5sen" + std::string(22, ' '));

    auto& session = client->core().session();
    session.sendLogin("DEMO", "demo");
    ASSERT_TRUE(client->pumpUntil([&] { return session.loggedInUser() == "DEMO"; }));
    const auto login = sim->waitForReceived("LOGIN", kWait, id);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->text.size(), 185u);
    EXPECT_EQ(at(login->text, 142, 32), "Bj\xF8rn \xC5sen" + std::string(22, ' '));
}

// Server-named text files stay in the cache folder: a name with a NUL byte, and a folder on the
// way swapped for a link after the transfer started. The text date check behind the chunks (the
// same priority, so handled after them) asks for the text file: when the server sees that request,
// the chunks before it have been handled.
TEST_F(IntegrationTest, TextFileNamesNeverLeaveTheCacheFolder) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    const auto cache = client->core().paths().cacheFolder;
    const auto outside = client->home() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(cache / "sub");
    const std::string textDate = "CHECK     TEXTDATE  2031-01-01";
    auto handled = [&] {
        const std::size_t mark = sim->frameCount();
        EXPECT_TRUE(sim->sendCommand(id, textDate));
        return pumpForReceived(*client, *sim, "GETTXTFILE", id, mark).has_value();
    };

    // The part before the NUL names a link to outside the folder.
    std::filesystem::create_symlink(outside / "victim", cache / "lang");
    ASSERT_TRUE(sim->sendTextFile(id, std::string("lang\0x", 6), "from the server"));
    ASSERT_TRUE(handled());
    EXPECT_TRUE(std::filesystem::is_symlink(cache / "lang"));
    EXPECT_FALSE(std::filesystem::exists(outside / "victim"));

    // Checked when the transfer starts, written when it ends: the folder is a link by then.
    ASSERT_TRUE(sim->sendCommand(id, sim::ServerPayloads::textFileStart(4, "sub/langText")));
    ASSERT_TRUE(handled());
    std::filesystem::remove_all(cache / "sub");
    std::filesystem::create_directory_symlink(outside, cache / "sub");
    ASSERT_TRUE(sim->sendCommand(id, sim::ServerPayloads::textFilePart("text")));
    ASSERT_TRUE(sim->sendCommand(id, sim::ServerPayloads::textFileEnd()));
    ASSERT_TRUE(handled());
    EXPECT_FALSE(std::filesystem::exists(outside / "langText"));
}

} // namespace
} // namespace rr::test
