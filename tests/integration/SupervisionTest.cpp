// Supervision against simulators: after the server drops the connection the client connects to
// the next entry of its server list, and a server address announced for today moves every entry.
#include <cstdio>

#include "IntegrationFixture.h"
#include "common/DateTime.h"
#include "common/SettingsStore.h"
#include "common/Text.h"
#include "support/WireFrames.h"

namespace rr::test {
namespace {

// The entry the connect timer picks at this moment: milliseconds since 1899-12-30, modulo the
// length of the list, plus 1.
int pickedEntry(const Clock& clock, std::size_t entries) {
    return static_cast<int>(millisSince1899(toLocal(clock.now())) % static_cast<std::int64_t>(entries)) + 1;
}

std::string isoDate(TimePoint t) {
    const DateTime d = toLocal(t);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// How the server drops the connection.
enum class Drop {
    Disconnect,  // "DISCONNECT", then the end of the connection
    ServerStops, // the server process ends: the client reads the end of the stream
};

class ReconnectTest : public IntegrationTest, public ::testing::WithParamInterface<Drop> {};

TEST_P(ReconnectTest, ConnectsToTheNextEntryAfterTheServerDropsTheConnection) {
    auto second = startSim();
    client = makeClient(sim->address());
    auto& supervisor = client->core().supervisor();
    auto list = supervisor.serverList();
    ASSERT_EQ(list.size(), 30u);
    // The entry the first tick picks points to the first simulator, every other one to the second.
    const int first = pickedEntry(client->clock(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = net::HostPort{"127.0.0.1", static_cast<int>(i) + 1 == first ? sim->port() : second->port()};
    supervisor.replaceServerList(list);

    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    ASSERT_EQ(id, 1);
    const std::string firstKey = sim->connectionKey(id);

    if (GetParam() == Drop::Disconnect) {
        ASSERT_TRUE(sim->sendDisconnect(id));
    } else {
        // The server goes away. Its end reaches the client as an orderly close: lost at once,
        // without waiting for the next keep-alive.
        sim->stop();
    }
    ASSERT_TRUE(client->pumpUntil([&] { return client->lost(); }));
    // The loss moves on to the next entry.
    EXPECT_EQ(supervisor.serverIndex(), first % 30 + 1);
    EXPECT_EQ(client->timers().interval("connect"), 1500);

    // The connect timer picks its own entry from the clock when it ticks, a connect interval later.
    // (1 500 is a multiple of the 30 entries: a tick exactly on time would pick the entry it picked
    // before; timers are never that exact, and a millisecond moves the pick on.)
    client->clock().advance(std::chrono::milliseconds(1501));
    const int picked = pickedEntry(client->clock(), list.size());
    ASSERT_NE(picked, first);
    ASSERT_TRUE(client->connectAndKey());
    ASSERT_TRUE(second->waitForConnections(1, kWait));
    const int id2 = lastConnection(*second);
    // The greeting on the new connection is plain again: enciphered with the old key, the
    // simulator could not have read it.
    const auto greeting = second->waitForReceived("INITC", kWait, id2);
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->text.size(), 119u);
    EXPECT_EQ(at(greeting->text, 1, 13), "INITC     REP");
    const std::string secondKey = second->connectionKey(id2);
    EXPECT_EQ(client->core().link().receivedKey(), secondKey);
    EXPECT_NE(secondKey, firstKey);
    EXPECT_EQ(sim->connections().size(), 1u);
    // The new connection carries traffic.
    const std::size_t mark = second->frameCount();
    ASSERT_TRUE(second->sendGetAlive(id2));
    EXPECT_TRUE(pumpForReceived(*client, *second, "ALIVE", id2, mark));
    EXPECT_TRUE(client->launches.empty()); // no restart
}

INSTANTIATE_TEST_SUITE_P(Drops, ReconnectTest, ::testing::Values(Drop::Disconnect, Drop::ServerStops),
                         [](const auto& p) {
                             return p.param == Drop::Disconnect ? "disconnect" : "serverStops";
                         });

// A new server address from "SETVALUE  ": the setting "newServerIP" is a date and a host; from that
// date on every entry of the server list gets the host. The loopback client can only be told apart
// by the host's name: the list starts with "localhost" and the announced host is "127.0.0.1".
struct Announcement {
    const char* name;
    bool singleValueForm; // "VALUE     NEWSERVIP " + value, else "NEWSERVIP " + value
    int daysAhead;
    bool moves;
};

class NewServerAddressTest : public IntegrationTest, public ::testing::WithParamInterface<Announcement> {};

TEST_P(NewServerAddressTest, MovesEveryHostFromItsDateOn) {
    const Announcement a = GetParam();
    client = makeClient("localhost:" + std::to_string(sim->port()));
    const auto& list = client->core().supervisor().serverList();
    ASSERT_EQ(list.front().host, "localhost");
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);

    const std::string date = isoDate(client->clock().now() + std::chrono::hours(24) * a.daysAhead);
    const std::string value = date + padText("127.0.0.1", 64);
    const std::string text = a.singleValueForm ? cmd("SETVALUE", padText("VALUE", 10) + "NEWSERVIP " + value)
                                               : cmd("SETVALUE", "NEWSERVIP " + value);
    ASSERT_TRUE(sim->sendCommand(id, text));
    auto& settings = client->core().settings();
    ASSERT_TRUE(client->pumpUntil(
        [&] { return !settings.readSetting("newServerIP", SettingsStore::kRunningCount).empty(); }));
    EXPECT_EQ(settings.readSetting("newServerIP", SettingsStore::kRunningCount), trim(value));

    // The address is read at the next connect.
    ASSERT_TRUE(sim->sendDisconnect(id));
    ASSERT_TRUE(client->pumpUntil([&] { return client->lost(); }));
    ASSERT_TRUE(client->connectAndKey());
    ASSERT_TRUE(sim->waitForConnections(2, kWait));

    const std::string expected = a.moves ? "127.0.0.1" : "localhost";
    for (const auto& e : list) {
        EXPECT_EQ(e.host, expected);
        EXPECT_EQ(e.port, sim->port());
    }
    EXPECT_EQ(settings.readSetting("serverIP", SettingsStore::kRunningCount), expected);
}

INSTANTIATE_TEST_SUITE_P(Dates, NewServerAddressTest,
                         ::testing::Values(Announcement{"today", false, 0, true},
                                           Announcement{"todaySingleValue", true, 0, true},
                                           Announcement{"yesterday", false, -1, true},
                                           Announcement{"tomorrow", false, 1, false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace rr::test
