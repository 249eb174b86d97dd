#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/Text.h"
#include "common/Trace.h"
#include "net/Cipher.h"
#include "net/ConnectionLink.h"
#include "net/MessageQueue.h"
#include "net/TcpThread.h"
#include "support/FakeEventSink.h"

namespace rr::net {
namespace {

using namespace std::chrono_literals;
using rr::test::FakeEventSink;

constexpr auto kWait = 5000ms;

std::string serverFrame(int code, std::string_view word, std::string_view rest = "") {
    std::string body = zeroPad(code, 3) + padText(word, 10) + std::string(rest);
    return "0" + zeroPad(static_cast<std::int64_t>(body.size()), 5) + body;
}

std::string enciphered(std::string bytes, std::string_view key) {
    cryptBuffer(bytes, key);
    return bytes;
}

sockaddr_in loopback(const char* address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address, &a.sin_addr);
    return a;
}

// One end of a loopback TCP connection, as the test drives it.
class Peer {
public:
    Peer() = default;
    explicit Peer(int fd) : fd_(fd) {
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    Peer(Peer&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Peer& operator=(Peer&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~Peer() {
        if (fd_ >= 0) close(fd_);
    }
    // Connects from the given local address to 127.0.0.1:port.
    static Peer connectTo(int port, const char* from = "127.0.0.1") {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in local = loopback(from, 0);
        const sockaddr_in remote = loopback("127.0.0.1", port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
            close(fd);
            return Peer();
        }
        return Peer(fd);
    }
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    void send(std::string_view bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    // Separate segments: a short gap lets the other side read each piece on its own.
    void sendInPieces(std::string_view bytes, std::size_t piece) const {
        for (std::size_t i = 0; i < bytes.size(); i += piece) {
            send(bytes.substr(i, piece));
            std::this_thread::sleep_for(1ms);
        }
    }
    // Exactly n bytes, or nullopt when they do not come in time.
    std::optional<std::string> receive(std::size_t n, std::chrono::milliseconds timeout = kWait) const {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (out.size() < n) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char buf[4096];
            const ssize_t r = recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) return std::nullopt;
            out.append(buf, static_cast<std::size_t>(r));
        }
        return out;
    }
    // True when nothing has arrived (the sender's write has returned already).
    bool nothingPending() const {
        char c;
        return recv(fd_, &c, 1, MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    // True when the other side closes within the time-out.
    bool waitClosed(std::chrono::milliseconds timeout = kWait) const {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
        char c;
        return recv(fd_, &c, 1, 0) <= 0;
    }

private:
    int fd_ = -1;
};

// A server on 127.0.0.1 with a port chosen by the system.
class LoopbackServer {
public:
    // receiveBuffer > 0: the accepted connections get a receive buffer of about that size.
    explicit LoopbackServer(int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a = loopback("127.0.0.1", 0);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackServer() { close(fd_); }
    int port() const { return port_; }
    Peer accept(std::chrono::milliseconds timeout = kWait) const {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return Peer();
        return Peer(::accept(fd_, nullptr, nullptr));
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

class TcpThreadTest : public ::testing::Test {
protected:
    FakeEventSink sink;
    ConnectionLink link;
    TProcessMessagesThread queue{sink}; // its own thread posts every frame as it arrives
    LoopbackServer server;
    Peer peer;
    std::unique_ptr<TTCPThread> conn; // declared last: joined before the rest goes
    std::size_t framesSeen = 0;

    // Short waits: the first pass ends (and the connection counts as established) without a
    // second's wait, and a frame that stops in the middle is given up quickly.
    TcpThreadOptions options = [] {
        TcpThreadOptions o;
        o.firstTimeoutMs = 20;
        o.laterTimeoutMs = 200;
        o.stallTimeoutMs = 300;
        o.keyMask = "abcdefghijklm";
        return o;
    }();

    void open(ConnectionType type = ConnectionType::Main) {
        conn = std::make_unique<TTCPThread>("127.0.0.1", server.port(), type, queue, sink, link,
                                            SystemClock::instance(), options);
        peer = server.accept();
        ASSERT_TRUE(peer.valid());
        const int connected = type == ConnectionType::Main ? EvMainConnected : EvRequestConnected;
        ASSERT_TRUE(sink.waitForCode(connected));
    }

    // The next frame the queue hands to the main thread, taken and completed.
    std::optional<std::string> nextFrame() {
        if (!sink.waitForCount(EvProcessMessage, framesSeen + 1, kWait)) return std::nullopt;
        const Event e = sink.eventsWithCode(EvProcessMessage).at(framesSeen++);
        const int nr = static_cast<int>(e.arg1);
        std::string bytes = queue.takeMessage(nr);
        queue.markDone(nr);
        return bytes;
    }
    // The next n frames, sorted (the queue's priorities decide their order).
    std::vector<std::string> nextFrames(std::size_t n) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(nextFrame().value_or("<none>"));
        return sorted(std::move(out));
    }
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(TcpThreadTest, FrameArrivingInOneByteSegmentsIsAssembled) {
    open();
    const std::string frame = serverFrame(99, "RIRORIDI  ", "GETPAGE   00001 some page text");
    std::string wire = frame;
    wire[0] = '7'; // the lead byte's value is ignored
    peer.sendInPieces(wire, 1);

    EXPECT_EQ(nextFrame(), frame);
    EXPECT_EQ(conn->framesReceived(), 1);
    EXPECT_TRUE(conn->isConnected());
}

TEST_F(TcpThreadTest, GreetingLineAndWrongHeaderAreSkipped) {
    open();
    const std::string first = serverFrame(0, "INITC     ");
    const std::string second = serverFrame(99, "MESSAGES  ", "GETLIST   "); // same class: arrival order
    peer.send("020 zt archive server ready\r\n" + first + "0ab cd" + second);

    EXPECT_EQ(nextFrame(), first);
    EXPECT_EQ(nextFrame(), second);
    EXPECT_EQ(conn->framesReceived(), 3); // the wrong header counts, the greeting does not
}

TEST_F(TcpThreadTest, DisconnectFrameIsQueuedAndTakesTheConnectionDown) {
    open();
    const std::string frame = serverFrame(99, "DISCONNECT");
    peer.send(frame);

    EXPECT_EQ(nextFrame(), frame);
    ASSERT_TRUE(sink.waitForCode(EvMainDisconnected));
    EXPECT_FALSE(conn->isConnected());
    EXPECT_FALSE(conn->isRunning());
    EXPECT_TRUE(peer.waitClosed());
    conn.reset();
    EXPECT_EQ(sink.count(EvMainDisconnected), 1u);
    EXPECT_EQ(link.threadCount(), 0u);
}

TEST_F(TcpThreadTest, UnresolvableHostGivesOneDisconnectedEventAndNoConnectedEvent) {
    // A label longer than 63 characters is refused by the resolver itself: no query leaves the host.
    const std::string host = std::string(70, 'a') + ".invalid";
    conn = std::make_unique<TTCPThread>(host, 4711, ConnectionType::Main, queue, sink, link,
                                        SystemClock::instance(), options);
    ASSERT_TRUE(sink.waitForCode(EvMainDisconnected));
    conn->join();
    conn.reset();
    EXPECT_EQ(sink.count(EvMainDisconnected), 1u);
    EXPECT_EQ(sink.count(EvMainConnected), 0u);
    EXPECT_EQ(link.threadCount(), 0u);
}

TEST_F(TcpThreadTest, StopReportsTheLossOnceAndClosesTheConnection) {
    open();
    const auto threads = link.threads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0].substr(0, 8), padText(std::to_string(conn->threadId()), 8));
    EXPECT_EQ(threads[0].substr(8, 26), " thread process TCP (main,");
    EXPECT_NE(conn->localListenPort(), 0);
    EXPECT_EQ(link.listenPort.load(), conn->localListenPort());

    conn->stop();
    EXPECT_TRUE(peer.waitClosed());
    conn.reset();
    EXPECT_EQ(sink.count(EvMainDisconnected), 1u);
    EXPECT_EQ(link.threadCount(), 0u);
}

TEST_F(TcpThreadTest, SendDataWritesTheExactFrameAndRecordsTheCommand) {
    open();
    struct Case {
        std::string text;
        std::string lastCommand;
    };
    const Case cases[] = {
        {"ALIVE     12345", "ALIVE"},
        {"RIRORIDI  GETREPLIST" + std::string(40, 'x'), "RIRORIDI"},
        {"LOGOFF  ", ""}, // nine characters or fewer record no command
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        link.setLastCommand("before");
        conn->sendData(c.text);
        EXPECT_EQ(peer.receive(6 + c.text.size()),
                  zeroPad(static_cast<std::int64_t>(c.text.size()), 6) + c.text);
        EXPECT_EQ(link.lastCommand(), c.lastCommand);
    }
    EXPECT_TRUE(peer.nothingPending());
    EXPECT_EQ(link.trafficColor.load(), rgb(255, 255, 255));
    EXPECT_TRUE(
        sink.waitFor([](const Event& e) { return e.code == EvTrafficColor && e.arg1 == rgb(0, 0, 255); }));
}

TEST_F(TcpThreadTest, LoginRequestsLeaveOnlyTheirCommandWordInTheTrace) {
    open();
    conn->sendData("LOGIN     -V2USER1                           Secret-Pw-1234");
    conn->sendData("AUTOLOGIN TOKEN-123456");
    ASSERT_TRUE(peer.receive(6 + 58 + 6 + 22));
    bool sawLogin = false;
    for (const auto& line : traceRing().traceLines()) {
        EXPECT_EQ(line.find("Secret-Pw"), std::string::npos) << line;
        EXPECT_EQ(line.find("TOKEN-123"), std::string::npos) << line;
        sawLogin = sawLogin || line.find("senddata: LOGIN") != std::string::npos;
    }
    EXPECT_TRUE(sawLogin);
}

TEST_F(TcpThreadTest, KeyedConnectionDeciphersFramesAndEnciphersRequests) {
    open();
    const std::string key = std::string("k\0y", 3); // a key byte 0 leaves its positions unchanged
    conn->setCkey(key);
    EXPECT_EQ(link.currentKey(), key);

    const std::string frame = serverFrame(99, "GETALIVE  ");
    peer.send(enciphered(frame, key));
    EXPECT_EQ(nextFrame(), frame);

    const std::string text = "ALIVE     54321";
    conn->sendData(text);
    const auto wire = peer.receive(6 + text.size());
    ASSERT_TRUE(wire);
    EXPECT_EQ(enciphered(*wire, key), "000015" + text);
    EXPECT_EQ(link.currentKey(), key);
}

TEST_F(TcpThreadTest, KeyChangedBehindTheConnectionsBackAsksForARestart) {
    open();
    std::vector<std::string> lines;
    conn->setExceptLog([&](std::string l) { lines.push_back(std::move(l)); });
    conn->setCkey("threadkey");
    link.setCurrentKey("otherkey");
    link.setReceivedKey("otherkey");

    conn->sendData("GETALIVE  ");

    const auto restart = sink.waitForCode(EvRestartRequest);
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->text, "from TCP thread");
    const std::string stars(48, '*');
    EXPECT_EQ(lines,
              (std::vector<std::string>{stars, "*** main", "*** GETALIVE  ", "*** ckey changed!", stars}));
    EXPECT_EQ(link.receivedKey(), "");
    EXPECT_FALSE(conn->hasKey());
    // The message itself still goes out, with the key it was meant for.
    const auto wire = peer.receive(16);
    ASSERT_TRUE(wire);
    EXPECT_EQ(enciphered(*wire, "threadkey"), "000010GETALIVE  ");
    EXPECT_EQ(link.currentKey(), "threadkey");
}

TEST_F(TcpThreadTest, BodiesUpToTheBufferAreReceivedLongerOnesAreReportedAndSkipped) {
    open();
    const std::string largest = "063995" + std::string(63995, 'p');
    std::string tooLong = "070000" + std::string(70000, 'q');
    const std::string after = serverFrame(99, "MESSAGES  "); // same class as the page: arrival order
    peer.send(largest + tooLong + after);

    const auto first = nextFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), largest.size());
    EXPECT_TRUE(*first == largest);
    const std::string report = "WRITELOG  ERROR: too much data received (70000 /  70000)";
    EXPECT_EQ(peer.receive(6 + report.size()), zeroPad(static_cast<std::int64_t>(report.size()), 6) + report);
    EXPECT_EQ(nextFrame(), after); // the stream stayed in step
    EXPECT_TRUE(conn->isConnected());
}

TEST_F(TcpThreadTest, InboundConnectionsFromTheServerAreReadAndNeverEndTheConnection) {
    open();
    std::vector<std::string> logLines;
    std::mutex logMutex;
    conn->setLogLine([&](std::string l) {
        std::lock_guard g(logMutex);
        logLines.push_back(std::move(l));
    });
    {
        Peer inbound = Peer::connectTo(conn->localListenPort());
        ASSERT_TRUE(inbound.valid());
        const std::string pushed = serverFrame(99, "GETCLNINFO");
        inbound.send(pushed);
        EXPECT_EQ(nextFrame(), pushed);
    } // the inbound side closes

    // Another machine may not connect: closed at once, nothing read.
    Peer stranger = Peer::connectTo(conn->localListenPort(), "127.0.0.2");
    ASSERT_TRUE(stranger.valid());
    stranger.send(serverFrame(99, "KILLCLIENT"));
    EXPECT_TRUE(stranger.waitClosed());

    const std::string frame = serverFrame(99, "ALIVE     ");
    peer.send(frame);
    EXPECT_EQ(nextFrame(), frame);
    EXPECT_TRUE(conn->isConnected());
    EXPECT_EQ(sink.count(EvMainDisconnected), 0u);
    std::lock_guard g(logMutex);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("127.0.0.2"), std::string::npos);
}

TEST_F(TcpThreadTest, RequestConnectionWritesNothingAndTakesTheReceivedKey) {
    open(ConnectionType::Request);
    EXPECT_EQ(link.threads().at(0).substr(8, 25), " thread process TCP (req,");

    conn->sendData("ALIVE     00000");
    EXPECT_TRUE(peer.nothingPending());
    EXPECT_TRUE(
        sink.waitFor([](const Event& e) { return e.code == EvTrafficColor && e.arg1 == rgb(0, 0, 255); }));
    EXPECT_EQ(link.trafficColor.load(), rgb(255, 255, 255));
    EXPECT_EQ(link.lastCommand(), "");

    link.setReceivedKey("reqkey");
    const std::string frame = serverFrame(99, "CHKUPDATE2", "V1");
    peer.send(enciphered(frame, "reqkey"));
    EXPECT_EQ(nextFrame(), frame);

    conn.reset();
    EXPECT_EQ(sink.count(EvRequestDisconnected), 1u);
    EXPECT_EQ(sink.count(EvMainDisconnected), 0u);
}

// The server changes the key and sends the next frame at once, in the same segment, enciphered
// with the new key: that frame is read with the new key, before any other thread has seen the
// key frame.
TEST_F(TcpThreadTest, FrameRightBehindAKeyFrameIsReadWithTheNewKey) {
    struct KeyCase {
        const char* word;
        std::string material; // what the key frame carries
    };
    const std::string key = "new-key-1";
    std::string masked = key;
    for (std::size_t i = 0; i < masked.size(); ++i)
        masked[i] = static_cast<char>(masked[i] ^ options.keyMask[i % options.keyMask.size()]);
    const KeyCase cases[] = {{"SETNEWCKEY", key}, {"SETCKEY   ", masked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        open();
        const std::string oldKey = "old";
        conn->setCkey(oldKey);
        const std::string keyFrame = serverFrame(99, c.word, c.material);
        const std::string next = serverFrame(99, "GETALIVE  ");
        peer.send(enciphered(keyFrame, oldKey) + enciphered(next, key));

        // The queue hands "GETALIVE  " out first (it overtakes "SETNEWCKEY"): had the key waited
        // for the key frame's dispatch, it would have come too late either way.
        EXPECT_EQ(nextFrames(2), sorted({keyFrame, next}));
        EXPECT_EQ(link.currentKey(), key);
        EXPECT_EQ(link.receivedKey(), ""); // the user-interface thread sets it when it dispatches the frame
        conn.reset();
        peer = Peer();
        sink.clear();
        framesSeen = 0;
    }
}

TEST_F(TcpThreadTest, DispatchOfAKeyFrameAlreadyInstalledChangesNothing) {
    open();
    std::vector<std::string> exceptLines;
    conn->setExceptLog([&](std::string l) { exceptLines.push_back(std::move(l)); });
    // Two key changes in one segment; the user-interface thread dispatches both frames later.
    peer.send(serverFrame(99, "SETNEWCKEY", "k1") + enciphered(serverFrame(99, "SETNEWCKEY", "k2"), "k1") +
              enciphered(serverFrame(99, "GETALIVE  "), "k2"));
    EXPECT_EQ(nextFrames(3), sorted({serverFrame(99, "SETNEWCKEY", "k1"), serverFrame(99, "SETNEWCKEY", "k2"),
                                     serverFrame(99, "GETALIVE  ")}));

    conn->setCkey("k1"); // the first frame's dispatch: k2 stays in force
    EXPECT_EQ(link.currentKey(), "k2");
    conn->setCkey("k2");
    conn->sendData("ALIVE     00000");
    EXPECT_EQ(enciphered(peer.receive(21).value_or(""), "k2"), "000015ALIVE     00000");
    EXPECT_TRUE(exceptLines.empty()); // no "ckey changed"
    EXPECT_EQ(sink.count(EvRestartRequest), 0u);

    conn->setCkey("k3"); // a key nobody read from a frame is installed as always
    EXPECT_EQ(link.currentKey(), "k3");
    EXPECT_TRUE(conn->hasKey());
}

// A key frame of the connection before, dispatched only after the next connection got its own
// key (the message table was full of a burst): the key is not the new server's, and installed it
// would encipher every frame after it with a key that server never gave. It is ignored; the new
// connection's own key frame is taken.
TEST_F(TcpThreadTest, AKeyFrameOfAReplacedConnectionDispatchedLateIsIgnored) {
    open();
    peer.send(serverFrame(99, "SETNEWCKEY", "old-key"));
    ASSERT_TRUE(nextFrame());
    auto next = std::make_unique<TTCPThread>("127.0.0.1", server.port(), ConnectionType::Main, queue, sink,
                                             link, SystemClock::instance(), options);
    const Peer nextPeer = server.accept();
    ASSERT_TRUE(nextPeer.valid());
    ASSERT_TRUE(sink.waitForCount(EvMainConnected, 2));
    nextPeer.send(serverFrame(99, "SETNEWCKEY", "new-key"));
    ASSERT_TRUE(nextFrame());

    EXPECT_FALSE(next->keyFrameDispatched("old-key")); // the late dispatch of the first frame
    EXPECT_TRUE(next->keyFrameDispatched("new-key"));
    EXPECT_EQ(link.currentKey(), "new-key");
    next->sendData("PRTPCLOK  20000000001");
    EXPECT_EQ(enciphered(nextPeer.receive(6 + 21).value_or(""), "new-key"), "000021PRTPCLOK  20000000001");
    // Its own key frame is taken even after a key set in between (the connected handler's blank key).
    next->setCkey({});
    EXPECT_TRUE(next->keyFrameDispatched("new-key"));
    EXPECT_EQ(link.currentKey(), "new-key");
    next.reset();
}

// A server that stops in the middle of a frame (20 of 500 body bytes, then silence): the frame is
// dropped and the connection counted as lost once the missing bytes have not come in time.
TEST_F(TcpThreadTest, FrameStoppingInTheMiddleIsDroppedAndTheConnectionLost) {
    open();
    std::vector<std::string> logLines;
    std::mutex logMutex;
    conn->setLogLine([&](std::string l) {
        std::lock_guard g(logMutex);
        logLines.push_back(std::move(l));
    });
    const std::string frame = serverFrame(99, "RIRORIDI  ", "GETPAGE   " + std::string(477, 'x'));
    ASSERT_EQ(frame.size(), 6u + 500u);
    peer.send(frame.substr(0, 26));

    ASSERT_TRUE(sink.waitForCode(EvMainDisconnected));
    EXPECT_FALSE(conn->isConnected());
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_EQ(sink.count(EvProcessMessage), 0u);
    std::lock_guard g(logMutex);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("26 bytes of a frame of 506 bytes"), std::string::npos) << logLines.back();
}

// Bytes that keep coming, however slowly, are not a stall.
TEST_F(TcpThreadTest, SlowFrameWithinTheWaitArrivesWhole) {
    open();
    const std::string frame = serverFrame(99, "MESSAGES  ", std::string(40, 'm'));
    for (std::size_t i = 0; i < frame.size(); i += 10) {
        peer.send(frame.substr(i, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(options.stallTimeoutMs / 3));
    }
    EXPECT_EQ(nextFrame(), frame);
    EXPECT_TRUE(conn->isConnected());
}

// An orderly end by the server is a lost connection at once, also in the middle of a frame.
TEST_F(TcpThreadTest, ServerClosingInOrderIsReportedAtOnce) {
    for (const std::string& before : {std::string(), serverFrame(99, "GETALIVE  ").substr(0, 9)}) {
        SCOPED_TRACE(before);
        options.stallTimeoutMs = 60000; // no stall can explain the loss
        options.laterTimeoutMs = 60000;
        open();
        if (!before.empty()) peer.send(before);
        ::shutdown(peer.fd(), SHUT_WR);
        ASSERT_TRUE(sink.waitForCode(EvMainDisconnected));
        EXPECT_FALSE(conn->isConnected());
        EXPECT_FALSE(conn->isRunning());
        conn.reset();
        EXPECT_EQ(sink.count(EvMainDisconnected), 1u);
        sink.clear();
        framesSeen = 0;
    }
}

// A send on the connection before (on the print worker's thread) that ends after the next
// connection was created: it neither leaves its key as currentKey nor is checked against the new
// connection's keys, so the new connection's first frame does not find "ckey changed".
TEST_F(TcpThreadTest, ALateSendOnAReplacedConnectionLeavesTheNewConnectionsKeysAlone) {
    open();
    conn->setCkey("oldkey");
    auto next = std::make_unique<TTCPThread>("127.0.0.1", server.port(), ConnectionType::Main, queue, sink,
                                             link, SystemClock::instance(), options);
    const Peer nextPeer = server.accept();
    ASSERT_TRUE(nextPeer.valid());
    ASSERT_TRUE(sink.waitForCount(EvMainConnected, 2));
    EXPECT_EQ(link.currentKey(), "");

    conn->sendData("PRTPCLOK  20000000001");
    ASSERT_TRUE(peer.receive(6 + 21));
    EXPECT_EQ(link.currentKey(), "");
    std::vector<std::string> lines;
    next->setExceptLog([&](std::string l) { lines.push_back(std::move(l)); });
    next->sendData("ALIVE     00000");
    EXPECT_EQ(nextPeer.receive(6 + 15), "000015ALIVE     00000");
    EXPECT_EQ(sink.count(EvRestartRequest), 0u);
    EXPECT_TRUE(lines.empty());
    // The new connection's own keys work as ever.
    next->setCkey("newkey");
    EXPECT_EQ(link.currentKey(), "newkey");
    conn->sendData("GETALIVE  ");
    EXPECT_EQ(link.currentKey(), "newkey");
    next.reset();
}

// The client's own end of its connection to the given server port, found among this process's
// sockets (the connection thread keeps its socket to itself).
int clientSocketTo(int serverPort) {
    int found = -1;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (dirent* e = readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        if (fd <= 2 || fd == dirfd(dir)) continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == serverPort)
            found = fd;
    }
    closedir(dir);
    return found;
}

bool traceHas(std::string_view text) {
    for (const auto& line : traceRing().traceLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A sender that waits for the send lock while the connection is taken down (the print worker's
// report behind a keep-alive answer, and the server cuts the connection): it finds the connection
// down and its message is dropped, as every message is while the connection is down. Checked
// against the key the loss had blanked meanwhile, it used to find "ckey changed" and restart the
// client.
TEST_F(TcpThreadTest, ASendWaitingForTheLockWhileTheConnectionGoesDownIsDroppedWithoutARestart) {
    LoopbackServer deaf(4096);
    options.sendTimeoutMs = 60000; // the first send waits in its write until the loss frees it
    conn = std::make_unique<TTCPThread>("127.0.0.1", deaf.port(), ConnectionType::Main, queue, sink, link,
                                        SystemClock::instance(), options);
    const Peer reader = deaf.accept();
    ASSERT_TRUE(reader.valid());
    ASSERT_TRUE(sink.waitForCode(EvMainConnected));
    // Small buffers on both sides: a frame of 60 000 bytes cannot be written whole while the
    // server reads nothing.
    const int client = clientSocketTo(deaf.port());
    ASSERT_GE(client, 0);
    const int small = 4096;
    ASSERT_EQ(setsockopt(client, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    std::mutex linesMutex;
    std::vector<std::string> lines;
    conn->setExceptLog([&](std::string l) {
        std::lock_guard g(linesMutex);
        lines.push_back(std::move(l));
    });
    conn->setCkey("sessionkey");

    // The first sender holds the send lock, stuck in its write: its first bytes have arrived.
    std::thread first([this] { conn->sendData("WRITELOG  " + std::string(60000, 'x')); });
    pollfd p{reader.fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, static_cast<int>(kWait.count())), 1);
    // The second one has passed the check of the running connection and waits for the lock (its
    // trace line is a new entry of the emptied ring, not a repeat of the first sender's).
    traceRing().clear();
    const std::string report = "WRITELOGX DN      used ControlBlocks:|49 / 50";
    std::thread second([&] { conn->sendData(report); });
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (!traceHas("senddata: " + report) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(traceHas("senddata: " + report));

    conn->disconnect(); // as a new connect attempt takes the old connection down
    first.join();
    second.join();

    EXPECT_EQ(sink.count(EvRestartRequest), 0u);
    std::lock_guard g(linesMutex);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(conn->hasKey());
}

// A server that reads nothing: once the buffers are full, a send waits for its time limit and
// the connection counts as lost; the sender is free again.
TEST_F(TcpThreadTest, AFrameThatCannotBeWrittenInTimeLosesTheConnection) {
    LoopbackServer deaf(4096);
    options.sendTimeoutMs = 300;
    conn = std::make_unique<TTCPThread>("127.0.0.1", deaf.port(), ConnectionType::Main, queue, sink, link,
                                        SystemClock::instance(), options);
    const Peer reader = deaf.accept();
    ASSERT_TRUE(reader.valid());
    ASSERT_TRUE(sink.waitForCode(EvMainConnected));
    std::mutex logMutex;
    std::vector<std::string> logLines;
    conn->setLogLine([&](std::string l) {
        std::lock_guard g(logMutex);
        logLines.push_back(std::move(l));
    });
    std::thread sender([this] {
        const std::string text = "WRITELOG  " + std::string(60000, 'x');
        for (int i = 0; i < 2000 && conn->isConnected(); ++i)
            conn->sendData(text);
    });
    const bool lost = sink.waitForCode(EvMainDisconnected).has_value();
    conn->stop(); // frees a send that waits without a limit
    sender.join();
    EXPECT_TRUE(lost);
    EXPECT_FALSE(conn->isConnected());
    std::lock_guard g(logMutex);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("written within 300 ms: connection counted as lost"), std::string::npos)
        << logLines.back();
}

} // namespace
} // namespace rr::net
