// The tag language of marked-up lines: stripping, the tag records and their positions in the
// stripped line, and links resolved to anchors over a loaded report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FindTestStore.h"
#include "find/MarkedUpLines.h"
#include "find/TagParser.h"

using namespace rr;
using namespace rr::find;
using rr::find::test::makeStore;

TEST(TagParserTest, StripTags) {
    const std::string fits = "<b>" + std::string(992, 'x') + "</b>"; // 999 characters from "<"
    const std::string tooFar = "<b>" + std::string(993, 'x') + "</b>";
    const struct {
        std::string line, stripped;
    } cases[] = {
        {"Sum <b>1234</b> kr", "Sum 1234 kr"},
        {"<color #00FF00>ok</color> <a href=#p2>go</a> <i>i</i><u>u</u>", "ok go iu"},
        {"<br> x </b>", " x "},                 // "<b" opens at "<br>" when "</b>" follows
        {"<br> line break", "<br> line break"}, // other tags stay
        {"<b>open only", "<b>open only"},       // no closing tag
        {"<b no end </b>", "<b no end </b>"},   // no ">" before the closing tag
        {"<p>para</p>", "<p>para</p>"},         // not one of the names
        {fits, std::string(992, 'x')},
        {tooFar, tooFar},
        {"<b>", "<b>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        EXPECT_EQ(TagParser::stripTags(c.line), c.stripped);
        EXPECT_EQ(TagParser::parseTags(c.line).stripped, c.stripped);
    }
}

TEST(TagParserTest, ParseTagsRecords) {
    struct Tag {
        std::string name, attributes;
        int position, length;
        bool operator==(const Tag&) const = default;
    };
    const struct {
        std::string line;
        std::vector<Tag> tags;
    } cases[] = {
        // A bold number keeps its fixed-pitch place: "Sum " comes before it, " kr" after.
        {"Sum <b>1234</b> kr", {{"b", "", 5, 4}}},
        // A blank separator goes with the trimming; an equals sign stays part of the attributes.
        {"<color #00FF00>green</color>", {{"color", "#00FF00", 1, 5}}},
        {"<color=#00FF00>black</color>", {{"color", "=#00FF00", 1, 5}}},
        {"<color   #0000FF  >blue</color>", {{"color", "#0000FF", 1, 4}}},
        // Each earlier tag's bytes are taken off the later positions, in order of position.
        {"<a id=p2>A</a><b>B</b> <color #FF0000>C</color>",
         {{"a", "id=p2", 1, 1}, {"b", "", 2, 1}, {"color", "#FF0000", 4, 1}}},
        {"x<u>y</u>z<i>w</i>", {{"i", "", 4, 1}, {"u", "", 2, 1}}},
        // A tag that cannot be parsed keeps its place in the raw line and its length -1.
        {"ab<b>c", {{"b", "", 3, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Tag> got;
        for (const TagRecord& r : TagParser::parseTags(c.line).tags)
            got.push_back({r.name, r.attributes, r.position, r.length});
        std::sort(got.begin(), got.end(), [](const Tag& a, const Tag& b) { return a.position < b.position; });
        auto want = c.tags;
        std::sort(want.begin(), want.end(),
                  [](const Tag& a, const Tag& b) { return a.position < b.position; });
        EXPECT_EQ(got, want);
    }
}

TEST(TagParserTest, ReportLinksGoToTheFirstAnchorNamedInThem) {
    const auto store = makeStore({
        "<a id=p2>Page two</a>",          // row 0
        "<a id=p20>Page twenty</a>",      // row 1
        "\f",                             // row 2
        "see <a href=#p20>twenty</a>",    // row 3: p2 occurs in "#p20"
        "see <a href=#p9>nine</a> plain", // row 4: no such anchor
        "no tags here",                   // row 5
    });
    MarkedUpLines m;
    m.fillHTMLinfo(store, true);
    EXPECT_TRUE(m.rowHasMarkup(3));
    EXPECT_FALSE(m.rowHasMarkup(5));
    EXPECT_EQ(m.text(store, 3), "see twenty");
    EXPECT_EQ(m.text(store, 5), "no tags here");
    ASSERT_NE(m.rowTags(3), nullptr);
    EXPECT_EQ(m.rowTags(3)->front().target, 0);
    EXPECT_EQ(m.rowTags(4)->front().target, -1);

    // Only a drawn link with a target answers a click, between its drawn edges.
    (*m.rowTagsForDrawing(3))[0].xFrom = 40;
    (*m.rowTagsForDrawing(3))[0].xTo = 90;
    (*m.rowTagsForDrawing(4))[0].xFrom = 40;
    (*m.rowTagsForDrawing(4))[0].xTo = 90;
    EXPECT_EQ(m.linkTargetAt(3, 40), 0u);
    EXPECT_EQ(m.linkTargetAt(3, 90), 0u);
    EXPECT_FALSE(m.linkTargetAt(3, 91));
    EXPECT_FALSE(m.linkTargetAt(4, 50));

    // A report that is not marked up has no mark-up.
    m.fillHTMLinfo(store, false);
    EXPECT_FALSE(m.rowHasMarkup(3));
    EXPECT_EQ(m.text(store, 3), "see <a href=#p20>twenty</a>");
}

// A report read online grows page by page: the rows that come later are parsed when they are
// there, and an earlier link finds its anchor on a later page.
TEST(TagParserTest, RowsAddedLaterAreParsedAndEarlierLinksFindLaterAnchors) {
    viewer::LineStore store;
    store.setPageStart(1, 0);
    store.appendText("see <a href=#sum>summary</a>");
    store.appendText("<b>Total</b>");
    MarkedUpLines m;
    m.fillHTMLinfo(store, true);
    EXPECT_EQ(m.rowTags(0)->front().target, -1);
    EXPECT_EQ(m.builtRows(), 2u);

    store.appendPageBreak();
    store.appendText("<a id=sum>Summary</a>");
    store.appendText("back to <a href=#sum>the sum</a>");
    m.extend(store);
    EXPECT_EQ(m.builtRows(), 5u);
    EXPECT_EQ(m.text(store, 1), "Total");
    EXPECT_EQ(m.text(store, 3), "Summary");
    EXPECT_EQ(m.rowTags(0)->front().target, 3);
    EXPECT_EQ(m.rowTags(4)->front().target, 3);
}
