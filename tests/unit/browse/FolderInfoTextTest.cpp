// The folder information window's sentences: singular only on the folder page for exactly 1, the
// unit words, and a unit letter the client does not know.
#include <gtest/gtest.h>

#include "browse/FolderInfoText.h"
#include "browse/ReportLists.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::browse;

namespace {

// Fixed periods of 1 Y, 3 W and 10 D with the given counts, so each test varies only the counts,
// the page or the templates.
FolderInfo info(std::int64_t available, std::int64_t shown, std::int64_t archived) {
    FolderInfo i;
    i.availablePeriod = 1;
    i.availableUnit = "Y";
    i.shownPeriod = 3;
    i.shownUnit = "W";
    i.archivedPeriod = 10;
    i.archivedUnit = "D";
    i.availableCount = available;
    i.shownCount = shown;
    i.archivedCount = archived;
    return i;
}

// Each case is checked on both the available and shown sentences. Only the folder page with
// exactly 1 takes the singular; the date and name pages use the plural even for 1.
TEST(FolderInfoText, OnlyTheFolderPageSpeaksOfASingleReport) {
    const FolderInfoTemplates t;
    struct Case {
        ListPage page;
        std::int64_t count;
        const char* available;
        const char* shown;
    } cases[] = {
        {ListPage::Folder, 1, "1 report is available", "1 report is shown"},
        {ListPage::Date, 1, "1 reports are available", "1 reports are shown"},
        {ListPage::Name, 1, "1 reports are available", "1 reports are shown"},
        {ListPage::Folder, 2, "2 reports are available", "2 reports are shown"},
        {ListPage::Folder, 0, "0 reports are available", "0 reports are shown"},
    };
    for (const Case& c : cases) {
        // The archived count is always 1 here, so the archived sentence shows that it has no
        // singular even for 1.
        const auto s = folderInfoSentences(info(c.count, c.count, 1), c.page, t);
        EXPECT_EQ(s.available, c.available) << pageName(c.page);
        EXPECT_EQ(s.shown, c.shown) << pageName(c.page);
        EXPECT_EQ(s.archived, "1 reports are archived"); // there is no singular of it
    }
}

// The three periods of info pick their unit words by their own numbers: 1 year, but 3 weeks and 10
// days.
TEST(FolderInfoText, PeriodsTakeTheUnitWordOfTheirNumber) {
    const auto s = folderInfoSentences(info(5, 5, 0), ListPage::Folder, FolderInfoTemplates{});
    EXPECT_EQ(s.periodAvailable, "1 year available");
    EXPECT_EQ(s.periodShown, "3 weeks shown");
    EXPECT_EQ(s.periodArchived, "after 10 days archived");

    const FolderInfoTemplates t;
    struct Case {
        const char* unit;
        std::int64_t period;
        const char* word;
    } cases[] = {{"D", 1, "day"},   {"D", 2, "days"},   {"W", 1, "week"}, {"W", 3, "weeks"},
                 {"M", 1, "month"}, {"M", 0, "months"}, {"Y", 1, "year"}, {"Y", 5, "years"},
                 {"Q", 1, "Q"},     {"", 2, ""}};
    // The cases show the rules: 1 takes the singular, 0 and larger numbers take the plural, an
    // unknown letter such as Q comes back unchanged, and an empty unit gives an empty word.
    for (const Case& c : cases)
        EXPECT_EQ(unitWord(c.unit, c.period, t), c.word) << c.unit << c.period;
}

// A single &parm takes the number; &parm1 and &parm2 take the number and the unit word, which also
// comes from the templates.
TEST(FolderInfoText, TranslatedTemplatesAreFilledTheSameWay) {
    FolderInfoTemplates t;
    t.avn = "&parm Bericht ist verfügbar";
    t.psh = "&parm1 &parm2 angezeigt";
    t.weeks = "Wochen";
    const auto s = folderInfoSentences(info(1, 1, 0), ListPage::Folder, t);
    EXPECT_EQ(s.available, "1 Bericht ist verfügbar");
    EXPECT_EQ(s.periodShown, "3 Wochen angezeigt");
}

// Before any answer, no tree page has the info button enabled.
TEST(FolderInfoText, TheInfoButtonWaitsForThePagesFirstRecord) {
    test::FeatureHarness h;
    test::FakeSessionState session;
    auto& lists = h.add(std::make_unique<ReportLists>(h.context(), session));
    for (ListPage p : kTreePages)
        EXPECT_FALSE(lists.infoEnabled(p));
    FolderSelection folder;
    folder.page = ListPage::Date;
    folder.folderNr = 202;
    lists.requestReports(folder);
    // An information answer for the request from the date page. It fills that page's record only,
    // so the folder page stays disabled.
    h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETREPLISTI001Y003W010D" + std::string("0000000001") +
                                                           "0000000001" + "0000000000")));
    EXPECT_TRUE(lists.infoEnabled(ListPage::Date));
    EXPECT_FALSE(lists.infoEnabled(ListPage::Folder));
    EXPECT_EQ(lists.folderInfo(ListPage::Date).shownUnit, "W");
    EXPECT_EQ(lists.folderInfo(ListPage::Date).availableCount, 1);
}

} // namespace
