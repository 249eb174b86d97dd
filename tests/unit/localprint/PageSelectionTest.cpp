/*
 * Checks how PageSelection prefills from a page count and marked pages, how resolve reads the list
 * or the range, how it clamps and rejects range text, and the progress-line arithmetic.
 */
#include "localprint/PageSelection.h"

#include <gtest/gtest.h>

namespace rr::localprint {
namespace {

TEST(PageSelection, OpensWithTheWholeReportOrTheMarkedPages) {
    const PageSelection plain = PageSelection::prefill(3, {});
    EXPECT_FALSE(plain.listMode);
    EXPECT_EQ(plain.fromText, "1");
    EXPECT_EQ(plain.toText, "3");
    EXPECT_EQ(plain.listText, "");

    // Marked pages switch to list mode and are written sorted.
    PageSelection marked = PageSelection::prefill(6, {5, 2});
    EXPECT_TRUE(marked.listMode);
    EXPECT_EQ(marked.listText, "2,5");
    EXPECT_EQ(marked.resolve(), (std::vector<int>{2, 5}));
    marked.listText = "2"; // the user edits the list
    EXPECT_EQ(marked.resolve(), (std::vector<int>{2}));
}

TEST(PageSelection, ListTakesPageNumbersOnlyAndIgnoresTheRest) {
    struct Case {
        const char* text;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"3,,4,99", {3, 4}}, {" 7 , 1", {1, 7}}, {"4,4,2", {2, 4}},         {"2-5,x,0,-1", {}}, {"", {}},
        {"10,11", {10}},     {"0003", {3}},      {"99999999999999,5", {5}},
    };
    for (const Case& c : cases) {
        PageSelection s = PageSelection::prefill(10, {});
        s.listMode = true;
        s.listText = c.text;
        EXPECT_EQ(s.resolve(), c.pages) << c.text;
    }
}

TEST(PageSelection, RangeIsCorrectedToTheReport) {
    struct Case {
        const char *from, *to;
        std::vector<int> pages;
        const char *fromAfter, *toAfter;
    };
    const Case cases[] = {
        {"0", "999", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1", "10"},
        {"9", "10", {9, 10}, "9", "10"},
        {"5", "3", {}, "5", "3"},
    };
    for (const Case& c : cases) {
        PageSelection s = PageSelection::prefill(10, {});
        s.fromText = c.from;
        s.toText = c.to;
        EXPECT_EQ(s.resolve(), c.pages) << c.from << ".." << c.to;
        EXPECT_EQ(s.fromText, c.fromAfter);
        EXPECT_EQ(s.toText, c.toAfter);
    }
}

TEST(PageSelection, RangeFieldWithoutNumberStopsTheRun) {
    for (const char* bad : {"", "abc", "1x", "99999999999"}) {
        PageSelection s = PageSelection::prefill(10, {});
        s.toText = bad;
        // A to-field that is empty, non-numeric, partly numeric or too large throws NotANumber
        // instead of being clamped.
        EXPECT_THROW(s.resolve(), NotANumber) << bad;
    }
}

TEST(PageSelection, ProgressLineEndsInProportion) {
    // 448 × 1 / 3 = 149.3, cut to 149. A total of zero yields the full width.
    EXPECT_EQ(PageSelection::progressX(1, 448, 3), 149);
    EXPECT_EQ(PageSelection::progressX(3, 448, 3), 448);
    EXPECT_EQ(PageSelection::progressX(0, 496, 0), 496);
}

} // namespace
} // namespace rr::localprint
