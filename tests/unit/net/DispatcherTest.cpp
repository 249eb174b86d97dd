/*
 * Checks how Dispatcher routes each server frame by reply code and words to registered handlers.
 * The fixture registers OK handlers for LOGIN and AUTOLOGIN and an error handler for LOGIN, and
 * its Links let a test decide whether the connection is up and count disconnects and log lines.
 * Frames go in through processFrame, or are put into the TProcessMessagesThread queue and passed
 * to processNormalMessage by record number. The tests cover the limit on error replies in a row,
 * routing, duplicate registration, the largest frame and the record after a handler throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "net/Dispatcher.h"
#include "support/FakeClock.h"
#include "support/FakeEventSink.h"
#include "support/WireFrames.h"

using rr::test::cmd;
using rr::test::serverFrame;

namespace {

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        // The code is put before the text so a test sees which code a reply came with.
        d.registerOkReply("LOGIN", [this](int code, std::string_view t) {
            oks.emplace_back(std::to_string(code) + std::string(t));
        });
        d.registerOkReply("AUTOLOGIN", [this](int code, std::string_view t) {
            oks.emplace_back(std::to_string(code) + std::string(t));
        });
        d.registerErrorReply("LOGIN", [this](int, std::string_view t) { refusals.emplace_back(t); });
    }

    void feed(const std::string& frame) { d.processFrame(frame); }

    rr::test::FakeClock clock;
    rr::test::FakeEventSink sink;
    rr::net::TProcessMessagesThread queue{sink, false, nullptr, clock};
    rr::net::ConnectionLink link;
    rr::net::Liveness liveness{clock.now()};
    // Read by the first link whenever the dispatcher asks whether the connection is up.
    bool connected = true;
    int disconnects = 0;
    std::vector<std::string> oks, refusals, logLines;
    rr::net::Dispatcher d{queue, link, liveness,
                          rr::net::Dispatcher::Links{[this] { return connected; }, [this] { ++disconnects; },
                                                     [this](const std::string& l) { logLines.push_back(l); }},
                          clock};
};

TEST_F(DispatcherTest, MoreThanTwentyErrorRepliesInARowTakeTheConnectionDown) {
    for (int i = 0; i < 20; ++i)
        feed(serverFrame(101, cmd("GETREPLIST", "001no such folder")));
    EXPECT_EQ(disconnects, 0);
    // Twenty error replies in a row are tolerated; the 21st calls the disconnect link once and
    // writes one log line.
    feed(serverFrame(101, cmd("GETREPLIST", "001no such folder")));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(DispatcherTest, AnOkReplyOrCommandResetsTheErrorCount) {
    for (int i = 0; i < 20; ++i)
        feed(serverFrame(150, cmd("X")));
    // Code 150 counts as an error reply here; the code-0 INITC between the two runs of twenty sets
    // the count back, so no run reaches 21.
    feed(serverFrame(0, cmd("INITC")));
    for (int i = 0; i < 20; ++i)
        feed(serverFrame(150, cmd("X")));
    EXPECT_EQ(disconnects, 0);
    // A code-99 command resets the count as well.
    feed(serverFrame(99, cmd("CLEARPTQUE")));
    EXPECT_EQ(d.errorReplyCount(), 0);
}

TEST_F(DispatcherTest, RepliesReachTheHandlerOfTheWordTheyRepeat) {
    // Code 3 with AUTOLOGIN: an automatic login was accepted even though the last request sent
    // was a keep-alive; an "AUTOLOGIN" reply with its word cut short still counts as one.
    link.setLastCommand("ALIVE");
    // The reply is routed by the word it repeats, not by the last command sent.
    feed(serverFrame(3, cmd("AUTOLOGIN", "DEMO")));
    feed(serverFrame(3, "AUTOLOGINXDEMO"));
    ASSERT_EQ(oks.size(), 2u);
    EXPECT_EQ(oks[0].substr(0, 15), "3AUTOLOGIN DEMO");
    EXPECT_EQ(oks[1], "3AUTOLOGINXDEMO");

    feed(serverFrame(0, cmd("INITC")));
    EXPECT_EQ(oks.size(), 2u) << "an OK reply to the greeting is not a login";

    // The error handler gets the text from the word on, and the link's last command is cleared.
    feed(serverFrame(120, cmd("LOGIN", "017wrong password")));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "LOGIN     017wrong password");
    EXPECT_EQ(link.lastCommand(), "");
}

TEST_F(DispatcherTest, AnswersAndCommandsReachTheirHandlers) {
    std::string list, file, master, anyCheck;
    int killed = 0;
    // The last argument chooses the payload: false gives only what follows the sub-word, true
    // gives the whole frame.
    d.registerAnswer(
        "RIRORIDI", "GETREPLIST", [&](std::string_view p) { list = p; }, false);
    d.registerAnswer(
        "RIRORIDI", "REPORTFILE", [&](std::string_view p) { file = p; }, true);
    d.registerCommand("KILLCLIENT", "*", [&](std::string_view) { ++killed; });
    d.registerCommand("CHECK", "ISMASTER", [&](std::string_view f) { master = f; });
    // "*" takes any sub-word that has no handler of its own.
    d.registerCommand("CHECK", "*", [&](std::string_view f) { anyCheck = f; });

    feed(serverFrame(99, cmd("RIRORIDI", cmd("GETREPLIST", "S003abc"))));
    EXPECT_EQ(list, "S003abc");
    const std::string whole = serverFrame(99, cmd("RIRORIDI", cmd("REPORTFILE", "N...")));
    feed(whole);
    EXPECT_EQ(file, whole);
    feed(serverFrame(99, cmd("KILLCLIENT")));
    EXPECT_EQ(killed, 1);
    const std::string isMaster = serverFrame(99, cmd("CHECK", cmd("ISMASTER", "YES")));
    feed(isMaster);
    EXPECT_EQ(master, isMaster);
    EXPECT_EQ(anyCheck, "") << "a sub-word with a handler of its own goes there only";
    feed(serverFrame(99, cmd("CHECK", cmd("OTHER"))));
    EXPECT_NE(anyCheck, "");
    feed(serverFrame(99, cmd("CLEARPTQUE")));
    feed(serverFrame(99, cmd("NOSUCHWORD")));
    // Seven code-99 frames were fed, and the count includes the two that no handler takes.
    EXPECT_EQ(d.incomingCommandCount(), 7);
}

TEST_F(DispatcherTest, TwoHandlersForOneWordAreAWiringFault) {
    d.registerCommand("KILLCLIENT", "*", [](std::string_view) {});
    // Trailing blanks are trimmed before words are compared, so this is the same word; the LOGIN
    // OK handler already exists from the fixture.
    EXPECT_THROW(d.registerCommand("KILLCLIENT  ", "*", [](std::string_view) {}), std::logic_error);
    EXPECT_THROW(d.registerOkReply("LOGIN", [](int, std::string_view) {}), std::logic_error);
}

TEST_F(DispatcherTest, TheLargestFrameIsProcessedWhole) {
    // 63 995 body bytes: 3 code digits, a 10-character word, a 10-character sub-word and the rest.
    std::string payload;
    d.registerAnswer(
        "RIRORIDI", "GETPAGE", [&](std::string_view p) { payload = p; }, false);
    // Body of 63995 bytes, so the frame with its six-digit length is 64001 bytes; the payload is
    // 63972 bytes and ends in 'Z'.
    const std::string body = cmd("RIRORIDI", cmd("GETPAGE", std::string(63995 - 3 - 20 - 1, 'x') + "Z"));
    const std::string frame = serverFrame(99, body);
    ASSERT_EQ(frame.size(), 64001u);
    const int nr = queue.addMessage(frame.data(), frame.size(), 99, "RIRORIDI  ");
    ASSERT_GT(nr, 0);
    d.processNormalMessage(nr, frame.size());
    ASSERT_EQ(payload.size(), 63995u - 3 - 20);
    EXPECT_EQ(payload.back(), 'Z') << "the last byte of the largest frame arrives";
}

TEST_F(DispatcherTest, AnExceptionInAHandlerStillFreesTheRecord) {
    d.registerCommand("SETVALUE", "*", [](std::string_view) { throw std::runtime_error("bad value"); });
    const std::string frame = serverFrame(99, cmd("SETVALUE", cmd("VALUE", "ALIVETIME xx")));
    const int nr = queue.addMessage(frame.data(), frame.size(), 99, "SETVALUE  ");
    EXPECT_THROW(d.processNormalMessage(nr, frame.size()), std::runtime_error);
    // processNormalMessage lets the handler's exception through, but the record has already
    // reached state 3.
    EXPECT_EQ(queue.copyRecord(nr)->state, 3);
}

} // namespace
