#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/Text.h"
#include "common/Trace.h"
#include "net/ConnectionLink.h"
#include "net/MessageQueue.h"
#include "support/FakeClock.h"
#include "support/FakeEventSink.h"

namespace rr::net {
namespace {

using rr::test::FakeEventSink;

std::string serverFrame(int code, std::string_view word, std::string_view rest = "") {
    std::string body = zeroPad(code, 3) + padText(word, 10) + std::string(rest);
    return "0" + zeroPad(static_cast<std::int64_t>(body.size()), 5) + body;
}

class MessageQueueTest : public ::testing::Test {
protected:
    FakeEventSink sink;
    rr::test::FakeClock clock;
    TProcessMessagesThread queue{sink, false, nullptr, clock};

    int add(int code, std::string_view word, std::string_view rest = "") {
        const std::string f = serverFrame(code, word, rest);
        return queue.addMessage(f.data(), f.size(), code, padText(word, 10));
    }
    // Record numbers posted to the main thread, in order.
    std::vector<int> posted() const {
        std::vector<int> out;
        for (const auto& e : sink.eventsWithCode(EvProcessMessage))
            out.push_back(static_cast<int>(e.arg1));
        return out;
    }
    std::string wordOf(int nr) const { return queue.copyRecord(nr)->commandWord; }
};

TEST_F(MessageQueueTest, KeepAlivesOvertakeQueuedPagesAndOnePageGoesAlong) {
    std::vector<int> pages;
    for (int i = 0; i < 50; ++i)
        pages.push_back(add(99, "RIRORIDI  ", "GETPAGE   " + std::to_string(i)));
    std::vector<int> alives;
    for (int i = 0; i < 3; ++i)
        alives.push_back(add(99, "ALIVE     ", "1.8"));

    queue.dispatchPass();

    const auto nrs = posted();
    ASSERT_EQ(nrs.size(), 4u);
    EXPECT_EQ(std::vector<int>(nrs.begin(), nrs.begin() + 3), alives);
    EXPECT_EQ(nrs[3], pages.front()); // the oldest page
    for (int nr : nrs) {
        EXPECT_EQ(queue.copyRecord(nr)->state, TProcessMessagesThread::kStateHandedOver);
        const auto ev =
            sink.waitFor([nr](const Event& e) { return e.code == EvProcessMessage && e.arg1 == nr; });
        EXPECT_EQ(static_cast<std::size_t>(ev->arg2), queue.messageLength(nr));
    }
    EXPECT_EQ(queue.copyRecord(pages[1])->state, TProcessMessagesThread::kStateQueued);
    EXPECT_EQ(queue.handedOverCount(), 4);
}

TEST_F(MessageQueueTest, APassHandsOverAtMostSevenUrgentAndOneBulkRecordAndNoPrintRecord) {
    for (int i = 0; i < 20; ++i)
        add(99, "GETALIVE  ");
    for (int i = 0; i < 20; ++i)
        add(99, "MESSAGES  ");
    for (int i = 0; i < 5; ++i)
        add(99, "PRINTPCL  ");

    queue.dispatchPass();

    const auto nrs = posted();
    ASSERT_EQ(nrs.size(), 8u);
    EXPECT_EQ(std::count_if(nrs.begin(), nrs.end(), [&](int nr) { return wordOf(nr) == "GETALIVE  "; }), 7);
    EXPECT_EQ(std::count_if(nrs.begin(), nrs.end(), [&](int nr) { return wordOf(nr) == "MESSAGES  "; }), 1);
    EXPECT_EQ(queue.classCount(0), 20); // handed-over records still count until they are done
    EXPECT_EQ(queue.classCount(1), 0);
    EXPECT_EQ(queue.classCount(2), 5);
    EXPECT_EQ(queue.pollInterval(), 75);

    sink.clear();
    queue.dispatchPass();
    EXPECT_EQ(posted().size(), 8u); // the next seven and the next one
}

struct ClassCase {
    int code;
    const char* word;
    int cls;
    bool print;
    int state;
};

TEST_F(MessageQueueTest, ClassifiesByCodeAndCommandWord) {
    const ClassCase cases[] = {
        {3, "RIRORIDI  ", 0, false, 1},   {3, "LOGIN     ", 0, false, 1},
        {0, "LOGIN     ", 3, false, 1},   {150, "LOGIN     ", 3, false, 1},
        {99, "AUTOLOGIN ", 0, false, 1},  {99, "GETCLNINFO", 0, false, 1},
        {99, "RESTARTCLN", 0, false, 1},  {99, "COMMAND   ", 0, false, 1},
        {99, "SETCKEY   ", 0, false, 1},  {99, "RPTDEFPRT ", 0, false, 1},
        {99, "RPTCLNPRT ", 0, false, 1},  {99, "REPCLNPRT ", 0, false, 1},
        {99, "ALIVE     ", 0, false, 1},  {99, "GETALIVE  ", 0, false, 1},
        {99, "PRTLABEL  ", 0, true, 1},   {99, "PRINTPCL  ", 2, true, 1},
        {99, "PRINTFILE ", 2, true, 1},   {3, "PRINTPCLLP", 2, true, 1},
        {99, "SETNEWCKEY", 3, false, 1},  {99, "DISCONNECT", 3, false, 1},
        {99, "GETPROGRAM", -1, false, 2}, {0, "", 3, false, 1},
    };
    for (const auto& c : cases) {
        const int nr = add(c.code, c.word);
        ASSERT_GT(nr, 0);
        const auto r = queue.copyRecord(nr);
        SCOPED_TRACE(std::string(c.word) + " code " + std::to_string(c.code));
        EXPECT_EQ(r->cls, c.cls);
        EXPECT_EQ(r->print, c.print);
        EXPECT_EQ(r->state, c.state);
        EXPECT_EQ(r->code, c.code);
    }
}

TEST_F(MessageQueueTest, ProgramPartIsHandedOverOnArrival) {
    add(99, "RIRORIDI  ");
    const int nr = add(99, "GETPROGRAM", "part 00007");
    ASSERT_EQ(posted(), std::vector<int>{nr}); // no dispatch pass has run
    EXPECT_EQ(queue.copyRecord(nr)->state, TProcessMessagesThread::kStateHandedOver);
    EXPECT_EQ(queue.takeMessage(nr), serverFrame(99, "GETPROGRAM", "part 00007"));

    queue.markDone(nr); // class -1 lowers no class count
    EXPECT_EQ(queue.classCount(3), 1);
    EXPECT_EQ(queue.classCount(0), 0);
}

TEST_F(MessageQueueTest, PrintRecordsAreLeftForThePrintWorkerOldestFirst) {
    EXPECT_EQ(queue.nextPrintMessage(), -1);
    EXPECT_EQ(queue.pollInterval(), 250);

    const int pcl = add(99, "PRINTPCL  ", "S");
    const int label = add(99, "PRTLABEL  ", "S");
    const int alive = add(99, "ALIVE     ");
    queue.dispatchPass();
    queue.dispatchPass();

    EXPECT_TRUE(posted().empty()); // the label job blocks its class; no print record is posted
    EXPECT_EQ(queue.copyRecord(alive)->state, TProcessMessagesThread::kStateQueued);
    EXPECT_EQ(queue.printRecordCount(), 2);

    EXPECT_EQ(queue.nextPrintMessage(), pcl);
    EXPECT_EQ(queue.pollInterval(), 75);
    EXPECT_EQ(queue.takeMessage(pcl), serverFrame(99, "PRINTPCL  ", "S"));
    EXPECT_EQ(queue.nextPrintMessage(), label);
    EXPECT_EQ(queue.takeMessage(label), serverFrame(99, "PRTLABEL  ", "S"));
    queue.markDone(label);
    queue.markDone(pcl);
    EXPECT_EQ(queue.nextPrintMessage(), -1);

    queue.dispatchPass();
    EXPECT_EQ(posted(), std::vector<int>{alive}); // behind the label job, now it goes
}

TEST_F(MessageQueueTest, FullTableLosesTheFrameWithANoticeUntilARecordIsFreed) {
    for (int i = 0; i < TProcessMessagesThread::kRecords; ++i)
        ASSERT_EQ(add(99, "RIRORIDI  "), i + 1);

    EXPECT_EQ(add(99, "ALIVE     "), 0);
    const auto notice = sink.waitForCode(EvNotice, std::chrono::milliseconds(0));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "no more free message records ");
    EXPECT_EQ(queue.classCount(0), 0);

    queue.markDone(42);
    EXPECT_EQ(add(99, "ALIVE     "), 0); // done is not yet free
    EXPECT_EQ(sink.count(EvNotice), 1u); // the table stayed full: no second notice

    queue.dispatchPass();
    EXPECT_EQ(add(99, "ALIVE     ", "x"), 42);
    EXPECT_EQ(queue.takeMessage(42), serverFrame(99, "ALIVE     ", "x"));
}

// A burst far beyond the table: one notice per run of lost frames, not one per frame; how many
// were lost goes to the log when room returns and at the end, and to the trace.
TEST_F(MessageQueueTest, BurstIntoAFullTableShowsOneNoticeAndLogsTheLoss) {
    std::vector<std::string> lines;
    queue.setLogLine([&](const std::string& l) { lines.push_back(l); });
    traceRing().clear();
    for (int i = 0; i < TProcessMessagesThread::kRecords + 94; ++i)
        add(99, "RIRORIDI  ");
    EXPECT_EQ(sink.count(EvNotice), 1u);
    EXPECT_EQ(queue.framesLost(), 94);
    const TraceSlot lost = traceRing().slot(traceRing().currentSlot());
    EXPECT_NE(lost.text.find("frame lost"), std::string::npos);
    EXPECT_EQ(lost.repeats, 93); // one entry, counted
    EXPECT_TRUE(lines.empty());

    queue.markDone(7);
    queue.dispatchPass();
    EXPECT_EQ(add(99, "ALIVE     "), 7);
    EXPECT_EQ(lines,
              std::vector<std::string>{"message table full: 94 frame(s) lost until a record was free again"});

    // Full again a minute later: a new run, a new notice.
    clock.advanceSeconds(60);
    EXPECT_EQ(add(99, "ALIVE     "), 0);
    EXPECT_EQ(add(99, "ALIVE     "), 0);
    EXPECT_EQ(sink.count(EvNotice), 2u);
    queue.stop();
    queue.stop();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "message table full: 96 frame(s) lost in all, the last 2 while the table is still full");
}

// Frames that arrive just faster than they are taken: every freed record ends a run of losses
// and the next frame starts another. One notice a minute at most while it goes on, one log line a
// minute at most; the lines count the runs, the frames and the notices held back.
TEST_F(MessageQueueTest, SustainedOverloadGivesOneNoticeAMinuteAndCountsTheRest) {
    std::vector<std::string> lines;
    queue.setLogLine([&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < TProcessMessagesThread::kRecords; ++i)
        ASSERT_NE(add(99, "RIRORIDI  "), 0);
    // 100 runs of 3 lost frames each, one every 0.5 s: each run ends when one record is freed.
    for (int run = 0; run < 100; ++run) {
        for (int lost = 0; lost < 3; ++lost)
            ASSERT_EQ(add(99, "RIRORIDI  "), 0);
        const int nr = 1 + run;
        queue.markDone(nr);
        queue.dispatchPass();
        ASSERT_EQ(add(99, "RIRORIDI  "), nr);
        clock.advance(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(queue.framesLost(), 300);
    EXPECT_EQ(sink.count(EvNotice), 1u); // 50 s: within the minute
    EXPECT_EQ(queue.lossNotices(), 1);
    EXPECT_EQ(queue.lossNoticesHeld(), 99);
    ASSERT_EQ(lines.size(), 1u); // the first run; the others wait for their minute
    EXPECT_EQ(lines[0], "message table full: 3 frame(s) lost until a record was free again");

    // The minute is over: the pass writes what was held back; the next run gets a notice.
    clock.advanceSeconds(10);
    queue.dispatchPass();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "message table full: 297 frame(s) lost in 99 runs until a record was free again; "
                        "99 notice(s) not shown (one a minute at most)");
    EXPECT_EQ(add(99, "RIRORIDI  "), 0);
    EXPECT_EQ(sink.count(EvNotice), 2u);
    queue.stop();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "message table full: 301 frame(s) lost in all, the last 1 while the table is still "
                        "full; 2 notice(s) shown, 99 not shown (one a minute at most)");
}

TEST_F(MessageQueueTest, RecordLifecycleKeepsTheCountsRight) {
    const int nr = add(99, "MESSAGES  ", "GETLIST   ");
    queue.dispatchPass();
    ASSERT_EQ(posted(), std::vector<int>{nr});
    EXPECT_EQ(queue.classCount(3), 1);

    queue.markDone(nr);
    queue.markDone(nr); // a second completion changes nothing
    auto r = queue.copyRecord(nr);
    EXPECT_EQ(r->state, TProcessMessagesThread::kStateDone);
    EXPECT_EQ(r->cls, 4);
    EXPECT_EQ(r->commandWord, "");
    EXPECT_EQ(queue.classCount(3), 0);
    EXPECT_EQ(queue.doneCount(), 1);

    queue.dispatchPass();
    r = queue.copyRecord(nr);
    EXPECT_EQ(r->state, TProcessMessagesThread::kStateFree);
    EXPECT_EQ(r->length, 0u);
    EXPECT_EQ(queue.doneCount(), 0);
    EXPECT_EQ(queue.takeMessage(nr), "");
    queue.markDone(nr); // a free record is not completed
    EXPECT_EQ(queue.doneCount(), 0);
    EXPECT_EQ(queue.pollInterval(), 250);
}

TEST_F(MessageQueueTest, RecordNumbersOutsideTheTableAreIgnored) {
    add(99, "ALIVE     ");
    for (int nr : {0, -1, TProcessMessagesThread::kRecords + 1}) {
        SCOPED_TRACE(nr);
        EXPECT_EQ(queue.takeMessage(nr), "");
        EXPECT_EQ(queue.messageLength(nr), 0u);
        EXPECT_FALSE(queue.copyRecord(nr));
        queue.markDone(nr);
    }
    EXPECT_EQ(queue.doneCount(), 0);
    EXPECT_EQ(queue.classCount(0), 1);
}

TEST_F(MessageQueueTest, FramesOfferedAfterShutdownBeganAreDroppedSilently) {
    queue.stopAccepting();
    EXPECT_EQ(add(99, "ALIVE     "), 0);
    EXPECT_TRUE(sink.events().empty());
    EXPECT_EQ(queue.sequenceCounter(), 0);
}

TEST(MessageQueueThread, HandsFramesOverByItselfAndKeepsItsThreadListEntry) {
    FakeEventSink sink;
    ConnectionLink link;
    TProcessMessagesThread queue(sink, true, &link);
    const std::string f = serverFrame(99, "ALIVE     ");
    const int nr = queue.addMessage(f.data(), f.size(), 99, "ALIVE     ");

    const auto ev = sink.waitForCode(EvProcessMessage);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->arg1, nr);
    EXPECT_EQ(ev->arg2, static_cast<std::int64_t>(f.size()));
    const auto threads = link.threads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0].substr(8), " thread process messages");

    queue.stop();
    EXPECT_FALSE(queue.isRunning());
    EXPECT_EQ(link.threadCount(), 0u);
}

} // namespace
} // namespace rr::net
