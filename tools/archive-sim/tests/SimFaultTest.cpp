// Each fault mode once: what the client sees on the wire when the server misbehaves on purpose.
#include <gtest/gtest.h>

#include "SimFixture.h"

namespace rr::sim::test {
namespace {

using SimFaultTest = SimTest;

// A segment size of 1 makes the server write every byte in its own send call, so the client must
// put frames back together.
TEST_F(SimFaultTest, SplitFramesArriveWholeOneByteAtATime) {
    SimFaults f;
    f.segmentSize = 1;
    sim->setDefaultFaults(f);
    RawClient c(sim->port());
    EXPECT_EQ(c.readGreetingLine(), kGreeting);
    c.send(initc());
    EXPECT_EQ(c.frame().frame, "000013000INITC     ");
    const auto k = c.frame();
    // The key comes masked after the 10-character code and ciphers every frame that follows.
    c.setKey(unmask(k.text().substr(10), kDefaultKeyMask));
    c.send("CHECK     TEXTDATE  ");
    EXPECT_EQ(c.frame().text(), "CHECK     TEXTDATE  2024-05-02");

    // One send call per byte: greeting line, three frames.
    std::size_t bytes = 0;
    for (const auto& fr : sim->frames())
        if (fr.direction == SimDirection::Sent) bytes += fr.bytes.size();
    // Counts the bytes of the greeting line and the three frames sent, which must equal the write
    // calls of connection 1.
    EXPECT_EQ(bytes, kGreeting.size() + 19 + 35 + 39);
    EXPECT_EQ(sim->connection(1)->writeCalls, bytes);
}

TEST_F(SimFaultTest, DelayedFramesKeepTheirOrder) {
    RawClient c(sim->port());
    c.handshake();
    // Faults are set per connection id, so connection 1 has to exist first.
    ASSERT_TRUE(sim->waitForConnections(1, kWait));
    SimFaults f;
    f.sendDelay = std::chrono::milliseconds(30);
    ASSERT_TRUE(sim->setFaults(1, f));
    c.send("GETVALUES ");
    // Despite the 30 ms delay on each frame, the three values frames arrive in the order they were
    // sent.
    EXPECT_EQ(at(c.frame().text(), 11, 10), "CONFIG    ");
    EXPECT_EQ(at(c.frame().text(), 21, 10), "ALIVETIME ");
    EXPECT_EQ(at(c.frame().text(), 21, 10), "WAITPRTQUG");
}

TEST_F(SimFaultTest, GarbageHeaderIsDroppedAndTheNextFrameReadsNormally) {
    RawClient c(sim->port());
    c.handshake();
    // The garbage header goes out before GETALIVE. The client reports WrongData and then reads the
    // following frame normally.
    ASSERT_TRUE(sim->sendGarbageHeader(1));
    ASSERT_TRUE(sim->sendGetAlive(1));
    const auto garbage = c.read();
    EXPECT_EQ(garbage.kind, RawClient::Kind::WrongData);
    EXPECT_EQ(garbage.frame, "0GARBG"); // as the client deciphers it
    EXPECT_EQ(c.frame().frame, "000013099GETALIVE  ");
}

TEST_F(SimFaultTest, CloseInTheMiddleOfAFrame) {
    RawClient c(sim->port());
    c.handshake();
    // The 13 announced bytes are the code 099 plus a 10-character text; only 5 of them, "099GE",
    // are sent before the close.
    ASSERT_TRUE(sim->closeInFrame(1, 99, "GETALIVE  ", 5));
    const auto r = c.read();
    EXPECT_EQ(r.kind, RawClient::Kind::End);
    EXPECT_EQ(r.frame, "000013099GE"); // header announces 13 bytes, 5 arrive
    EXPECT_TRUE(c.atEnd());
}

TEST_F(SimFaultTest, KeepAlivesCanGoUnanswered) {
    RawClient c(sim->port());
    c.handshake();
    SimFaults f;
    f.ignoreKeepAlive = true;
    ASSERT_TRUE(sim->setFaults(1, f));
    // The ignored keep-alive goes first, so the first answer the client sees has to be CHECK's.
    c.send("ALIVE     01234");
    c.send("CHECK     TEXTDATE  ");
    // Requests are answered in order: had the keep-alive been answered, its answer came first.
    EXPECT_EQ(at(c.frame().text(), 1, 10), "CHECK     ");
    EXPECT_TRUE(sim->waitForReceived("ALIVE", kWait).has_value());
}

TEST_F(SimFaultTest, RefusedConnectionsAreClosedRightAfterAccept) {
    // A refused connection is accepted and closed at once: it is counted, but never listed among
    // the connections.
    sim->setRefuseConnections(true);
    {
        RawClient c(sim->port());
        EXPECT_TRUE(c.atEnd());
    }
    EXPECT_EQ(sim->refusedCount(), 1u);
    EXPECT_TRUE(sim->connections().empty());
    sim->setRefuseConnections(false);
    RawClient c(sim->port());
    EXPECT_EQ(c.readGreetingLine(), kGreeting);
}

TEST_F(SimFaultTest, ServerDisconnectAndKillClient) {
    RawClient c(sim->port());
    c.handshake();
    ASSERT_TRUE(sim->sendKillClient(1));
    EXPECT_EQ(c.frame().frame, "000013099KILLCLIENT");
    ASSERT_TRUE(sim->sendDisconnect(1));
    EXPECT_EQ(c.frame().frame, "000013099DISCONNECT");
    EXPECT_TRUE(c.atEnd());
    // Every send helper returns false for an id with no connection.
    EXPECT_FALSE(sim->sendGetAlive(99)); // no such connection
}

TEST_F(SimFaultTest, NewKeyGoesOutWithTheOldOneAndIsUsedAfterIt) {
    RawClient c(sim->port());
    c.handshake();
    // Built with an explicit length so the NUL byte stays inside the key.
    const std::string next = std::string("N\0W-K\xFF", 6);
    // With true the key goes masked in SETCKEY, and with false it goes plain in SETNEWCKEY. Either
    // frame is still ciphered with the old key, so the client switches only after reading it.
    ASSERT_TRUE(sim->sendKey(1, next, true));
    const auto masked = c.frame(); // deciphered with the first key
    EXPECT_EQ(at(masked.text(), 1, 10), "SETCKEY   ");
    EXPECT_EQ(unmask(masked.text().substr(10), kDefaultKeyMask), next);
    c.setKey(next);

    ASSERT_TRUE(sim->sendKey(1, "PLAINKEY", false));
    const auto plain = c.frame();
    EXPECT_EQ(plain.text(), "SETNEWCKEYPLAINKEY");
    c.setKey("PLAINKEY");
    c.send("CHECK     TEXTDATE  ");
    EXPECT_EQ(c.frame().text(), "CHECK     TEXTDATE  2024-05-02");
    EXPECT_EQ(sim->connectionKey(1), "PLAINKEY");
}

TEST_F(SimFaultTest, GetAliveIsAnsweredWithTheClientsKeepAlive) {
    RawClient c(sim->port());
    c.handshake();
    // Starting at the current frame count keeps waitForReceived from matching an earlier ALIVE.
    const std::size_t from = sim->frameCount();
    ASSERT_TRUE(sim->sendGetAlive(1));
    EXPECT_EQ(c.frame().text(), "GETALIVE  ");
    c.send("ALIVE     00000");
    const auto got = sim->waitForReceived("ALIVE", kWait, 1, from);
    ASSERT_TRUE(got.has_value());
    // Received frames are recorded deciphered: 6 length digits (15), then the 15 text characters.
    EXPECT_EQ(got->bytes, "000015ALIVE     00000");
    EXPECT_EQ(at(c.frame().text(), 1, 10), "ALIVE     ");
}

} // namespace
} // namespace rr::sim::test

namespace rr::sim::test {

// The client never sends again after the close, yet the server must still mark connection 1 closed
// within 10 seconds.
TEST_F(SimFaultTest, AClosedConnectionEndsEvenWhenTheClientStaysSilent) {
    RawClient c(sim->port());
    c.handshake();
    ASSERT_TRUE(sim->closeConnection(1));
    EXPECT_TRUE(sim->waitForClosed(1, std::chrono::seconds(10)));
}

} // namespace rr::sim::test

namespace rr::sim::test {
namespace {

TEST_F(SimFaultTest, StallInTheMiddleOfAFrameKeepsTheConnectionOpen) {
    RawClient c(sim->port());
    c.handshake();
    // 20 characters of code and command plus 477 x's make 497, and with "099" that is the 500 the
    // header announces.
    const std::string page = "RIRORIDI  GETPAGE   " + std::string(477, 'x');
    ASSERT_TRUE(sim->stallInFrame(1, 99, page, 20));
    // 26 bytes are the 6 length digits plus the 20 body bytes that arrive; cryptBuffer deciphers
    // them in place with the client's key.
    const std::string bytes = c.readBytes(26);
    std::string plain = bytes;
    net::cryptBuffer(plain, c.key());
    EXPECT_EQ(plain.substr(0, 9), "000500099"); // the header announces 500 body bytes; 20 came
    EXPECT_TRUE(sim->connection(1)->open);
}

TEST_F(SimFaultTest, KeyFrameAndTheNextFrameLeaveInOneWrite) {
    RawClient c(sim->port());
    c.handshake();
    const std::size_t before = sim->connection(1)->writeCalls;
    // The key frame and GETALIVE leave in one write call, but GETALIVE is ciphered with the new
    // key, so the client switches keys between the two reads.
    ASSERT_TRUE(sim->sendKeyWithFrame(1, "fresh-key", false, 99, "GETALIVE  "));
    EXPECT_EQ(c.frame().text(), "SETNEWCKEYfresh-key");
    c.setKey("fresh-key");
    EXPECT_EQ(c.frame().text(), "GETALIVE  ");
    EXPECT_EQ(sim->connection(1)->writeCalls, before + 1);
    EXPECT_EQ(sim->connectionKey(1), "fresh-key");
}

TEST_F(SimFaultTest, TextFileTransferCarriesTheNameAsGiven) {
    RawClient c(sim->port());
    c.handshake();
    // The name keeps its NUL byte and path parts, and the start frame carries it blank-padded to
    // 99 characters.
    const std::string name("lang\0../../x", 12);
    // The start frame gives the size as 8 digits (00000006). With a chunk size of 4, "abcdef" goes
    // out as "abcd" and "ef" under N, then an empty E.
    ASSERT_TRUE(sim->sendTextFile(1, name, "abcdef", 4));
    const auto start = c.frame().text();
    EXPECT_EQ(start.substr(0, 19), "GETTXTFILES00000006");
    EXPECT_EQ(start.substr(19), name + std::string(99 - name.size(), ' '));
    EXPECT_EQ(c.frame().text(), "GETTXTFILENabcd");
    EXPECT_EQ(c.frame().text(), "GETTXTFILENef");
    EXPECT_EQ(c.frame().text(), "GETTXTFILEE");
}

} // namespace
} // namespace rr::sim::test
