/*
 * Tests TraceRing, which stores trace entries (line, file, kind, text) in slots 0 to 500, with
 * times taken from a FakeClock. An entry equal to the one just before it counts as a repeat in the
 * same slot. traceLines renders the filled slots in a set order through formatLine's fixed-width
 * layout, and writeTraceLog appends them stamped and escaped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Files.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "support/FakeClock.h"

using namespace rr;
using namespace std::chrono_literals;

namespace {

class Trace : public ::testing::Test {
protected:
    test::FakeClock clock;
    // The ring keeps the clock passed here, so clock has to be declared, and thus built, first.
    TraceRing ring{clock};

    // The slot numbers of the written lines, in order.
    std::vector<int> writtenSlots() const {
        std::vector<int> out;
        for (const auto& l : ring.traceLines())
            out.push_back(std::atoi(l.substr(0, 3).c_str()));
        return out;
    }
};

// The first entry goes to slot 1. The next two records equal it, so they only raise its repeat
// count to 2 and move its time to the last record.
TEST_F(Trace, RepeatedEntryCountsInOneSlot) {
    ring.insertTrace(10, "ztTCPcode", "F", "execute");
    clock.advance(5s);
    ring.insertTrace(10, "ztTCPcode", "F", "execute");
    ring.insertTrace(10, "ztTCPcode", "F", "execute");
    EXPECT_EQ(ring.currentSlot(), 1);
    const TraceSlot s = ring.slot(1);
    EXPECT_EQ(s.repeats, 2);
    EXPECT_EQ(s.line, 10);
    EXPECT_EQ(s.kind, "F");
    EXPECT_EQ(s.time, clock.now()); // the time of the last record
    EXPECT_EQ(ring.slot(2).line, 0);
}

// The same line number in another file is a new entry, and a record only repeats the entry
// directly before it.
TEST_F(Trace, SameLineInAnotherFileIsANewEntry) {
    ring.insertTrace(10, "ztTCPcode", "F", "a");
    ring.insertTrace(10, "thread.printpcl", "F", "a");
    ring.insertTrace(10, "ztTCPcode", "F", "a"); // not directly after its first record
    EXPECT_EQ(ring.currentSlot(), 3);
    EXPECT_EQ(ring.slot(3).repeats, 0);
}

// The text gets "(alive N) " with the whole seconds since setLastAlive, here 42.
TEST_F(Trace, TextCarriesSecondsSinceTheLastKeepAlive) {
    ring.setLastAlive(clock.now());
    clock.advance(42s);
    ring.insertTrace(7, "process-message", "F", "processNormalMessage");
    EXPECT_EQ(ring.slot(1).text, "(alive 42) processNormalMessage");
    EXPECT_EQ(ring.slot(1).file, "process-message");
}

// Slots run from 0 to 500. Entry 501 wraps to slot 0, and entry 502 overwrites slot 1 with its
// repeat count reset to 0.
TEST_F(Trace, WrapsAfter501Entries) {
    for (int i = 1; i <= 500; ++i)
        ring.insertTrace(i, "f", "F", "p");
    EXPECT_EQ(ring.currentSlot(), 500);
    ring.insertTrace(501, "f", "F", "p");
    EXPECT_EQ(ring.currentSlot(), 0);
    EXPECT_EQ(ring.slot(0).line, 501);
    EXPECT_EQ(ring.slot(1).line, 1);
    ring.insertTrace(502, "f", "F", "p"); // overwrites the first entry
    EXPECT_EQ(ring.currentSlot(), 1);
    EXPECT_EQ(ring.slot(1).line, 502);
    EXPECT_EQ(ring.slot(1).repeats, 0);
}

TEST_F(Trace, WritesSlotsOneToCurrentThenCurrentToTheEnd) {
    for (int i = 1; i <= 7; ++i)
        ring.insertTrace(100 + i, "f", "F", "p");
    // Slots 1..current and then current..500 are listed, so the current slot comes twice and empty
    // slots are left out; with 7 entries that gives 1 to 7 and 7 again.
    EXPECT_EQ(writtenSlots(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7})); // empty slots skipped
}

TEST_F(Trace, OrderAfterAWrap) {
    for (int i = 1; i <= 504; ++i)
        ring.insertTrace(i, "f", "F", "p"); // current slot 3
    ASSERT_EQ(ring.currentSlot(), 3);
    std::vector<int> expected{1, 2, 3};
    for (int i = 3; i <= 500; ++i)
        expected.push_back(i);
    // Slot 0 is filled but not among the written slots.
    EXPECT_EQ(writtenSlots(), expected);
}

TEST_F(Trace, EmptyRingWritesNothing) {
    EXPECT_TRUE(ring.traceLines().empty());
}

// Layout: slot in three digits, line in five, repeats in three inside brackets, the text padded to
// 40, " - ", then the file padded to 40.
TEST(TraceLine, FixedWidthFields) {
    TraceSlot s;
    s.line = 261;
    s.repeats = 4;
    s.text = "(alive 3) exception: boom";
    s.file = "ztcommon-procs";
    const std::string line = TraceRing::formatLine(12, s);
    EXPECT_EQ(line.substr(0, 15), "012 00261(004) ");
    EXPECT_EQ(line, "012 00261(004) " + s.text + std::string(40 - s.text.size(), ' ') + " - " + s.file +
                        std::string(40 - s.file.size(), ' '));
}

// Values wider than their fields are written in full and nothing is padded.
TEST(TraceLine, PaddingNeverCuts) {
    TraceSlot s;
    s.line = 123456;
    s.repeats = 1234;
    s.text = std::string(50, 't');
    s.file = std::string(45, 'f');
    EXPECT_EQ(TraceRing::formatLine(500, s), "500 123456(1234) " + s.text + " - " + s.file);
}

TEST_F(Trace, WriteTraceLogAppendsOneStampedLinePerSlot) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rr-trace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path log = std::filesystem::path(pattern) / "Exception-x.log";
    ring.insertTrace(1, "f", "F", "a");
    // A frame from the server quoted in an entry stays on its line.
    ring.insertTrace(2, "f", "F", "processMessage 000020099X\nY\x1b[2J");
    ring.writeTraceLog(log);
    const std::string content = readFileBytes(log);
    const auto lines = ring.traceLines();
    // Current slot 2 is written twice, so two entries give three lines.
    ASSERT_EQ(lines.size(), 3u); // 1, 2, 2
    EXPECT_NE(content.find("000020099X\\nY\\x1b[2J"), std::string::npos);
    std::size_t pos = 0;
    for (const auto& l : lines) {
        const auto nl = content.find('\n', pos);
        ASSERT_NE(nl, std::string::npos);
        // Each file line is a 24-character stamp followed by the escaped trace line, so the
        // newline and escape inside the entry stay on one line.
        EXPECT_EQ(content.substr(pos + 24, nl - pos - 24), escapeControls(l));
        pos = nl + 1;
    }
    EXPECT_EQ(pos, content.size());
    std::filesystem::remove_all(pattern);
}

} // namespace
