// Find and marked-up lines over the real viewer: a report read from the cache, pages answered by
// the server, timers on the harness's fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "find/Finder.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/ReportRequests.h"
#include "support/WireFrames.h"
#include "unit/viewer/ViewerTestFiles.h"
#include "viewer/Viewer.h"

using namespace rr;
using namespace rr::find;
using namespace std::chrono_literals;

namespace {

std::string num(std::size_t v, std::size_t width) {
    std::string s = std::to_string(v);
    return std::string(width - std::min(width, s.size()), '0') + s;
}

std::string serverPage(int page, const std::vector<std::string>& lines) {
    std::string data = num(static_cast<std::size_t>(page), 8) + num(lines.size(), 3);
    for (const auto& l : lines)
        data += num(l.size() + 1, 3) + " " + l;
    return test::serverFrame(99, test::cmd("RIRORIDI", "GETPAGE   " + data));
}

std::string timestampAnswer() {
    const std::string data = std::string("0000000042") + "0000012345" + std::string(10, ' ') +
                             "2000-01-01 00:00:00" + std::string(10, ' ') + std::string(19, ' ') + "N" +
                             "FV" + "00003";
    return test::serverFrame(99, test::cmd("RIRORIDI", "REPORTTS  " + data));
}

class RecordingFindView : public FindView {
public:
    void setStepButtonsEnabled(bool e) override { stepEnabled = e; }
    void setFindCounters(bool visible, const std::string& count) override {
        countersVisible = visible;
        findCount = count;
    }
    int activeTab() const override { return tab; }
    void setActiveTab(int t) override { tab = t; }
    void showListRow(std::size_t r) override { listRow = static_cast<long>(r); }
    void setListTopRow(std::size_t r) override { listTop = static_cast<long>(r); }
    void showPageRow(std::size_t r, bool) override { pageRow = static_cast<long>(r); }
    void repaintGrids() override { ++repaints; }
    bool stepEnabled = false;
    bool countersVisible = false;
    std::string findCount;
    int tab = 6;
    long listRow = -1, listTop = -1, pageRow = -1;
    int repaints = 0;
};

class FinderTest : public ::testing::Test {
protected:
    FinderTest() {
        viewer.setView(&viewView);
        viewer.setWaitView(&wait);
        finder.setView(&view);
        h.start();
    }

    // A cached report of the given page texts (each page's lines), opened and read.
    void openReport(const std::vector<std::vector<std::string>>& pages, bool markedUp = false) {
        std::string text = "REPORTHEADER" + std::string(27, ' ') + num(pages.size(), 8) + "P\n";
        if (markedUp) text += " <html>\n";
        for (const auto& page : pages)
            for (std::size_t i = 0; i < page.size(); ++i)
                text += (i == 0 ? "1" : " ") + page[i] + "\n";
        const auto file = h.folders.tempFolder / "report0000012345-unzip.txt";
        test::writeBytes(file, text);
        test::writeBytes(h.folders.tempFolder / "report0000012345-unzip.prefix",
                         text.substr(0, text.find('\n') + 1));
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now());
        session::ReportRequest r = test::folderReport("0000012345", static_cast<std::int64_t>(pages.size()));
        r.row = 3;
        r.pageCount = std::to_string(pages.size());
        viewer.openReport(r);
        h.feed(timestampAnswer());
        h.timers.advance(2s);
    }

    std::vector<std::string> pageRequests() const { return h.sender.startingWith("RIRORIDI  GETPAGE   "); }

    test::FeatureHarness h;
    test::FakeSessionState session;
    viewer::NullViewerView viewView;
    test::RecordingWaitView wait;
    RecordingFindView view;
    viewer::Viewer& viewer =
        h.add(std::make_unique<viewer::Viewer>(h.context(), session, viewer::Viewer::Config{false}));
    Finder& finder = h.add(std::make_unique<Finder>(viewer));
};

std::vector<std::vector<std::string>> pagesWithTotals(int count, const std::vector<int>& withTotal) {
    std::vector<std::vector<std::string>> pages;
    for (int p = 1; p <= count; ++p) {
        std::vector<std::string> lines = {"Page " + std::to_string(p), "nothing here", "nor here"};
        for (int t : withTotal)
            if (t == p) lines[2] = "Total " + std::to_string(p);
        pages.push_back(lines);
    }
    return pages;
}

} // namespace

TEST_F(FinderTest, StepToAFoundLineOnAnotherPageAsksTheServerAndWaitsWithoutBlocking) {
    openReport(pagesWithTotals(8, {2, 7}));
    viewer.showPage(2);
    ASSERT_EQ(viewer.controls().actPage, "2");

    finder.search("total", false, false);
    EXPECT_EQ(view.findCount, "2");
    EXPECT_TRUE(view.countersVisible);
    EXPECT_TRUE(view.stepEnabled);
    // The first found line is on the page shown: nothing is asked for.
    EXPECT_TRUE(pageRequests().empty());
    EXPECT_EQ(view.pageRow, 2);
    EXPECT_EQ(finder.pageRecord(2), 0u);

    view.tab = 6; // the list view is active
    finder.findNext();
    const std::size_t row7 = finder.found().line(1).row;
    EXPECT_EQ(view.listRow, static_cast<long>(row7));
    EXPECT_EQ(finder.listRecord(row7), 1u);
    ASSERT_EQ(pageRequests().size(), 1u);
    EXPECT_EQ(pageRequests()[0].substr(59, 8), "00000007"); // also though the list holds page 7
    EXPECT_TRUE(finder.waitingForPage());

    // The server answers during the wait; the page view takes it, the step ends at the next tick.
    h.feed(serverPage(7, {"Page 7", "nothing here", "Total 7"}));
    EXPECT_EQ(viewer.page().page(), 7);
    h.timers.advance(100ms);
    EXPECT_FALSE(finder.waitingForPage());
    EXPECT_EQ(view.pageRow, 2);
    EXPECT_EQ(view.tab, 6); // the list view is given back
    EXPECT_EQ(finder.pageRecord(2), 1u);
    EXPECT_FALSE(finder.pageRecord(1));

    // Round to the first again; page 2 does not come within the second: the view keeps page 7 and
    // none of its lines is taken for page 2's.
    view.pageRow = -1;
    finder.findNext();
    EXPECT_EQ(finder.found().findRecord(), 0u);
    h.timers.advance(2s);
    EXPECT_FALSE(finder.waitingForPage());
    EXPECT_EQ(view.pageRow, -1);
    EXPECT_EQ(viewer.page().page(), 7);
    EXPECT_EQ(finder.pageRecord(2), 1u); // page 7's own found line, not page 2's
}

TEST_F(FinderTest, SearchOfAnEarlierReportNeitherStepsNorHighlights) {
    openReport(pagesWithTotals(2, {1}));
    finder.search("TOTAL", false, false);
    ASSERT_EQ(finder.found().findCount(), 1u);
    ASSERT_TRUE(view.countersVisible);
    openReport(pagesWithTotals(2, {2}));
    // The viewer's opening reaches find: its counters hide and its steps are off.
    EXPECT_FALSE(view.countersVisible);
    EXPECT_FALSE(view.stepEnabled);
    const auto before = h.sender.sent.size();
    finder.findNext();
    finder.findPrevious();
    EXPECT_EQ(h.sender.sent.size(), before);
    for (std::size_t row = 0; row < viewer.store().rowCount(); ++row)
        EXPECT_FALSE(finder.listRecord(row));
}

TEST_F(FinderTest, MarkedUpReport) {
    openReport({{"<a id=p1>First</a>", "go <a href=#p3>last</a>"}, {"middle"}, {"<a id=p3>Last</a>", "x"}},
               true);
    ASSERT_TRUE(viewer.markedUp());
    MarkedUpLines& m = finder.markup();
    const std::size_t rows = viewer.store().rowCount();
    ASSERT_GE(rows, 6u);
    EXPECT_EQ(m.text(viewer.store(), 1), "go last");

    // A link drawn on page 1 leads to page 3, the anchor's line at the top; and back to page 1.
    viewer.showPageFromViewer(1);
    ASSERT_TRUE(finder.markedUpRowOfPage(1));
    auto& link = (*m.rowTagsForDrawing(*finder.markedUpRowOfPage(1)))[0];
    link.xFrom = 30;
    link.xTo = 60;
    finder.followPageLink(1, 45);
    EXPECT_EQ(viewer.page().page(), 3);
    EXPECT_EQ(view.pageRow, 0);
    finder.followListLink(1, 45);
    EXPECT_EQ(view.listTop, static_cast<long>(*viewer.store().pageStart(3)));

    // Find looks at the lines without their tags.
    finder.search("go last", true, false);
    EXPECT_EQ(finder.found().findCount(), 1u);

    // A page the server sends is shown without tags and drawn plainly.
    h.feed(serverPage(2, {"<b>bold</b> <a href=#p1>one</a>"}));
    EXPECT_EQ(viewer.page().text(0), "bold one");
    EXPECT_FALSE(finder.markedUpRowOfPage(0));
}
