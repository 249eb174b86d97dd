// The server's news: when the list fetches the messages, how the messages answer becomes blocks of
// the message box, and the envelope image.
#include <gtest/gtest.h>

#include <string>

#include "messages/Messages.h"
#include "messages/MessagesAnswer.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::messages;

namespace {

// A chunk of the messages answer: kind, identifier, the unused fields, the lines.
std::string chunk(char kind, const std::string& id, const std::vector<std::string>& lines) {
    std::string s(1, kind);
    s += id + "xxxxx" + "00" + zeroPad(static_cast<std::int64_t>(lines.size()), 3);
    for (const std::string& l : lines)
        s += zeroPad(static_cast<std::int64_t>(l.size()), 3) + l;
    return s;
}

class MessagesTest : public ::testing::Test {
protected:
    void list(const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("MESSAGES", "GETLIST   " + data)));
    }
    void get(const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("MESSAGES", "GET       " + data)));
    }
    std::vector<std::string> messageRequests() const { return h.sender.startingWith("MESSAGES  GET       "); }

    test::FeatureHarness h;
    test::FakeSessionState session;
    Messages& messages = h.add(std::make_unique<Messages>(h.context(), session));
};

TEST_F(MessagesTest, TheRequestsAreByteExact) {
    EXPECT_EQ(messagesRequest("OLA"), "MESSAGES  GET       RIRORIDI        OLA             ");
    EXPECT_EQ(messagesRequest("OLA").size(), 52u);
}

TEST_F(MessagesTest, OnlyANewListThatIsNotEmptyFetchesTheMessages) {
    list("000212345678ABCDEFGH");
    ASSERT_EQ(messageRequests().size(), 1u);
    EXPECT_EQ(messageRequests()[0], messagesRequest("OLA"));
    // The messages answer carries the list: the same list again asks for nothing.
    get("P000212345678ABCDEFGH");
    EXPECT_EQ(messages.messageIdList(), "000212345678ABCDEFGH");
    list("000212345678ABCDEFGH");
    list("000212345678ABCDEFGH");
    EXPECT_EQ(messageRequests().size(), 1u);
    list("000312345678ABCDEFGH87654321");
    EXPECT_EQ(messageRequests().size(), 2u);
    // Count 0 never asks, whatever the last list was.
    list("0000");
    EXPECT_EQ(messageRequests().size(), 2u);
    // A count that is no number is logged and asks for nothing.
    list("00x1ABCDEFGH");
    EXPECT_EQ(messageRequests().size(), 2u);
    EXPECT_EQ(h.host.logged.size(), 1u);
}

TEST_F(MessagesTest, BlocksStandTenPixelsApartAndAreEighteenPixelsALine) {
    get("P0002AAAAAAAABBBBBBBB");
    get(chunk('S', "AAAAAAAA", {"one", "two", "three"}));
    get(chunk('S', "BBBBBBBB", {"alone"}));
    const auto& b = messages.board().blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].top, 10);
    EXPECT_EQ(b[0].height, 54);
    EXPECT_EQ(b[0].text, "one\r\ntwo\r\nthree");
    EXPECT_EQ(b[1].top, 10 + 54 + 10);
    EXPECT_EQ(b[1].height, 18);
    EXPECT_EQ(messages.board().neededHeight(), 74 + 18 + 5);
    EXPECT_EQ(messages.board().boxHeight(400), 400);
    EXPECT_EQ(messages.board().boxHeight(50), 97);
    EXPECT_EQ(MessageBoard::blockWidth(700), 660);
}

TEST_F(MessagesTest, AContinuationAppendsToTheLowestBlockAndMakesItHigher) {
    get(chunk('S', "AAAAAAAA", {"first"}));
    get(chunk('C', "AAAAAAAA", {"second", "third"}));
    const auto& b = messages.board().blocks();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "first\r\nsecond\r\nthird");
    EXPECT_EQ(b[0].height, 54);
    // A new list removes every block.
    get("P0001CCCCCCCC");
    EXPECT_TRUE(messages.board().blocks().empty());
}

TEST_F(MessagesTest, ServerTextIsConvertedAndBadChunksLoseOnlyTheirRest) {
    get(chunk('S', "AAAAAAAA",
              {"Bl\xE5"
               "b\xE6"
               "r \xD8"
               "l"}));
    EXPECT_EQ(messages.board().blocks()[0].text, "Blåbær Øl");
    // 8 characters or less: ignored.
    get("S1234567");
    EXPECT_EQ(messages.board().blocks().size(), 1u);
    // A line length that is no number: the lines before it stay, the rest goes.
    get("SBBBBBBBBxxxxx00003002ok0x1bad002no");
    ASSERT_EQ(messages.board().blocks().size(), 2u);
    EXPECT_EQ(messages.board().blocks()[1].text, "ok");
    EXPECT_EQ(messages.board().blocks()[1].height, 54);
    // A line count that is no number: no block at all.
    get("SCCCCCCCCxxxxx00abc003abc");
    EXPECT_EQ(messages.board().blocks().size(), 2u);
    EXPECT_EQ(h.host.logged.size(), 2u);
    EXPECT_TRUE(h.host.restarts.empty());
}

TEST_F(MessagesTest, TheEnvelopeShowsWhileAnotherPageIsActive) {
    get("P0001AAAAAAAA");
    EXPECT_FALSE(messages.messageImageVisible()); // the home page is active
    messages.setHomePageActive(false);            // the folder page
    get("P0001BBBBBBBB");
    EXPECT_TRUE(messages.messageImageVisible());
    messages.setHomePageActive(true);
    EXPECT_FALSE(messages.messageImageVisible());
}

TEST_F(MessagesTest, TheTimerAsksEveryTenMinutesWhileSomebodyIsLoggedIn) {
    h.start();
    session.user = "  ";
    h.timers.advance(std::chrono::minutes(10));
    EXPECT_TRUE(h.sender.sent.empty());
    session.user = "OLA";
    h.timers.advance(std::chrono::minutes(10));
    ASSERT_EQ(h.sender.sent.size(), 2u);
    EXPECT_EQ(h.sender.sent[0], "GETVALUES ");
    EXPECT_EQ(h.sender.sent[1], "MESSAGES  GETLIST   RIRORIDI        OLA             ");
    EXPECT_EQ(h.timers.interval("getMsgTimer"), 600000);
}

} // namespace
