/*
 * Drives the connection supervisor through its timers and events, with fakes for the clock,
 * timers, settings, event sink, connections and host. Each test calls a timer handler or hands in
 * an event, then checks what a fake connection was sent, which timers run and what the host was
 * told. Connections come only from the factory lambda, which records each host tried. Events carry
 * a connection generation, and the supervisor acts only on those matching its current connection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "common/DateTime.h"
#include "common/Text.h"
#include "net/Supervisor.h"
#include "support/FakeClock.h"
#include "support/FakeEventSink.h"
#include "support/FakeSender.h"
#include "support/FakeSettings.h"
#include "support/FakeTimers.h"

using rr::net::Event;

namespace {

// Stores every text it is asked to send and the key set on it; stop and disconnect only clear
// flags. lastAction and lastReceive report the same field, so a test ages them together.
struct FakeConnection final : rr::net::Connection {
    explicit FakeConnection(int gen) : gen_(gen) {}
    void sendData(std::string_view text, std::string_view) override { sent.emplace_back(text); }
    void setCkey(std::string k) override { key = std::move(k); }
    void stop() override { running = connected = false; }
    void disconnect() override { connected = false; }
    bool isRunning() const override { return running; }
    bool isConnected() const override { return connected; }
    rr::TimePoint lastAction() const override { return action; }
    rr::TimePoint lastReceive() const override { return action; }
    int generation() const override { return gen_; }

    int gen_;
    bool running = true, connected = true;
    std::string key;
    std::vector<std::string> sent;
    rr::TimePoint action{};
};

// Supervision's view of the rest of the client: records what it is asked to do.
struct FakeSupervisorHost final : rr::net::SupervisorHost {
    void restartClient(const std::string& r) override { restarts.push_back(r); }
    void sendExceptionLogs() override {}
    void connectionUp() override { ++ups; }
    void connectionDown() override { ++downs; }
    void closeForms() override {}
    void connectionLamp(rr::Color c) override { lamps.push_back(c); }
    void hourlyCleanup() override {}
    void weeklyCleanup() override {}
    void threadErrorLog(const std::string& l) override { threadErrors.push_back(l); }
    void statusLine(const std::string&) override {}
    // Port 0 reaches the greeting as five zeros, and the token fills the last twelve of its 119
    // bytes.
    rr::net::GreetingFacts greetingFacts() override {
        return rr::net::GreetingFacts{"01.08.02.0001", "HOST", "user", 0, "1234", "TOKEN1234567"};
    }
    std::vector<std::string> restarts, threadErrors;
    std::vector<rr::Color> lamps;
    int ups = 0, downs = 0;
};

// Odd positions get one host and even positions the other, so stepping the index alternates
// between them; firstHost is what the list falls back to.
rr::net::Supervisor::Config thirtyEntries() {
    rr::net::Supervisor::Config c;
    for (int i = 1; i <= 30; ++i)
        c.serverList.push_back({i % 2 ? "a.example" : "b.example", 12810});
    c.firstHost = "a.example";
    return c;
}

class SupervisorTest : public ::testing::Test {
protected:
    // A connection counts as up only once the connected event with its generation is handled;
    // ztconnect alone leaves it pending.
    FakeConnection& connect() {
        sup.ztconnect();
        EXPECT_FALSE(made.empty());
        auto* c = made.back();
        sup.handleEvent(Event{rr::net::EvMainConnected, 10, c->generation(), {}});
        return *c;
    }

    rr::test::FakeClock clock;
    rr::test::FakeTimerService timers{clock};
    rr::net::ConnectionLink link;
    rr::test::FakeEventSink sink;
    rr::net::TProcessMessagesThread queue{sink, false, nullptr, clock};
    rr::net::Liveness liveness{clock.now()};
    rr::net::ServerValues values;
    rr::net::Dispatcher dispatcher{queue, link, liveness, {}, clock};
    rr::test::FakeSettings settings;
    FakeSupervisorHost host;
    std::vector<FakeConnection*> made;
    std::vector<std::string> hosts;
    std::vector<std::string>& restarts = host.restarts;
    // Declared after every fake it holds by reference, because members are initialised in
    // declaration order.
    rr::net::Supervisor sup{timers,
                            clock,
                            link,
                            queue,
                            dispatcher,
                            liveness,
                            values,
                            settings,
                            sink,
                            [this](const std::string& h, int, rr::net::ConnectionType, int gen) {
                                // The supervisor owns the returned connection; made keeps a raw
                                // pointer so tests can inspect it.
                                auto c = std::make_unique<FakeConnection>(gen);
                                made.push_back(c.get());
                                hosts.push_back(h);
                                return c;
                            },
                            host,
                            thirtyEntries()};
};

TEST_F(SupervisorTest, TheGreetingGoesOutPlainAndComplete) {
    // A stale key is set first to show that connecting clears it on both the connection and the
    // link before the greeting goes out unencrypted.
    link.setCurrentKey("oldkey");
    auto& c = connect();
    ASSERT_EQ(c.sent.size(), 1u);
    EXPECT_EQ(c.sent[0].size(), 119u);
    EXPECT_EQ(c.sent[0].substr(0, 26), "INITC     REP01.08.02.0001");
    EXPECT_EQ(c.sent[0].substr(107), "TOKEN1234567");
    EXPECT_EQ(c.key, "");
    EXPECT_EQ(link.currentKey(), "");
    EXPECT_TRUE(timers.isActive("alive"));
    EXPECT_TRUE(timers.isActive("outMsg"));
    EXPECT_FALSE(timers.isActive("restart"));
    EXPECT_EQ(host.ups, 1);
}

TEST_F(SupervisorTest, AliveSupervisionRestartsOnlyWhenAllThreeSignsAreOlderThanTheLimit) {
    struct Case {
        int receive, action, alive;
        bool restart;
    };
    // The limit is 300 s, and a sign exactly 300 s old is still fresh; one fresh sign out of the
    // three keeps the connection.
    const Case cases[] = {
        {301, 301, 301, true}, {300, 301, 301, false}, {301, 300, 301, false}, {301, 301, 300, false}};
    for (const auto& k : cases) {
        restarts.clear();
        auto& c = connect();
        const auto now = clock.now();
        liveness.frameReceived(now - std::chrono::seconds(k.receive));
        c.action = now - std::chrono::seconds(k.action);
        liveness.aliveSign(now - std::chrono::seconds(k.alive));
        liveness.aliveSent(now);
        sup.aliveTimerTimer();
        EXPECT_EQ(restarts.size(), k.restart ? 1u : 0u) << k.receive << "," << k.action << "," << k.alive;
        if (k.restart) {
            EXPECT_EQ(restarts[0].rfind("no alive sign 301,301,301 (now: ", 0), 0u) << restarts[0];
        }
    }
}

TEST_F(SupervisorTest, AKeepAliveGoesOutAfterTwentyFiveSecondsOnly) {
    auto& c = connect();
    link.listenPort = 4321;
    c.action = clock.now();
    liveness.frameReceived(clock.now());
    liveness.aliveSign(clock.now());
    // A keep-alive needs more than 25 s since the last one. At exactly 25 s nothing goes out, one
    // second later one does, and that send resets the age so the next tick is silent.
    liveness.aliveSent(clock.now() - std::chrono::seconds(25));
    c.sent.clear();
    sup.aliveTimerTimer();
    EXPECT_TRUE(c.sent.empty());
    clock.advanceSeconds(1);
    sup.aliveTimerTimer();
    ASSERT_EQ(c.sent.size(), 1u);
    // The ALIVE word padded to ten characters, then the listen port in five digits.
    EXPECT_EQ(c.sent[0], "ALIVE     04321");
    sup.aliveTimerTimer();
    EXPECT_EQ(c.sent.size(), 1u);
}

TEST_F(SupervisorTest, OutgoingMessagesLeaveInSlotOrder) {
    auto& c = connect();
    c.sent.clear();
    for (const char* m : {"PRTPCLOK  1", "PRTPCLOK  2", "PRINTERR  3"})
        EXPECT_TRUE(sup.putOutMessage(m));
    sup.outMsgTimerTimer();
    EXPECT_EQ(c.sent, (std::vector<std::string>{"PRTPCLOK  1", "PRTPCLOK  2", "PRINTERR  3"}));
    sup.outMsgTimerTimer();
    EXPECT_EQ(c.sent.size(), 3u);
    // After a flush all kOutSlots are free again, so exactly that many fit and the next is
    // refused.
    for (int i = 0; i < rr::net::Supervisor::kOutSlots; ++i)
        ASSERT_TRUE(sup.putOutMessage("x"));
    EXPECT_FALSE(sup.putOutMessage("one too many"));
}

TEST_F(SupervisorTest, ANewServerAddressMovesTheListOnItsDate) {
    // The setting is a date followed by a host; the list changes only once that date is reached.
    settings.put("instance-01", "newServerIP", "2026-12-16new.example");
    sup.ztconnect();
    // serverIndex is one-based: index n names list entry n-1, the host just tried.
    EXPECT_EQ(hosts.back(), sup.serverList()[static_cast<std::size_t>(sup.serverIndex() - 1)].host);
    EXPECT_NE(sup.serverList()[0].host, "new.example") << "dated tomorrow: nothing changes";

    settings.put("instance-01", "newServerIP", "2026-12-15new.example");
    sup.ztconnect();
    for (const auto& e : sup.serverList())
        EXPECT_EQ(e.host, "new.example");

    // Each connect-timer run counts as a failed attempt; after three, every entry holds firstHost
    // rather than the alternating hosts.
    for (int i = 0; i < 3; ++i)
        sup.connectTimerTimer();
    EXPECT_EQ(sup.connectAttempts(), 3);
    for (const auto& e : sup.serverList())
        EXPECT_EQ(e.host, "a.example") << "three failed attempts fall back";
}

TEST_F(SupervisorTest, ALossStartsTheConnectTimerWithTheNextEntry) {
    // The connected handler picks the next entry from the clock: moved so that it picks the last.
    const auto r = rr::millisSince1899(rr::toLocal(clock.now())) % 30;
    // Adding (29 - r + 30) % 30 ms makes the remainder 29, which selects entry 30: with r = 5 the
    // clock moves 24 ms, and with r = 29 it does not move.
    clock.advance(std::chrono::milliseconds((29 - r + 30) % 30));
    auto& c = connect();
    ASSERT_EQ(sup.serverIndex(), 30);
    sup.handleEvent(Event{rr::net::EvMainDisconnected, 10, c.generation(), {}});
    EXPECT_FALSE(sup.isOnline());
    // The loss wraps past entry 30 to entry 1, starts the 1500 ms connect timer and the restart
    // timer, and stops alive supervision.
    EXPECT_EQ(sup.serverIndex(), 1);
    EXPECT_TRUE(timers.isActive("connect"));
    EXPECT_EQ(timers.interval("connect"), 1500);
    EXPECT_FALSE(timers.isActive("alive"));
    EXPECT_TRUE(timers.isActive("restart"));
    EXPECT_EQ(host.downs, 1);
}

TEST_F(SupervisorTest, ALateEventOfAReplacedConnectionChangesNothing) {
    auto& first = connect();
    const int oldGen = first.generation();
    sup.ztconnect(); // replaces the first connection
    auto& second = *made.back();
    sup.handleEvent(Event{rr::net::EvMainConnected, 10, second.generation(), {}});
    // This event carries the first connection's generation, so it is ignored and the second
    // connection stays online.
    sup.handleEvent(Event{rr::net::EvMainDisconnected, 10, oldGen, {}});
    EXPECT_TRUE(sup.isOnline());
    EXPECT_EQ(sup.mainConnection(), &second);
}

TEST_F(SupervisorTest, ALossFoundBySendingBeforeItsEventArrivesIsStillHandled) {
    auto& c = connect();
    const int gen = c.generation();
    int& lost = host.downs;
    c.connected = false; // the thread has ended; its lost event is still queued
    // Sending finds the connection down and handles the loss at once, which starts a new
    // connection; the queued event then matches no current generation.
    sup.sendTcpData("PROFILE   GET");
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(sup.isOnline());
    ASSERT_EQ(made.size(), 2u);
    sup.handleEvent(Event{rr::net::EvMainDisconnected, 10, gen, {}});
    EXPECT_EQ(lost, 1) << "the late event changes nothing more";
}

// A reconnect while the print worker sends: its frames reach the new connection only once the
// connected handler has set up the connection's keys, and the greeting leads.
TEST_F(SupervisorTest, NothingIsSentOnANewConnectionBeforeItsKeysAreSetUp) {
    connect();
    sup.ztconnect(); // the next connection is up; its connected event is still on its way
    auto& next = *made.back();
    link.setCurrentKey("oldkey");
    const std::string acceptance = "ACPTPRTPCL00000000120000000003";
    // Sent from another thread and joined at once, so it is handled before the connected event;
    // this and the next send are dropped.
    std::thread([&] { sup.sendTcpData(acceptance); }).join();
    sup.sendTcpData("WRITELOG  x");
    EXPECT_TRUE(next.sent.empty());
    EXPECT_EQ(made.size(), 2u) << "dropped, as while down, but no new attempt: the connection is up";

    // Handling the connected event clears the link key and sends the greeting first; only sends
    // after that reach the connection.
    sup.handleEvent(Event{rr::net::EvMainConnected, 10, next.generation(), {}});
    ASSERT_EQ(next.sent.size(), 1u);
    EXPECT_EQ(next.sent[0].substr(0, 10), "INITC     ");
    EXPECT_EQ(link.currentKey(), "");
    std::thread([&] { sup.sendTcpData(acceptance); }).join();
    EXPECT_EQ(next.sent.back(), acceptance);
}

TEST_F(SupervisorTest, SendingWhileOfflineDropsTheMessageAndConnects) {
    sup.sendTcpData("WRITELOG  x");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->sent.empty());
}

TEST_F(SupervisorTest, KeysFromTheServer) {
    auto& c = connect();
    // "SETCKEY   " + the key masked with the transport mask.
    const std::string mask = "abc";
    const std::string key = "KEY";
    std::string masked;
    for (std::size_t i = 0; i < key.size(); ++i)
        masked.push_back(static_cast<char>(key[i] ^ mask[i % mask.size()]));
    auto& lamps = host.lamps;
    lamps.clear();
    const std::string body = "099SETCKEY   " + masked;
    // True marks the key as masked: it is unmasked, set on the connection and the link, and the
    // lamp turns green.
    sup.setCryptKey(rr::zeroPad(static_cast<std::int64_t>(body.size()), 6) + body, true, mask);
    EXPECT_EQ(c.key, "KEY");
    EXPECT_EQ(link.receivedKey(), "KEY");
    EXPECT_EQ(lamps, std::vector<rr::Color>{rr::kLampGreen});
    const std::string plain = "099SETNEWCKEYNEWKEY";
    // 3 code + 10 word + 6 key bytes = 19, and the key after the word is taken as it stands.
    sup.setCryptKey("000019" + plain, false, mask);
    EXPECT_EQ(c.key, "NEWKEY");
    EXPECT_EQ(lamps.size(), 1u) << "a plain key does not touch the lamp";
}

TEST_F(SupervisorTest, ThreadLivenessAndTooManyThreads) {
    connect();
    // The queue's live sign was set at construction on the same clock; 11 s later it is stale.
    clock.advanceSeconds(11);
    // 91 s without a TCP action is past the limit and causes a restart; the stale message-thread
    // sign is only logged.
    link.touchTcpAction(clock.now() - std::chrono::seconds(91));
    const auto& logged = host.threadErrors;
    sup.checkLastActionTimerTimer();
    EXPECT_EQ(restarts, std::vector<std::string>{"no live sign from TCPthread"});
    EXPECT_NE(std::find(logged.begin(), logged.end(), "no live sign from MSGthread"), logged.end());
    restarts.clear();
    // Six more thread-list entries push the count over the limit, which restarts with its own
    // reason.
    for (int i = 0; i < 6; ++i)
        link.addThread(std::to_string(i));
    sup.checkLastActionTimerTimer();
    EXPECT_EQ(restarts, std::vector<std::string>{"too many threads"});
}

TEST_F(SupervisorTest, ServerChangeAndRequestServerParameters) {
    auto& c = connect();
    // A five-digit port, then an address in IPv4-mapped IPv6 form whose mapping prefix is dropped;
    // the current connection is disconnected.
    sup.changeServer("12345::ffff:10.1.2.3");
    EXPECT_EQ(sup.explicitServer(), (rr::net::HostPort{"10.1.2.3", 12345}));
    EXPECT_FALSE(c.connected);
    // Body: 3 code + 10 word + "ON " 3 + port 5 + host 11 = 32, matching the header.
    sup.setRequestServer("000032099REQSERVER ON 12820req.example");
    EXPECT_EQ(sup.requestServer(), (rr::net::HostPort{"req.example", 12820}));
    // Setting a request server sets the check-update interval to 300 ms.
    EXPECT_EQ(timers.interval("checkUpdate"), 300);
    sup.checkUpdateRequestStep();
    ASSERT_NE(sup.requestConnection(), nullptr);
    sup.setRequestServer("000016099REQSERVER OFF");
    EXPECT_TRUE(sup.requestServer().empty());
    EXPECT_NE(sup.requestConnection(), nullptr) << "OFF leaves a running request connection alone";
}

} // namespace

// A client that is not online within five minutes of its start, or of a loss, restarts.
TEST_F(SupervisorTest, RestartTimerRunsUntilOnlineAndAgainAfterEachLoss) {
    const auto timerRestarts = [this] {
        return std::count(restarts.begin(), restarts.end(), "restart timer");
    };
    sup.start();
    EXPECT_EQ(timers.interval("restart"), 300000);
    // The interval is 300000 ms: nothing fires 299 s after start, and the 300th second gives one
    // restart.
    timers.advance(std::chrono::seconds(299));
    EXPECT_EQ(timerRestarts(), 0);
    timers.advance(std::chrono::seconds(1));
    EXPECT_EQ(timerRestarts(), 1);

    restarts.clear();
    auto& c = connect();
    // Going online stops the restart timer, and a loss starts it again with a fresh five minutes.
    EXPECT_FALSE(timers.isActive("restart"));
    sup.handleEvent(Event{rr::net::EvMainDisconnected, 10, c.generation(), {}});
    EXPECT_TRUE(timers.isActive("restart"));
    timers.advance(std::chrono::seconds(300));
    EXPECT_GE(timerRestarts(), 1);
}
