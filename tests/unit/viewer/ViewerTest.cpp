// The viewer as a feature: a list click opens a report online, from the cache or as a transferred
// file; online reading asks for batches; the page view, its navigation and the marks for printing.
// Frames go through the real dispatcher; timers run on the harness's fake clock; file work runs
// inline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "ViewerTestFiles.h"
#include "session/Session.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/ReportRequests.h"
#include "support/WireFrames.h"
#include "viewer/GzipInflater.h"
#include "viewer/ReportRequests.h"
#include "viewer/Viewer.h"

using namespace rr;
using namespace rr::viewer;
using namespace std::chrono_literals;

namespace {

class FakeSession : public session::SessionState {
public:
    const std::string& loggedInUser() const override { return user; }
    const std::string& companyNr() const override { return company; }
    const std::string& companyName() const override { return name; }
    bool isMaster() const override { return false; }
    bool passiveMode() const override { return false; }
    std::string usedCompany() const override { return company; }
    void subscribe(std::function<void(session::SessionEvent)> l) override {
        listeners.push_back(std::move(l));
    }
    void notify(session::SessionEvent e) {
        for (auto& l : listeners)
            l(e);
    }
    std::string user = "DEMO", company = "001", name = "Demo Company AS";
    std::vector<std::function<void(session::SessionEvent)>> listeners;
};

class RecordingView : public ViewerView {
public:
    void setControls(const ViewerControls& c) override { controls = c; }
    void activateListTab() override { ++listActivations; }
    void activatePageTab() override { ++pageActivations; }
    void listChanged(bool) override { ++listChanges; }
    void pageChanged() override { ++pageChanges; }
    void setSelPage(std::string_view t) override { selPage = std::string(t); }
    ViewerControls controls;
    int listActivations = 0, pageActivations = 0, listChanges = 0, pageChanges = 0;
    std::string selPage;
};

std::string num(std::int64_t v, std::size_t width) {
    std::string s = std::to_string(v);
    return std::string(width - std::min(width, s.size()), '0') + s;
}

std::string line(char cc, const std::string& text) {
    return num(static_cast<std::int64_t>(text.size() + 1), 3) + cc + text;
}

// "RIRORIDI  GETREPORT " answer: page start with its header and lines.
std::string pageAnswer(int total, int page, const std::vector<std::string>& lines, bool favourite = false) {
    std::string header = num(total, 8) + num(page, 8) + std::string(25, ' ') + (favourite ? "Y" : "N");
    std::string data = "S" + num(static_cast<std::int64_t>(header.size()), 2) + header +
                       num(static_cast<std::int64_t>(lines.size()), 3);
    for (std::size_t i = 0; i < lines.size(); ++i)
        data += line(i == 0 ? '1' : ' ', lines[i]);
    return test::serverFrame(99, test::cmd("RIRORIDI", "GETREPORT " + data));
}

std::string serverPageAnswer(int page, const std::vector<std::string>& lines) {
    std::string data = num(page, 8) + num(static_cast<std::int64_t>(lines.size()), 3);
    for (const auto& l : lines)
        data += line(' ', l);
    return test::serverFrame(99, test::cmd("RIRORIDI", "GETPAGE   " + data));
}

std::string fileChunk(const char* sub, const std::string& data) {
    return test::serverFrame(99, test::cmd("RIRORIDI", std::string(sub) + data));
}

std::string fileStart(const char* sub, const std::string& name, const std::string& header) {
    return fileChunk(sub, "S00000001" + num(static_cast<std::int64_t>(name.size()), 3) + name +
                              num(static_cast<std::int64_t>(header.size()), 3) + header);
}

// A header record: pages at 40-47, the PDF character at 48.
std::string headerRecord(int pages, char pdf = 'L') {
    return "REPORTHEADER" + std::string(27, ' ') + num(pages, 8) + pdf;
}

std::string timestampAnswer(const std::string& orderNr, const std::string& reportTime,
                            const std::string& viewCode, int row, bool converted = false,
                            const std::string& convertedTime = "") {
    auto pad = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    const std::string data = pad("0000000042", 10) + orderNr + std::string(10, ' ') + pad(reportTime, 19) +
                             std::string(10, ' ') + pad(convertedTime, 19) + (converted ? "Y" : "N") +
                             viewCode + num(row, 5);
    return test::serverFrame(99, test::cmd("RIRORIDI", "REPORTTS  " + data));
}

session::ReportRequest request(std::int64_t pages, const std::string& orderNr = "0000012345",
                               session::OpenMode mode = session::OpenMode::Viewer) {
    session::ReportRequest r = test::folderReport(orderNr, pages);
    r.mode = mode;
    r.iconClicked = mode != session::OpenMode::Viewer;
    r.row = 3;
    r.reportName = "Ledger April";
    r.pageCount = std::to_string(pages);
    r.taskName = "FINANCE";
    r.orientation = "P";
    r.company = "001";
    return r;
}

class ViewerTest : public ::testing::Test {
protected:
    ViewerTest() {
        viewer.setView(&view);
        viewer.setWaitView(&wait);
        viewer.subscribe([this](const ViewerEvent& e) {
            events.push_back(e);
            if (const auto* pdf = std::get_if<PdfRequested>(&e)) {
                pdfFiles.push_back(pdf->textFile);
                pdfCharacters.push_back(pdf->orientation);
            }
        });
        h.start();
    }

    template <typename E> int count() const {
        return static_cast<int>(std::count_if(
            events.begin(), events.end(), [](const ViewerEvent& e) { return std::holds_alternative<E>(e); }));
    }

    std::filesystem::path temp(const std::string& name) const { return h.folders.tempFolder / name; }

    // Sends the pages of a report online as the server would answer each request.
    void answerPages(int total, int from, int to) {
        for (int p = from; p <= to; ++p)
            h.feed(pageAnswer(total, p, {"Page " + std::to_string(p), "line 2 of " + std::to_string(p)}));
    }

    std::vector<std::string> reportRequests() const { return h.sender.startingWith("RIRORIDI  GETREPORT "); }

    // The first page and count of a GETREPORT request.
    static std::pair<int, int> pagesOf(const std::string& req) {
        return {std::stoi(req.substr(59, 8)), std::stoi(req.substr(67, 8))};
    }

    // Caches a report under its order number as a finished transfer leaves it, written at
    // 1 January 2024, 12:00 (local).
    void cacheReport(const std::string& orderNr, const std::string& text, int pages = 2) {
        const auto file = temp("report" + orderNr + "-unzip.txt");
        test::writeBytes(file, text);
        test::writeBytes(temp("report" + orderNr + "-unzip.prefix"), headerRecord(pages, 'P') + "\n");
        const test::FakeClock stamp(DateTime{2024, 1, 1, 12, 0, 0, 0});
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(stamp.now()));
    }

    // A whole file transfer: start, blocks of blockSize bytes, end.
    void transfer(const char* sub, const std::string& name, const std::string& header, const std::string& gz,
                  std::size_t blockSize = 1000) {
        h.feed(fileStart(sub, name, header));
        for (std::size_t i = 0; i < gz.size(); i += blockSize)
            h.feed(fileChunk(sub, "N" + gz.substr(i, blockSize)));
        h.feed(fileChunk(sub, "E"));
    }

    // Runs the file work's timers: the poll, the 250 ms wait, the poll again.
    void settle() { h.timers.advance(2s); }

    test::FeatureHarness h;
    FakeSession session;
    RecordingView view;
    test::RecordingWaitView wait;
    std::vector<ViewerEvent> events;
    std::vector<std::filesystem::path> pdfFiles;
    std::vector<char> pdfCharacters;
    Viewer& viewer = h.add(std::make_unique<Viewer>(h.context(), session, Viewer::Config{false}));
};

TEST_F(ViewerTest, ReportOfSevenPagesIsAskedForWhole) {
    viewer.openReport(request(7));
    const auto reqs = reportRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0], reportPagesRequest("DEMO", "001", "0000000042", "0000012345", 1, 7));
    EXPECT_EQ(reqs[0].substr(59), "0000000100000007");
    // The annotation request goes out for the viewer mode, the wait overlay shows for 1 s.
    EXPECT_EQ(h.sender.startingWith("RIRORIDI  GETANNO   "),
              std::vector<std::string>{annotationRequest("001", "0000012345")});
    EXPECT_TRUE(wait.showing);
    EXPECT_EQ(wait.lastTimeout, 1000);
    EXPECT_EQ(view.controls.orderNr, "12345");
    EXPECT_EQ(viewer.orientation(), "P");
    EXPECT_EQ(viewer.reportShortName(), "Ledger");

    h.feed(pageAnswer(7, 1, {"First"}));
    EXPECT_FALSE(wait.showing); // a page answer closes the overlay
}

TEST_F(ViewerTest, LongReportIsAskedForInBatchesUpToPage100ThenMorePages) {
    viewer.openReport(request(250));
    EXPECT_EQ(wait.lastTimeout, 1000);
    std::vector<std::pair<int, int>> asked;
    for (int batch = 0; batch < 10; ++batch) {
        const auto reqs = reportRequests();
        ASSERT_EQ(reqs.size(), static_cast<std::size_t>(batch + 1));
        asked.push_back(pagesOf(reqs.back()));
        answerPages(250, batch * 10 + 1, batch * 10 + 10);
    }
    EXPECT_EQ(asked.front(), std::make_pair(1, 10));
    EXPECT_EQ(asked.back(), std::make_pair(91, 10));
    EXPECT_EQ(reportRequests().size(), 10u); // nothing more by itself after page 100
    EXPECT_TRUE(view.controls.morePagesEnabled);
    EXPECT_EQ(view.controls.pageMaxShow, "100");
    EXPECT_EQ(view.controls.pageCount, "250");

    viewer.requestMorePages();
    EXPECT_FALSE(view.controls.morePagesEnabled);
    EXPECT_EQ(pagesOf(reportRequests().back()), std::make_pair(101, 10));
    // From there it goes on by itself for nine more batches: pages 101-200.
    for (int batch = 0; batch < 10; ++batch)
        answerPages(250, 101 + batch * 10, 110 + batch * 10);
    EXPECT_EQ(pagesOf(reportRequests().back()), std::make_pair(191, 10));
    EXPECT_TRUE(view.controls.morePagesEnabled);

    // The last 50 pages: the last request asks for the remaining pages only.
    viewer.requestMorePages();
    answerPages(250, 201, 250);
    EXPECT_FALSE(view.controls.morePagesEnabled);
    EXPECT_EQ(viewer.lastPageLoaded(), 250);
    EXPECT_EQ(viewer.lineCount(), 500);
}

TEST_F(ViewerTest, FollowUpWaitsForPagesStillOnTheirWay) {
    viewer.openReport(request(40));
    // Ten answers arrive, but the last page asked for is not among them yet (page 5 came in six
    // chunks): the next batch waits until page 10 is there.
    answerPages(40, 1, 4);
    h.feed(pageAnswer(40, 5, {"five"}));
    for (int i = 0; i < 5; ++i)
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETREPORT N001" + line(' ', "more of five"))));
    EXPECT_EQ(reportRequests().size(), 1u);
    answerPages(40, 6, 10);
    ASSERT_EQ(reportRequests().size(), 2u);
    EXPECT_EQ(pagesOf(reportRequests().back()), std::make_pair(11, 10));
}

TEST_F(ViewerTest, PageOneEmptiesTheViewerAndPageTwoAppendsAfterABreakRow) {
    viewer.openReport(request(2));
    h.feed(pageAnswer(2, 1, {"Report A", "a2"}));
    viewer.openReport(request(2, "0000099999"));
    h.feed(pageAnswer(2, 1, {"Report B", "b2"}));
    const LineStore& s = viewer.store();
    ASSERT_EQ(s.rowCount(), 2u);
    EXPECT_EQ(s.text(0), "Report B");
    EXPECT_EQ(view.controls.actPage, "1");
    EXPECT_EQ(viewer.page().rowCount(), 2u); // the page view shows page 1
    EXPECT_GE(view.listActivations, 2);

    h.feed(pageAnswer(2, 2, {"Page two", "p2"}));
    ASSERT_EQ(s.rowCount(), 5u);
    EXPECT_TRUE(s.isPageBreak(2));
    EXPECT_EQ(s.text(3), "Page two");
    EXPECT_EQ(s.pageStart(2), 2u); // online: the page's first row is its page-break row
    viewer.showPage(2);
    ASSERT_EQ(viewer.page().rowCount(), 2u);
    EXPECT_EQ(viewer.page().text(0), "Page two");
    EXPECT_EQ(viewer.page().pageRowMap(0), 3u);
}

// Read online as from the cache: a first line holding "<html>" (in any case) marks the report up
// and is not shown, on the list and on a page the server sends; anywhere else it is a line.
TEST_F(ViewerTest, OnlineReportWhoseFirstLineHoldsTheHtmlTagIsMarkedUp) {
    const struct {
        std::vector<std::string> page1;
        bool markedUp;
        std::string firstRow;
    } cases[] = {
        {{"<HTML>", "<b>Title</b>", "line"}, true, "<b>Title</b>"},
        {{"Title <html> here", "line"}, true, "line"},
        {{"Title", "<html>"}, false, "Title"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.page1.front());
        viewer.openReport(request(2));
        h.feed(pageAnswer(2, 1, k.page1));
        EXPECT_EQ(viewer.markedUp(), k.markedUp);
        EXPECT_EQ(viewer.store().text(0), k.firstRow);
        EXPECT_EQ(viewer.store().rowCount(), k.page1.size() - (k.markedUp ? 1 : 0));
        // Page 2 is no first line: its "<html>" stays a line.
        h.feed(pageAnswer(2, 2, {"<html>"}));
        EXPECT_EQ(viewer.markedUp(), k.markedUp);
        EXPECT_EQ(viewer.store().text(viewer.store().rowCount() - 1), "<html>");
    }
    // The server's page 1 of a marked-up report: its "<html>" line is dropped there too.
    viewer.openReport(request(2));
    h.feed(pageAnswer(2, 1, {"<html>", "Title"}));
    h.feed(serverPageAnswer(1, {"<html>", "Title"}));
    ASSERT_EQ(viewer.page().rowCount(), 1u);
    EXPECT_EQ(viewer.page().text(0), "Title");
}

TEST_F(ViewerTest, BrokenPageAnswerKeepsTheLinesBeforeTheFaultAndIsLogged) {
    viewer.openReport(request(3));
    h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETREPORT S42" + num(3, 8) + num(1, 8) +
                                                           std::string(26, ' ') + "003" + line('1', "ok") +
                                                           "0x1garbage")));
    EXPECT_EQ(viewer.store().rowCount(), 1u);
    ASSERT_FALSE(h.host.logged.empty());
    EXPECT_NE(h.host.logged.back().find("dropped"), std::string::npos);
}

TEST_F(ViewerTest, FileWithoutArchiveInItsNameIsCachedUnderZeroOrderNumber) {
    viewer.openReport(request(2, "0000000000"));
    const std::string text = headerRecord(2) + "\n1Report from a file\n line\n1Second page\n";
    transfer("REPORTFILE", "export-17.gz", headerRecord(2), test::gzipBytes(text), 7);
    settle();
    EXPECT_EQ(test::readBytes(temp("report0000000000-unzip.txt")), text);
    EXPECT_EQ(test::readBytes(temp("report0000000000-unzip.prefix")), headerRecord(2) + "\n");
    EXPECT_FALSE(std::filesystem::exists(temp("export-17.gz"))); // the compressed file is gone
    EXPECT_FALSE(wait.showing);
    ASSERT_EQ(viewer.store().rowCount(), 4u);
    EXPECT_EQ(viewer.store().text(0), "Report from a file");
    EXPECT_EQ(view.controls.pageCount, "2");
    EXPECT_EQ(view.controls.pageMaxShow, "2");
    EXPECT_TRUE(view.controls.listVisible);
    EXPECT_EQ(viewer.page().rowCount(), 2u);
}

TEST_F(ViewerTest, TransferWaitsAndRetriesAsTheFileStepsSay) {
    viewer.openReport(request(1));
    const std::string text = headerRecord(1) + "\n1only line\n";
    // The prefix file cannot be written while a folder stands at its name.
    std::filesystem::create_directory(temp("report0000012345-unzip.prefix"));
    transfer("REPORTFILE", "rArchive0000012345.gz", headerRecord(1), test::gzipBytes(text));
    h.timers.advance(10ms); // decompressed; the prefix fails: 500 ms until the next attempt
    EXPECT_TRUE(std::filesystem::exists(temp("report0000012345-unzip.txt")));
    EXPECT_EQ(viewer.store().rowCount(), 0u);
    h.timers.advance(5s); // ten more attempts
    EXPECT_EQ(viewer.store().rowCount(), 0u);
    std::filesystem::remove(temp("report0000012345-unzip.prefix"));
    h.timers.advance(500ms); // the next attempt writes it; 250 ms later the report is read
    EXPECT_EQ(viewer.store().rowCount(), 0u);
    h.timers.advance(260ms);
    ASSERT_EQ(viewer.store().rowCount(), 1u);

    // After 35 failed attempts the report is not shown.
    viewer.openReport(request(1, "0000000777"));
    std::filesystem::create_directory(temp("report0000000777-unzip.prefix"));
    transfer("REPORTFILE", "rArchive0000000777.gz", headerRecord(1), test::gzipBytes(text));
    h.timers.advance(60s);
    EXPECT_FALSE(viewer.fileWorkBusy());
    EXPECT_NE(h.host.logged.back().find("35 attempts"), std::string::npos) << h.host.logged.back();
}

TEST_F(ViewerTest, CorruptTransferLeavesNoFilesAndNoHalfLoadedReport) {
    viewer.openReport(request(2));
    h.feed(pageAnswer(2, 1, {"shown before"}));
    std::string text = headerRecord(2) + "\n";
    for (int i = 0; i < 5000; ++i)
        text += " line " + std::to_string(i) + "\n";
    std::string gz = test::gzipBytes(text);
    for (const std::string& broken :
         {gz.substr(0, gz.size() / 2), gz.substr(0, 20) + std::string(200, 'x')}) {
        // Each transfer answers a request of its own.
        viewer.openReport(request(2));
        h.feed(pageAnswer(2, 1, {"shown before"}));
        transfer("REPORTFILE", "rArchive0000012345.gz", headerRecord(2), broken);
        settle();
        EXPECT_FALSE(std::filesystem::exists(temp("report0000012345-unzip.txt")));
        EXPECT_FALSE(std::filesystem::exists(temp("rArchive0000012345.gz")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.folders.tempFolder),
                                std::filesystem::directory_iterator()),
                  0);
        ASSERT_EQ(viewer.store().rowCount(), 1u);
        EXPECT_EQ(viewer.store().text(0), "shown before");
        EXPECT_NE(h.host.logged.back().find("not cached"), std::string::npos) << h.host.logged.back();
    }
}

TEST_F(ViewerTest, FileNamesThatLeaveTheTempFolderAreRefused) {
    const auto outside = h.folders.tempFolder.parent_path();
    std::filesystem::create_symlink(outside / "elsewhere", temp("linked"));
    const std::string gz = test::gzipBytes("H\n1x\n");
    for (const std::string& name :
         {std::string("../escapeArchive1.gz"), (outside / "absArchive1.gz").string(),
          std::string("linked/a.gz"), std::string("ctl\nArchive1.gz")}) {
        const std::size_t logged = h.host.logged.size();
        transfer("REPORTFILE", name, headerRecord(1), gz);
        settle();
        EXPECT_EQ(h.host.logged.size(), logged + 1) << name;
        EXPECT_NE(h.host.logged.back().find("refused"), std::string::npos) << h.host.logged.back();
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "escapeArchive1.gz"));
    EXPECT_FALSE(std::filesystem::exists(outside / "absArchive1.gz"));
    EXPECT_FALSE(std::filesystem::exists(outside / "elsewhere"));
    EXPECT_FALSE(viewer.fileWorkBusy());
}

TEST_F(ViewerTest, TransferBeyondTenThousandBlocksIsAbandoned) {
    viewer.openReport(request(1));
    h.feed(fileStart("REPORTFILE", "bigArchive0000012345.gz", headerRecord(1)));
    for (int i = 0; i < Viewer::kMaxTransferBlocks + 1; ++i)
        h.feed(fileChunk("REPORTFILE", "Nx"));
    EXPECT_NE(h.host.logged.back().find("abandoned"), std::string::npos);
    h.feed(fileChunk("REPORTFILE", "E"));
    settle();
    EXPECT_FALSE(viewer.fileWorkBusy());
    EXPECT_FALSE(std::filesystem::exists(temp("bigArchive0000012345.gz")));
}

TEST_F(ViewerTest, TransferSlowsTheWaitOverlayAndClosesIt) {
    viewer.openReport(request(1));
    EXPECT_TRUE(wait.showing);
    transfer("REPORTFILE", "Archive0000012345.gz", headerRecord(1), test::gzipBytes("H\n1x\n"));
    EXPECT_EQ(wait.frameInterval, Viewer::kTransferFrameInterval);
    settle();
    EXPECT_FALSE(wait.showing);
}

TEST_F(ViewerTest, UpperCaseHtmlReportIsMarkedUpAndItsTagLineHidden) {
    cacheReport("0000012345", headerRecord(1) + "\n <HTML>\n1<b>Total</b> 12\n");
    viewer.openReport(request(1));
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    settle();
    EXPECT_TRUE(viewer.markedUp());
    ASSERT_EQ(viewer.store().rowCount(), 1u);
    EXPECT_EQ(viewer.store().text(0), "<b>Total</b> 12");
}

TEST_F(ViewerTest, CachedReportSendsOnlyTheTimeStampRequestAndAStaleCopyIsFetchedAgain) {
    cacheReport("0000012345", headerRecord(2) + "\n1cached\n"); // written 1 January 2024, 12:00

    viewer.openReport(request(2));
    EXPECT_EQ(h.sender.startingWith("RIRORIDI  REPORTTS  "),
              std::vector<std::string>{"RIRORIDI  REPORTTS  0000012345FV00003   "});
    EXPECT_TRUE(reportRequests().empty());

    // An older server copy keeps the cache: read from it, no page request.
    h.feed(timestampAnswer("0000012345", "2023-12-31 23:00:00", "FV", 3));
    settle();
    EXPECT_TRUE(reportRequests().empty());
    EXPECT_EQ(viewer.store().text(0), "cached");

    // A newer one deletes the cached text and asks for the report.
    viewer.openReport(request(2));
    h.feed(timestampAnswer("0000012345", "2024-01-01 12:00:01", "FV", 3));
    EXPECT_FALSE(std::filesystem::exists(temp("report0000012345-unzip.txt")));
    ASSERT_EQ(reportRequests().size(), 1u);
    EXPECT_EQ(pagesOf(reportRequests()[0]), std::make_pair(1, 2));

    // A time stamp that cannot be read keeps the copy.
    cacheReport("0000012345", headerRecord(2) + "\n1cached again\n");
    viewer.openReport(request(2));
    h.feed(timestampAnswer("0000012345", "9999-01-01 00:00:00", "FV", 3));
    EXPECT_TRUE(std::filesystem::exists(temp("report0000012345-unzip.txt")));
    // An answer for another row belongs to no report being opened.
    h.feed(timestampAnswer("0000012345", "2030-01-01 00:00:00", "DV", 9));
    EXPECT_NE(h.host.logged.back().find("ignored"), std::string::npos);
}

TEST_F(ViewerTest, PdfOfACachedReportSendsNothingForPages) {
    cacheReport("0000012345", headerRecord(2, 'P') + "\n1cached\n");
    viewer.openReport(request(2, "0000012345", session::OpenMode::Pdf));
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    EXPECT_TRUE(reportRequests().empty());
    EXPECT_TRUE(
        h.sender.startingWith("RIRORIDI  GETANNO   ").empty()); // an icon click asks for no annotation
    ASSERT_EQ(pdfFiles.size(), 1u);
    EXPECT_EQ(pdfFiles[0], temp("report0000012345-unzip.txt"));
    EXPECT_EQ(pdfCharacters[0], 'P');
    EXPECT_EQ(viewer.store().rowCount(), 0u);
}

TEST_F(ViewerTest, ConvertedReportIsAskedForOrTakenFromTheCachedCsv) {
    auto r = request(1);
    r.converted = true;
    viewer.openReport(r);
    EXPECT_EQ(h.sender.startingWith("RIRORIDI  GETREPCONV").size(), 1u);

    test::writeBytes(temp("reportConverted0000012345-unzip.txt.csv"), "\"Name\";\"Sum\";\nBl\xC3\xA5;12\n");
    h.sender.clear();
    viewer.openReport(r);
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    EXPECT_TRUE(h.sender.startingWith("RIRORIDI  GETREPCONV").empty());
    ASSERT_EQ(count<CachedCsvReady>(), 1);
    const auto& ready =
        std::get<CachedCsvReady>(*std::find_if(events.begin(), events.end(), [](const ViewerEvent& e) {
            return std::holds_alternative<CachedCsvReady>(e);
        }));
    EXPECT_EQ(ready.cachedCsv, temp("reportConverted0000012345-unzip.txt.csv"));
    EXPECT_EQ(ready.report.orderNr10, "0000012345");
    EXPECT_EQ(ready.report.taskName, "FINANCE");
}

TEST_F(ViewerTest, NavigationFollowsTheTotalAndAsksForPagesNotLoaded) {
    viewer.openReport(request(250));
    for (int batch = 0; batch < 10; ++batch)
        answerPages(250, batch * 10 + 1, batch * 10 + 10);
    h.sender.clear();
    EXPECT_EQ(view.controls.actPage, "1");
    EXPECT_FALSE(view.controls.firstPrevEnabled);
    EXPECT_TRUE(view.controls.nextLastEnabled);

    viewer.showNextPage();
    EXPECT_EQ(view.controls.actPage, "2");
    EXPECT_EQ(viewer.page().text(0), "Page 2");
    ASSERT_TRUE(std::holds_alternative<PageShown>(events.back()));
    EXPECT_EQ(std::get<PageShown>(events.back()).page, 2);
    viewer.showPreviousPage();
    viewer.showPreviousPage(); // on page 1: nothing
    EXPECT_EQ(view.controls.actPage, "1");
    EXPECT_TRUE(h.sender.sent.empty());

    viewer.showLastPage(); // page 250 is not loaded: the server is asked
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{pageRequest("DEMO", "001", "0000012345", 250)});
    h.feed(serverPageAnswer(250, {"last page", "end"}));
    EXPECT_EQ(view.controls.actPage, "250");
    EXPECT_EQ(viewer.page().source(), PageContent::Source::Server);
    EXPECT_FALSE(viewer.page().pageRowMap(0).has_value());
    EXPECT_TRUE(viewer.pageArrived());
    EXPECT_FALSE(view.controls.nextLastEnabled);
    h.sender.clear();
    viewer.showNextPage(); // on the last page: nothing
    EXPECT_TRUE(h.sender.sent.empty());

    // A page with no lines shows its number and nothing else.
    h.feed(serverPageAnswer(17, {}));
    EXPECT_EQ(view.controls.actPage, "17");
    EXPECT_EQ(viewer.page().rowCount(), 0u);
}

TEST_F(ViewerTest, TypedPageNumbersAreKeptWithinTheReport) {
    viewer.openReport(request(12));
    answerPages(12, 1, 10);
    viewer.showTypedPage("0");
    EXPECT_EQ(view.controls.actPage, "1");
    h.sender.clear();
    viewer.showTypedPage("999");
    EXPECT_EQ(view.selPage, "12");
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{pageRequest("DEMO", "001", "12345", 12)});
    viewer.showTypedPage("7");
    EXPECT_EQ(view.controls.actPage, "7");
    viewer.showTypedPage("");
    EXPECT_EQ(view.controls.actPage, "7");
}

TEST_F(ViewerTest, MarksForPrintingFollowThePages) {
    cacheReport("0000012345", headerRecord(5) + "\n1p1\n1p2\n1p3\n1p4\n1p5\n");
    viewer.openReport(request(5));
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    settle();
    ASSERT_EQ(viewer.lastPageLoaded(), 5);
    EXPECT_TRUE(viewer.isPagePrintListEmpty());
    viewer.showPage(3);
    viewer.toggleMarkForPrint();
    EXPECT_TRUE(view.controls.markedPrint);
    viewer.showPage(4);
    EXPECT_FALSE(view.controls.markedPrint);
    viewer.showPage(3);
    EXPECT_TRUE(view.controls.markedPrint);
    EXPECT_EQ(viewer.countPagePrintListEntries(), 1);
    EXPECT_FALSE(viewer.isPagePrintListEmpty());
    viewer.toggleMarkForPrint();
    EXPECT_EQ(viewer.countPagePrintListEntries(), 0);

    // Opening a report clears the marks.
    viewer.showPage(2);
    viewer.toggleMarkForPrint();
    viewer.openReport(request(5));
    EXPECT_TRUE(viewer.isPagePrintListEmpty());
}

TEST_F(ViewerTest, PageRowsOfALongPageAreAllMapped) {
    std::string text = headerRecord(2) + "\n1first page\n";
    for (int i = 0; i < 150; ++i)
        text += " row " + std::to_string(i) + "\n";
    text += "1second page\n";
    cacheReport("0000012345", text);
    viewer.openReport(request(2));
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    settle();
    viewer.showPage(1);
    ASSERT_EQ(viewer.page().rowCount(), 151u);
    EXPECT_EQ(viewer.page().pageRowMap(150), 150u);
    EXPECT_EQ(viewer.page().text(150), "row 149");
}

TEST_F(ViewerTest, ClearedReportsEmptyTheViewerAndALateFileIsNotShown) {
    viewer.openReport(request(2));
    h.feed(pageAnswer(2, 1, {"a"}));
    h.feed(fileStart("REPORTFILE", "Archive0000012345.gz", headerRecord(1)));
    session.notify(session::SessionEvent::ReportsCleared);
    EXPECT_EQ(viewer.store().rowCount(), 0u);
    EXPECT_EQ(view.controls.pageCount, "0");
    EXPECT_EQ(view.controls.pageMaxShow, "0");
    EXPECT_FALSE(view.controls.pageTabVisible);
    EXPECT_GE(count<ViewerCleared>(), 1); // the spreadsheet page and the like hide
    // The transfer started before the logoff finishes into the cache but is not shown.
    h.feed(fileChunk("REPORTFILE", "N" + test::gzipBytes("H\n1late\n")));
    h.feed(fileChunk("REPORTFILE", "E"));
    settle();
    EXPECT_TRUE(std::filesystem::exists(temp("report0000012345-unzip.txt")));
    EXPECT_EQ(viewer.store().rowCount(), 0u);
}

TEST_F(ViewerTest, ConvertedFileGoesToTheSpreadsheetOnlyWhileItsReportIsTheOneOpened) {
    std::vector<std::string> shown;
    viewer.subscribe([&](const ViewerEvent& e) {
        const auto* arrived = std::get_if<ConvertedFileArrived>(&e);
        if (!arrived) return;
        shown.push_back(arrived->textFile.filename().string());
    });
    auto convertedTransfer = [&](const std::string& orderNr) {
        h.feed(fileStart("REPCONFILE", "Archive" + orderNr + ".gz", headerRecord(1)));
        h.feed(fileChunk("REPCONFILE", "N" + test::gzipBytes("H\n1;2\n")));
        h.feed(fileChunk("REPCONFILE", "E"));
    };
    auto converted = request(2, "0000012345", session::OpenMode::Spreadsheet);
    converted.converted = true; // the converted version is asked for: a file may answer
    viewer.openReport(converted);
    convertedTransfer("0000012345");
    settle();
    ASSERT_EQ(shown.size(), 1u);

    // The user opens another report before the converted file of the first has come.
    viewer.openReport(converted);
    h.feed(fileStart("REPCONFILE", "Archive0000012345.gz", headerRecord(1)));
    viewer.openReport(request(2, "0000067890"));
    h.feed(fileChunk("REPCONFILE", "N" + test::gzipBytes("H\n1;2\n")));
    h.feed(fileChunk("REPCONFILE", "E"));
    settle();
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_FALSE(h.host.logged.empty());
    EXPECT_NE(h.host.logged.back().find("converted report 0000012345 cached after another report was opened"),
              std::string::npos)
        << h.host.logged.back();
}

TEST_F(ViewerTest, FontSizeAndStripesAreTheUsersChoice) {
    EXPECT_EQ(view.controls.listFontSize, Viewer::kDefaultFontSize);
    viewer.biggerFont();
    viewer.biggerFont();
    viewer.smallerFont();
    EXPECT_EQ(view.controls.listFontSize, 13);
    EXPECT_EQ(h.settings.readSetting("viewerFontSize", SettingsStore::kGeneral), "13");
    viewer.plainRows();
    EXPECT_FALSE(view.controls.stripeMode);
    viewer.stripedRows();
    EXPECT_TRUE(view.controls.stripeMode);

    // The next start takes the size remembered.
    test::FeatureHarness h2;
    h2.settings.writeSetting("viewerFontSize", SettingsStore::kRunningCount, "15");
    FakeSession s2;
    auto& v2 = h2.add(std::make_unique<Viewer>(h2.context(), s2, Viewer::Config{false}));
    RecordingView view2;
    v2.setView(&view2);
    h2.start();
    EXPECT_EQ(view2.controls.listFontSize, 15);
}

TEST_F(ViewerTest, RowsWithoutValidNumbersAreNotOpened) {
    auto r = request(3);
    r.orderNr = "12A45";
    viewer.openReport(r);
    EXPECT_TRUE(h.sender.sent.empty());
    EXPECT_NE(h.host.logged.back().find("not opened"), std::string::npos);
}

} // namespace

// A time-stamp answer opens only the report of the opening that asked for it: a late answer for a
// report the user has left does not replace the newer one.
TEST_F(ViewerTest, LateTimeStampAnswerDoesNotOpenItsReportOverANewerOne) {
    cacheReport("0000012345", headerRecord(1) + "\n1cached first report\n");
    viewer.openReport(request(1)); // cached: asks for the time stamp
    ASSERT_EQ(h.sender.startingWith("RIRORIDI  REPORTTS  ").size(), 1u);
    viewer.openReport(request(1, "0000067890")); // not cached: asks for its pages at once
    h.feed(pageAnswer(1, 1, {"second report"}));
    ASSERT_EQ(viewer.store().rowCount(), 1u);

    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    settle();
    EXPECT_EQ(viewer.orderNr10(), "0000067890");
    ASSERT_EQ(viewer.store().rowCount(), 1u);
    EXPECT_EQ(viewer.store().text(0), "second report");
    EXPECT_NE(h.host.logged.back().find("matches no report being opened"), std::string::npos);

    // Same list and row, another order (the list was filled anew): not this opening's answer either.
    viewer.openReport(request(1));
    h.feed(timestampAnswer("0000099999", "2000-01-01 00:00:00", "FV", 3));
    settle();
    EXPECT_EQ(viewer.store().text(0), "second report");
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    settle();
    EXPECT_EQ(viewer.store().text(0), "cached first report");
}

// A file transfer is taken only as the answer to a request of this session; one the client never
// asked for is refused before anything is written.
TEST_F(ViewerTest, TransferThatAnswersNoRequestIsRefused) {
    const std::string gz = test::gzipBytes(headerRecord(1) + "\n1pushed\n");
    const struct {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"nothing asked", [] {}},
        {"another report asked", [&] { viewer.openReport(request(1, "0000067890")); }},
        {"after the logoff",
         [&] {
             viewer.openReport(request(1));
             session.notify(session::SessionEvent::ReportsCleared);
         }},
        {"after the connection was lost",
         [&] {
             viewer.openReport(request(1));
             viewer.onDisconnected();
         }},
    };
    for (const auto& c : cases) {
        c.before();
        const std::size_t logged = h.host.logged.size();
        transfer("REPORTFILE", "rptArchive0000012345.gz", headerRecord(1), gz);
        settle();
        ASSERT_EQ(h.host.logged.size(), logged + 1) << c.name;
        EXPECT_NE(h.host.logged.back().find("answers no request of this session"), std::string::npos)
            << c.name << ": " << h.host.logged.back();
        EXPECT_FALSE(std::filesystem::exists(temp("report0000012345-unzip.txt"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(temp("rptArchive0000012345.gz"))) << c.name;
    }
    // Asked for, it is taken once; the same file again answers nothing.
    viewer.openReport(request(1));
    transfer("REPORTFILE", "rptArchive0000012345.gz", headerRecord(1), gz);
    settle();
    EXPECT_EQ(viewer.store().text(0), "pushed");
    transfer("REPORTFILE", "rptArchive0000012345.gz", headerRecord(1), gz);
    EXPECT_NE(h.host.logged.back().find("answers no request"), std::string::npos);
}

// A compressed file that would inflate far beyond its size or its announced pages is stopped while
// it is decompressed; nothing of it stays in the cache.
TEST_F(ViewerTest, DecompressionBombIsStoppedAndLeavesNothing) {
    const std::string zeros(std::size_t{8} << 20, '\0'); // 8 MB of zeros: some kilobytes compressed
    const std::string gz = test::gzipBytes(zeros);
    ASSERT_LT(gz.size() * GzipInflater::kMaxRatio, zeros.size());
    for (const int announced : {1, 99999999}) { // the page bound, then the ratio bound
        viewer.openReport(request(1));
        transfer("REPORTFILE", "rptArchive0000012345.gz", headerRecord(announced), gz, 60000);
        settle();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.folders.tempFolder),
                                std::filesystem::directory_iterator()),
                  0)
            << announced;
        EXPECT_NE(h.host.logged.back().find("would decompress to more than"), std::string::npos)
            << h.host.logged.back();
        EXPECT_EQ(viewer.store().rowCount(), 0u);
    }
    // The bounds: the ratio with a floor, half the free space, the announced pages.
    EXPECT_EQ(GzipInflater::outputLimit(100, 0, GzipInflater::kNoLimit), GzipInflater::kFloorBytes);
    EXPECT_EQ(GzipInflater::outputLimit(1 << 20, 0, GzipInflater::kNoLimit),
              (1u << 20) * GzipInflater::kMaxRatio);
    EXPECT_EQ(GzipInflater::outputLimit(1 << 20, 0, 1000), 500u);
    EXPECT_EQ(GzipInflater::outputLimit(1 << 20, 10, GzipInflater::kNoLimit),
              10 * GzipInflater::kBytesPerPage + GzipInflater::kFloorBytes);
    EXPECT_EQ(GzipInflater::outputLimit(GzipInflater::kNoLimit, 0, GzipInflater::kNoLimit),
              GzipInflater::kNoLimit);
}

// The online converted answer names no report: it answers the converted requests in their order,
// and only the answer to the report opened now is shown.
TEST_F(ViewerTest, ConvertedAnswerBelongsToTheRequestItAnswers) {
    EXPECT_FALSE(viewer.convertedAnswerStarts()); // nothing asked
    auto first = request(1);
    first.converted = true;
    auto second = request(1, "0000067890");
    second.converted = true;
    viewer.openReport(first);
    viewer.openReport(second);
    EXPECT_FALSE(viewer.convertedAnswerStarts()); // the late answer for the first report
    EXPECT_NE(h.host.logged.back().find("0000012345 came after another report was opened"),
              std::string::npos);
    EXPECT_TRUE(viewer.convertedAnswerStarts()); // the second report's own
    EXPECT_FALSE(viewer.convertedAnswerStarts());
}

// Pages not loaded yet are fetched batch after batch, beyond the automatic limit, for a print or
// PDF run; another report opened meanwhile ends the fetch without them.
TEST_F(ViewerTest, MissingPagesAreFetchedForARunAndTheFetchEndsWithTheReport) {
    viewer.openReport(request(250));
    for (int batch = 0; batch < 10; ++batch)
        answerPages(250, batch * 10 + 1, batch * 10 + 10);
    ASSERT_EQ(viewer.lastPageLoaded(), 100);
    ASSERT_EQ(reportRequests().size(), 10u);
    std::vector<int> progress;
    std::vector<bool> done;
    EXPECT_FALSE(viewer.fetchPagesUpTo(251, {}, {}));
    ASSERT_TRUE(viewer.fetchPagesUpTo(
        115, [&](int loaded) { progress.push_back(loaded); }, [&](bool ok) { done.push_back(ok); }));
    ASSERT_EQ(reportRequests().size(), 11u);
    EXPECT_EQ(pagesOf(reportRequests().back()), std::make_pair(101, 10));
    answerPages(250, 101, 110);
    ASSERT_EQ(reportRequests().size(), 12u);
    EXPECT_EQ(pagesOf(reportRequests().back()), std::make_pair(111, 10));
    answerPages(250, 111, 115);
    ASSERT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(progress.size(), 15u);
    EXPECT_EQ(progress.back(), 115);
    EXPECT_EQ(viewer.store().text(*viewer.store().pageStart(115) + 1), "Page 115");
    answerPages(250, 116, 120);
    EXPECT_EQ(reportRequests().size(), 12u); // the fetch asked for no more

    // Loaded already: done at once. Cancelled: nothing more is asked.
    ASSERT_TRUE(viewer.fetchPagesUpTo(50, {}, [&](bool ok) { done.push_back(ok); }));
    EXPECT_EQ(done.size(), 2u);
    ASSERT_TRUE(viewer.fetchPagesUpTo(200, {}, [&](bool ok) { done.push_back(ok); }));
    EXPECT_EQ(reportRequests().size(), 13u);
    viewer.cancelFetch();
    answerPages(250, 121, 130);
    EXPECT_EQ(reportRequests().size(), 13u);
    EXPECT_EQ(done.size(), 2u);

    // Another report ends the fetch; a cached one has nothing to fetch.
    ASSERT_TRUE(viewer.fetchPagesUpTo(200, {}, [&](bool ok) { done.push_back(ok); }));
    viewer.openReport(request(2, "0000067890"));
    EXPECT_EQ(done.back(), false);
    cacheReport("0000012345", headerRecord(5) + "\n1only page\n");
    viewer.openReport(request(5));
    h.feed(timestampAnswer("0000012345", "2000-01-01 00:00:00", "FV", 3));
    settle();
    EXPECT_FALSE(viewer.readOnline());
    EXPECT_FALSE(viewer.fetchPagesUpTo(5, {}, {}));
}

// The PDF icon of a report the cache does not hold: its pages are fetched and become the PDF; the
// viewer does not open.
TEST_F(ViewerTest, PdfIconOnAReportNotCachedFetchesItsPagesIntoThePdf) {
    auto r = request(12, "0000012345", session::OpenMode::Pdf);
    r.orientation = "P";
    viewer.openReport(r);
    ASSERT_EQ(reportRequests().size(), 1u);
    EXPECT_EQ(pagesOf(reportRequests()[0]), std::make_pair(1, 10));
    h.feed(pageAnswer(12, 1, {"Page 1 | with a bar", "second line"}));
    answerPages(12, 2, 10);
    ASSERT_EQ(reportRequests().size(), 2u);
    EXPECT_EQ(pagesOf(reportRequests()[1]), std::make_pair(11, 2));
    EXPECT_TRUE(pdfFiles.empty());
    answerPages(12, 11, 12);
    ASSERT_EQ(pdfFiles.size(), 1u);
    EXPECT_EQ(pdfCharacters[0], 'P');
    EXPECT_EQ(view.listActivations, 0);
    EXPECT_FALSE(view.controls.pageTabVisible);
    const std::string text = test::readBytes(pdfFiles[0]);
    EXPECT_EQ(text.substr(0, text.find('\n')), std::string(15, ' ') + "PRFX   |");
    EXPECT_NE(text.find("\n0|0|1|Page 1 | with a bar\n0|0| |second line\n0|0|1|Page 2\n"), std::string::npos);
    EXPECT_NE(text.find("0|0|1|Page 12\n0|0| |line 2 of 12\n"), std::string::npos);
    // Opened for viewing again, it shows as usual.
    viewer.openReport(request(12));
    h.feed(pageAnswer(12, 1, {"Page 1"}));
    EXPECT_EQ(view.listActivations, 1);
    EXPECT_EQ(pdfFiles.size(), 1u);
}
