/*
 * Tests ReportLists, which sends GETREPLIST requests for the folder, date, name and favourites
 * pages and fills each page's ReportTable from the answer chunks. "S" starts a new list, "N"
 * appends to it, and an information chunk fills the page's FolderInfo. The answer goes to the page
 * of the most recent request. Each list page has a recording view, and the wait view is shared.
 * Frames go through the harness, and sent requests and log lines are read back from it. The tests
 * cover request layouts, chunk handling, damaged records, sorting by the published column,
 * filtering, cell clicks that open a report, clearing, and random bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browse/ReportLists.h"
#include "support/BrowseChunks.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::browse;
using namespace rr::session;
using test::ReportRec;

namespace {

// Records the first row and row count of each append, and the last grid and info-button state
// pushed to the view.
struct ListRecorder : ReportListView {
    void listAboutToReset() override { ++resets; }
    void listReset() override {}
    void rowsAboutToBeAppended(std::size_t first, std::size_t count) override {
        appends.emplace_back(first, count);
    }
    void rowsAppended() override {}
    void setGridEnabled(bool enabled) override { gridEnabled = enabled; }
    void setInfoEnabled(bool enabled) override { infoEnabled = enabled; }
    int resets = 0;
    std::vector<std::pair<std::size_t, std::size_t>> appends;
    bool gridEnabled = false, infoEnabled = false;
};

// Keeps each request it is handed, so a test can check that an opener gets a click instead of
// ReportLists keeping the request.
struct RecordingOpener : ReportOpener {
    void openReport(const ReportRequest& r) override { opened.push_back(r); }
    std::vector<ReportRequest> opened;
};

class ReportListsTest : public ::testing::Test {
protected:
    ReportListsTest() {
        for (ListPage p : kListPages)
            lists.setView(p, &views[pageIndex(p)]);
        lists.setWaitView(&wait);
    }

    void answer(const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETREPLIST" + data)));
    }
    // The folder page lists the folder 17 of company 001.
    void selectFolder(ListPage page = ListPage::Folder) {
        FolderSelection s;
        s.page = page;
        s.leafText = "001 GL General ledger";
        s.orientation = "P";
        s.folderNr = 17;
        s.folderCompany = "001";
        s.dateNode = page == ListPage::Date ? "01.05.2024" : "";
        lists.requestReports(s);
    }
    // Reads the rows as shown, so the order reflects sorting and filtering.
    std::vector<std::string> column(ListPage page, int c) {
        std::vector<std::string> out;
        const ReportTable& t = lists.table(page);
        for (std::size_t r = 0; r < t.rowCount(); ++r)
            out.push_back(t.cell(r, c));
        return out;
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    test::RecordingWaitView wait;
    ListRecorder views[4];
    ReportLists& lists = h.add(std::make_unique<ReportLists>(h.context(), session));
};

// A report record whose report number never changes. The publication time is in seconds since
// 1970, and the converted flag defaults to "N".
ReportRec rec(const std::string& name, std::int64_t published, std::int64_t pages = 1, const char* conv = "N",
              const std::string& order = "0000000101") {
    return ReportRec{"0000000001", order, name, published, conv, pages};
}

TEST_F(ReportListsTest, RequestLayouts) {
    selectFolder();
    selectFolder(ListPage::Date);
    session.used = "*  ";
    // The folder's company is 001 anyway, so with all companies in use this request matches the
    // previous one.
    selectFolder(ListPage::Date); // all companies: the folder's company in both places
    lists.requestFavoriteReports("42", "001 FAV Favourite", "L");
    const std::vector<std::string> expected{
        "RIRORIDI  GETREPLISTOLA             00100017F001",
        "RIRORIDI  GETREPLISTOLA             00100017D00101.05.2024",
        "RIRORIDI  GETREPLISTOLA             00100017D00101.05.2024",
        "RIRORIDI  GETREPLISTOLA             *  00042F*  ",
    };
    EXPECT_EQ(h.sender.sent, expected);
    // 48 bytes: 10 command, 10 GETREPLIST, 16 user, 3 company, 5 folder number, 1 view letter, 3
    // company.
    EXPECT_EQ(h.sender.sent[0].size(), 48u);
    // Favourites keep the 48-byte layout: "42" becomes 00042, and "*  " fills both company fields.
    EXPECT_EQ(h.sender.sent[3].size(), 48u);
    EXPECT_EQ(lists.listPage(), ListPage::Favorites);
    // A user id with a Nordic letter travels in the server's character set: one byte, 16 in all.
    session.user = "S\xC3\x98REN";
    session.used.clear();
    selectFolder();
    EXPECT_EQ(h.sender.sent.back(), "RIRORIDI  GETREPLISTS\xD8REN           00100017F001");
}

TEST_F(ReportListsTest, ChunksAccumulateUntilTheNextStart) {
    selectFolder();
    answer(test::reportChunk('S', {rec("A", 0, 0), rec("B", 86400 + 3723, 123456)}));
    answer(test::reportChunk('N', {rec("C", 1, 1234), rec("D", 2), rec("E", 3)}));
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // Publication time 0 shows as the first second of 1970; 86400 + 3723 is one day, 1 h, 2 min
    // and 3 s later.
    EXPECT_EQ(lists.table(ListPage::Folder).cell(0, 6), "01.01.1970 00:00:00");
    EXPECT_EQ(lists.table(ListPage::Folder).cell(1, 6), "02.01.1970 01:02:03");
    // Page counts group thousands with a dot: 123456 becomes 123.456.
    EXPECT_EQ(column(ListPage::Folder, 10), (std::vector<std::string>{"0", "123.456", "1.234", "1", "1"}));
    EXPECT_EQ(lists.table(ListPage::Folder).cell(0, 7), "0000000001");
    EXPECT_EQ(lists.table(ListPage::Folder).cell(0, 8), "0000000101");
    EXPECT_EQ(lists.table(ListPage::Folder).cell(0, 9), "N");
    EXPECT_TRUE(views[0].gridEnabled);
    EXPECT_TRUE(lists.gridEnabled(ListPage::Folder));
    // Each chunk is announced as an append of its own rows, starting where the rows before it end.
    EXPECT_EQ(views[0].appends, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {2, 3}}));

    // An "S" with no record leaves the header only, disabled.
    answer(test::reportChunk('S', {}));
    EXPECT_EQ(lists.table(ListPage::Folder).rowCount(), 0u);
    EXPECT_FALSE(views[0].gridEnabled);
}

TEST_F(ReportListsTest, TheListPageOfTheLastRequestTakesTheAnswer) {
    selectFolder(ListPage::Name);
    answer(test::reportChunk('S', {rec("N\xF8kkel", 0)}));
    EXPECT_EQ(lists.table(ListPage::Name).cell(0, 3), "N\xC3\xB8kkel");
    EXPECT_EQ(lists.table(ListPage::Folder).rowCount(), 0u);
    EXPECT_TRUE(views[2].gridEnabled);
    EXPECT_FALSE(views[0].gridEnabled);
}

TEST_F(ReportListsTest, BrokenRecordEndsItsChunkAndTheRowsBeforeItStay) {
    selectFolder();
    std::string broken = test::reportRecord(rec("X", 5));
    // Overwrites the ten characters of the publication time, counting from the end of the record,
    // with a value that is not a number.
    broken.replace(broken.size() - 17, 10, "12345678x0"); // the publication time
    // The header announces four records; the two before the broken one stay.
    answer(test::reportChunk('S', {rec("A", 1), rec("B", 2)}).replace(1, 3, "004") + broken +
           test::reportRecord(rec("C", 3)));
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("12345678x0"), std::string::npos) << h.host.logged[0];
    EXPECT_TRUE(h.host.restarts.empty());
    EXPECT_TRUE(views[0].gridEnabled);

    // A page count that is no number, a chunk cut inside a record.
    std::string badPages = test::reportRecord(rec("Y", 5));
    badPages.replace(badPages.size() - 6, 6, "00-0 1");
    // One record announced, with a page count that is not a number, then a chunk cut off after 20
    // bytes: each logs a line and adds no row.
    answer(test::reportChunk('N', {}).replace(1, 3, "001") + badPages);
    answer(test::reportChunk('N', {rec("Z", 1)}).substr(0, 20));
    EXPECT_EQ(lists.table(ListPage::Folder).rowCount(), 2u);
    EXPECT_EQ(h.host.logged.size(), 3u);
}

TEST_F(ReportListsTest, InformationChunkFillsThePagesRecord) {
    selectFolder(ListPage::Date);
    EXPECT_FALSE(lists.infoEnabled(ListPage::Date));
    answer(test::reportChunk('S', {rec("A", 1)}));
    answer(test::infoChunk(3, 'M', 14, 'D', 1, 'Y', 120, 37, 9));
    const FolderInfo& i = lists.folderInfo(ListPage::Date);
    // The next "S" keeps this record's units and counts; only the periods go back to zero.
    EXPECT_EQ(i, (FolderInfo{3, 1, 14, "M", "Y", "D", 120, 9, 37}));
    EXPECT_TRUE(views[1].infoEnabled);
    EXPECT_TRUE(lists.infoEnabled(ListPage::Date));

    // The next "S" zeroes the periods only; a broken information chunk changes nothing.
    answer(test::reportChunk('S', {rec("B", 1)}));
    EXPECT_EQ(lists.folderInfo(ListPage::Date), (FolderInfo{0, 0, 0, "M", "Y", "D", 120, 9, 37}));
    // An information chunk cut after 30 bytes is logged and leaves the record as it was.
    answer(test::infoChunk(5, 'W', 5, 'W', 5, 'W', 1, 1, 1).substr(0, 30));
    EXPECT_EQ(lists.folderInfo(ListPage::Date).availableUnit, "M");
    EXPECT_EQ(h.host.logged.size(), 1u);

    // The favourites write into the folder view's record and enable no button.
    lists.requestFavoriteReports("00042", "001 FAV Favourite", "L");
    answer(test::infoChunk(2, 'W', 2, 'W', 2, 'W', 2, 2, 2));
    EXPECT_EQ(lists.folderInfo(ListPage::Folder).availablePeriod, 2);
    EXPECT_EQ(lists.folderInfo(ListPage::Favorites).availablePeriod, 2);
    EXPECT_FALSE(views[0].infoEnabled);
    EXPECT_FALSE(views[3].infoEnabled);
}

TEST(ReportTableCompare, PublishedRule) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"01.02.2024 10:00:00", "01.02.2024 10:00:01", -1},
        {"02.01.2024 00:00:00", "01.02.2024 00:00:00", -1}, // day first
        {"01.02.2024 10:00:00", " 01.02.2024 10:00:00 ", 0},
        {"", "01.01.1900 00:00:01", -1}, // empty is 01.01.1900 00:00:00
        {"", "01.01.1900 00:00:00", 0},
        {"01.02.2024, 10:00:00", "01.02.2024 10:00:01", -1}, // "," removed
        {"31.02.2024 10:00:00", "01.01.1999 00:00:00", 0},   // no such day: equal to anything
        {"garbage", "01.01.1999 00:00:00", 0},
        {"05.05.2024", "05.05.2024 00:00:01", -1}, // a date without a time is midnight
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportTable::compareCells(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // Each pair is also checked in reverse, so the comparison must give the negated result.
        EXPECT_EQ(ReportTable::compareCells(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

TEST_F(ReportListsTest, HeaderClicksSortOnlyThePublishedColumn) {
    selectFolder();
    answer(test::reportChunk('S', {rec("b", 300), rec("a", 100), rec("c", 200), rec("d", 100)}));
    // Column 3 is the name, which has no sort order, so the click leaves the order unchanged.
    lists.sortByColumn(ListPage::Folder, 3); // "Name" has no order: nothing moves
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"b", "a", "c", "d"}));
    lists.sortByColumn(ListPage::Folder, 6);
    // Ascending by publication time: a and d share 100 and keep their incoming order.
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"a", "d", "c", "b"}));
    lists.sortByColumn(ListPage::Folder, 6); // twice: reversed, equal cells keep their order
    // The second click reverses the order, yet a still comes before d because equal cells keep
    // their order.
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"b", "c", "a", "d"}));
    // A later chunk appends behind the sorted rows.
    answer(test::reportChunk('N', {rec("e", 999)}));
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"b", "c", "a", "d", "e"}));
    // A new list comes unsorted; the next click sorts it ascending again.
    answer(test::reportChunk('S', {rec("y", 2), rec("x", 1)}));
    // -1 means no sort column, so the next click starts ascending again.
    EXPECT_EQ(lists.table(ListPage::Folder).sortColumn(), -1);
    lists.sortByColumn(ListPage::Folder, 6);
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"x", "y"}));
}

TEST_F(ReportListsTest, FilterNarrowsTheShownRowsWithoutARequest) {
    selectFolder();
    h.sender.clear();
    answer(test::reportChunk('S', {rec("Saldo \xC6RE", 0), rec("Faktura", 86400), rec("saldoliste", 0)}));
    // Blanks around the filter are ignored and matching ignores case: SALDO finds both Saldo rows.
    lists.setFilter(ListPage::Folder, " SALDO ");
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"Saldo \xC3\x86RE", "saldoliste"}));
    lists.setFilter(ListPage::Folder, "\xC3\xA6re"); // small letter matches the capital
    EXPECT_EQ(column(ListPage::Folder, 3), std::vector<std::string>{"Saldo \xC3\x86RE"});
    lists.setFilter(ListPage::Folder, "02.01.1970"); // the publication time too
    EXPECT_EQ(column(ListPage::Folder, 3), std::vector<std::string>{"Faktura"});
    // New rows are filtered as they come; the grid stays enabled while it holds rows.
    answer(test::reportChunk('N', {rec("Other", 5), rec("More", 86401)}));
    EXPECT_EQ(column(ListPage::Folder, 3), (std::vector<std::string>{"Faktura", "More"}));
    lists.setFilter(ListPage::Folder, "nothing");
    EXPECT_EQ(lists.table(ListPage::Folder).rowCount(), 0u);
    // Nothing matches, but the table still holds rows, so the grid stays enabled.
    EXPECT_TRUE(views[0].gridEnabled);
    lists.setFilter(ListPage::Folder, "");
    EXPECT_EQ(lists.table(ListPage::Folder).rowCount(), 5u);
    // Filtering works on the rows already received and never asks the server again.
    EXPECT_TRUE(h.sender.sent.empty());
}

TEST(ReportListsTaskName, SecondWord) {
    EXPECT_EQ(ReportLists::getTaskName("001 GL General ledger"), "GL");
    // The second word must be followed by a blank, so without one the result is ---.
    EXPECT_EQ(ReportLists::getTaskName("  001 GL  "), "---"); // no blank after the second word
    EXPECT_EQ(ReportLists::getTaskName("001 GL"), "---");
    EXPECT_EQ(ReportLists::getTaskName(""), "---");
}

struct ClickCase {
    const char* name;
    int row;
    int column;
    const char* converted;
    bool opens;
    OpenMode mode;
};

class ReportListsClick : public ReportListsTest, public ::testing::WithParamInterface<ClickCase> {};

// Row 0 is the header and row 1 is the only report. Column 0 opens a PDF; column 1 opens a
// spreadsheet, but only for a converted report; columns 2 and 3 open the viewer. The published
// column opens nothing.
TEST_P(ReportListsClick, CellDecidesTheMode) {
    const ClickCase& c = GetParam();
    selectFolder();
    answer(test::reportChunk('S', {rec("Saldo", 86400, 1234, c.converted, "0000004711")}));
    lists.selectCell(ListPage::Folder, c.row, c.column);
    ASSERT_EQ(lists.recordedRequests().size(), c.opens ? 1u : 0u);
    EXPECT_EQ(wait.showing, c.opens && c.mode == OpenMode::Spreadsheet);
    if (!c.opens) return;
    // Only a spreadsheet shows the wait overlay, for 10 s; the other modes record a timeout of 0.
    EXPECT_EQ(wait.lastTimeout, c.mode == OpenMode::Spreadsheet ? 10000 : 0);
    const ReportRequest& r = lists.recordedRequests()[0];
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.iconClicked, c.mode != OpenMode::Viewer);
    EXPECT_EQ(r.page, "tsFolderView");
    EXPECT_EQ(r.viewCode, "FV");
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.reportNr, "0000000001");
    EXPECT_EQ(r.orderNr, "0000004711");
    EXPECT_EQ(r.reportName, "Saldo");
    EXPECT_EQ(r.published, "02.01.1970 00:00:00");
    EXPECT_EQ(r.publishedUnix, 86400);
    EXPECT_EQ(r.converted, std::string(c.converted) == "Y");
    // pageCount is the shown text with its thousands dot, while listedPageCount keeps the number.
    EXPECT_EQ(r.pageCount, "1.234");
    EXPECT_EQ(r.listedPageCount, 1234);
    EXPECT_EQ(r.folderLabel, "001 GL General ledger");
    EXPECT_EQ(r.taskName, "GL");
    EXPECT_EQ(r.orientation, "P");
    EXPECT_EQ(r.folderNr, "00017");
    EXPECT_EQ(r.company, "001");
    EXPECT_FALSE(h.host.statusLines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ReportListsClick,
    ::testing::Values(ClickCase{"Pdf", 1, 0, "N", true, OpenMode::Pdf},
                      ClickCase{"SpreadsheetConverted", 1, 1, "Y", true, OpenMode::Spreadsheet},
                      ClickCase{"SpreadsheetNotConverted", 1, 1, "N", false, OpenMode::Viewer},
                      ClickCase{"ViewerIcon", 1, 2, "Y", true, OpenMode::Viewer},
                      ClickCase{"Name", 1, 3, "N", true, OpenMode::Viewer},
                      ClickCase{"Published", 1, 6, "N", false, OpenMode::Viewer},
                      ClickCase{"HeaderRow", 0, 3, "N", false, OpenMode::Viewer},
                      ClickCase{"BelowTheRows", 2, 3, "N", false, OpenMode::Viewer}),
    [](const auto& p) { return std::string(p.param.name); });

// With an opener set, the click goes to it and nothing is kept in recordedRequests.
TEST_F(ReportListsTest, AnOpenerTakesTheClickAndTheRowIsTheShownOne) {
    RecordingOpener opener;
    lists.setOpener(&opener);
    selectFolder();
    answer(
        test::reportChunk('S', {rec("old", 1, 1, "N", "0000000001"), rec("new", 2, 1, "N", "0000000002")}));
    lists.sortByColumn(ListPage::Folder, 6);
    // After two clicks the list is newest first, so row 1 is the report "new" and the request must
    // carry its order number.
    lists.sortByColumn(ListPage::Folder, 6); // newest first
    lists.selectCell(ListPage::Folder, 1, 3);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].orderNr, "0000000002");
    EXPECT_TRUE(lists.recordedRequests().empty());
}

TEST_F(ReportListsTest, ReportsClearedEmptiesEveryList) {
    for (ListPage p : kListPages) {
        if (p == ListPage::Favorites)
            lists.requestFavoriteReports("1", "x", "P");
        else
            selectFolder(p);
        answer(test::reportChunk('S', {rec("A", 1)}));
    }
    session.emit(SessionEvent::ReportsCleared);
    for (ListPage p : kListPages) {
        EXPECT_EQ(lists.table(p).rowCount(), 0u);
        EXPECT_FALSE(views[pageIndex(p)].gridEnabled);
    }
}

TEST_F(ReportListsTest, AnyByteStringIsSafe) {
    selectFolder();
    // A fixed seed makes the 2000 damaged chunks the same on every run.
    std::mt19937 rng(11);
    const std::string good = test::reportChunk('S', {rec("A", 1), rec("B", 2)});
    for (int i = 0; i < 2000; ++i) {
        std::string s = good.substr(0, rng() % (good.size() + 1));
        for (int k = 0; k < 3 && !s.empty(); ++k)
            s[rng() % s.size()] = static_cast<char>(rng() % 256);
        answer(s);
        // Every seventh damaged chunk is also sent as an information chunk.
        if (i % 7 == 0) answer("I" + s);
    }
    EXPECT_TRUE(h.host.restarts.empty());
}

} // namespace
