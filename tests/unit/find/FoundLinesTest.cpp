// Find over the loaded report: the matching rules, the table of found lines and its limits, the
// page view's index and stepping through the occurrences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FindTestStore.h"
#include "find/FoundLines.h"
#include "find/MarkedUpLines.h"

using namespace rr;
using namespace rr::find;
using rr::find::test::makeStore;

namespace {

// Copies one record's span of positions into a vector so EXPECT_EQ can compare and print it.
std::vector<std::uint32_t> positionsOf(const FoundLines& f, std::size_t record) {
    const auto span = f.positions(record);
    return {span.begin(), span.end()};
}

} // namespace

TEST(FoundLinesTest, MatchingRules) {
    struct Case {
        const char* what;
        std::string line;
        std::string text;
        FoundLines::Options options;
        std::vector<std::uint32_t> positions; // empty: not found
    };
    // Positions are 1-based offsets of each occurrence, overlaps included, so aa in aaaa gives 1,
    // 2 and 3; a whole word needs a blank on both sides, so neither the line start nor a full stop
    // counts.
    const Case cases[] = {
        {"overlapping", "aaaa", "aa", {}, {1, 2, 3}},
        {"capitals find small letters", "Total and total", "TOTAL", {}, {1, 11}},
        {"match case", "Total and total", "Total", {true, false}, {1}},
        {"Nordic letters are not folded", "\xF8ye", "\xD8", {}, {}},
        {"Nordic letters as typed", "\xD8ye \xF8ye", "\xD8", {}, {1}},
        {"whole word between blanks", "the sum is", "sum", {false, true}, {4}},
        {"whole word at the line start", "sum is", "sum", {false, true}, {}},
        {"whole word before a full stop", "the sum.", "sum", {false, true}, {}},
        {"empty text", "abc", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto store = makeStore({c.line});
        FoundLines f;
        f.search(store, nullptr, c.text, c.options);
        if (c.positions.empty()) {
            EXPECT_EQ(f.findCount(), 0u);
            EXPECT_FALSE(f.next());
            EXPECT_FALSE(f.previous());
        } else {
            ASSERT_EQ(f.findCount(), 1u);
            EXPECT_EQ(positionsOf(f, 0), c.positions);
        }
    }
}

TEST(FoundLinesTest, OnlyAToZAreFoldedAtAnyPlaceInALine) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // Prefixing zero to eight Q characters moves all 256 byte values to nine different offsets in
    // the string; each byte must map to itself, except A to Z, which gain 32.
    for (std::size_t shift = 0; shift < 9; ++shift) {
        const std::string text = std::string(shift, 'Q') + all;
        const std::string folded = FoundLines::lowerAZ(text);
        ASSERT_EQ(folded.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            EXPECT_EQ(static_cast<unsigned char>(folded[i]), c >= 'A' && c <= 'Z' ? c + 32 : c)
                << shift << " " << i;
        }
    }
}

TEST(FoundLinesTest, TableCountsLinesAndKnowsPages) {
    // 5 occurrences in 2 lines; the second on page 2, its second line (page-break rows not counted).
    const auto store = makeStore({"x", "sum sum sum", "y", "\f", "z", "sum, sum"});
    FoundLines f;
    f.search(store, nullptr, "SUM", {});
    ASSERT_EQ(f.findCount(), 2u);
    EXPECT_EQ(f.countText(), "2");
    EXPECT_EQ(f.findLen(), 3u);
    const FoundLine& a = f.line(0);
    const FoundLine& b = f.line(1);
    EXPECT_EQ(a.page, 1);
    EXPECT_EQ(a.row, 1u);
    EXPECT_EQ(a.lineInPage, 1);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(b.page, 2);
    EXPECT_EQ(b.row, 5u);
    EXPECT_EQ(b.lineInPage, 1);
    EXPECT_EQ(positionsOf(f, 1), (std::vector<std::uint32_t>{1, 6}));
    EXPECT_EQ(f.recordOfRow(5), 1u);
    EXPECT_FALSE(f.recordOfRow(4));
    // pageIndex gives, for each line of the page, the record found on it or -1; page 3 has no
    // found lines, so both entries are -1.
    EXPECT_EQ(f.pageIndex(2, 3), (std::vector<int>{-1, 1, -1}));
    EXPECT_EQ(f.pageIndex(3, 2), (std::vector<int>{-1, -1}));
}

TEST(FoundLinesTest, StepsRoundBothWays) {
    const auto store = makeStore({"ab ab", "ab"});
    FoundLines f;
    f.search(store, nullptr, "ab", {});
    using Pos = std::pair<std::size_t, std::size_t>;
    // The place is a pair of record and occurrence within it; search leaves it on the first
    // occurrence.
    auto at = [&f] { return Pos{f.findRecord(), f.findHit()}; };
    EXPECT_EQ(at(), (Pos{0, 0}));
    std::vector<Pos> forward;
    for (int i = 0; i < 3; ++i) {
        f.next();
        forward.push_back(at());
    }
    EXPECT_EQ(forward, (std::vector<Pos>{{0, 1}, {1, 0}, {0, 0}})); // the last goes to the first
    std::vector<Pos> back;
    for (int i = 0; i < 3; ++i) {
        f.previous();
        back.push_back(at());
    }
    EXPECT_EQ(back, (std::vector<Pos>{{1, 0}, {0, 1}, {0, 0}})); // the first goes to the last
}

TEST(FoundLinesTest, LimitsCutTheTableAndSaySo) {
    viewer::LineStore store;
    store.setPageStart(1, 0);
    // kMaxLines plus five short lines and then a wide one: the table stops at kMaxLines records,
    // keeping rows 0 to kMaxLines - 1, and the count text gains a plus.
    for (std::size_t i = 0; i < FoundLines::kMaxLines + 5; ++i)
        store.appendText("x");
    store.appendText(std::string(150, 'x'));
    FoundLines f;
    f.search(store, nullptr, "x", {});
    EXPECT_EQ(f.findCount(), FoundLines::kMaxLines);
    EXPECT_EQ(f.countText(), "99999+");
    EXPECT_EQ(f.line(f.findCount() - 1).row, FoundLines::kMaxLines - 1);

    // One line with more occurrences than a record holds keeps the first ones; the search goes on.
    const auto wide = makeStore({std::string(150, 'x'), "x"});
    f.search(wide, nullptr, "x", {});
    ASSERT_EQ(f.findCount(), 2u);
    EXPECT_EQ(f.line(0).count, FoundLines::kMaxHitsPerLine);
    // A one-character text in a row of x occurs at 1, 2, 3 and on, so the last kept position
    // equals the per-line limit.
    EXPECT_EQ(f.positions(0).back(), FoundLines::kMaxHitsPerLine);
    EXPECT_EQ(f.countText(), "2");

    // The page view marks at most its limit of found lines of one page.
    viewer::LineStore longPage;
    longPage.setPageStart(1, 0);
    for (int i = 0; i < 150; ++i)
        longPage.appendText("x");
    f.search(longPage, nullptr, "x", {});
    const std::vector<int> index = f.pageIndex(1, 150);
    // With 150 found lines on one page, entries 0 to 99 name their records and the rest stay -1,
    // so the page view marks 100 at most.
    EXPECT_EQ(index[99], 99);
    EXPECT_EQ(index[100], -1);
}

TEST(FoundLinesTest, MarkedUpLinesAreSearchedWithoutTheirTags) {
    const auto store = makeStore({"Sum <b>12</b>34", "<b>x</b>"});
    MarkedUpLines markup;
    markup.fillHTMLinfo(store, true);
    FoundLines f;
    f.search(store, &markup, "1234", {});
    ASSERT_EQ(f.findCount(), 1u);
    // The stripped line is Sum 1234, whose digits start at position 5; the tag text is gone, so it
    // is no longer found.
    EXPECT_EQ(positionsOf(f, 0), (std::vector<std::uint32_t>{5}));
    f.search(store, &markup, "<b>", {});
    EXPECT_EQ(f.findCount(), 0u);
}
