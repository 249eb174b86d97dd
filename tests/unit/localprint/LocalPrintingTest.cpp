/*
 * Tests LocalPrinting wired to a real Viewer inside a FeatureHarness. The fixture sends every file
 * LocalPrinting asks to open to a recorder, which returns viewerStarts, so no program starts and a
 * test can make the open fail. The tests make PDFs from report text files and check where they
 * land and what they hold. They also cover markup stripping through the viewer's reader, logging
 * on an unreadable file, and the bytes of the profile request that saves the printer. A second
 * harness checks that a PDF asked for while another is written is queued.
 */
#include "localprint/LocalPrinting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "PdfProbe.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/ReportRequests.h"

namespace rr::localprint {
namespace {

class LocalPrintingTest : public ::testing::Test {
protected:
    LocalPrintingTest() {
        printing.setWaitView(&wait);
        // The opener returns viewerStarts, so setting it false makes LocalPrinting believe no
        // program could show the file. That is what produces the notice checked in the first test.
        printing.setOpenFile([this](const std::filesystem::path& f) {
            opened.push_back(f);
            return viewerStarts;
        });
        // viewer and printing are added to h by member initializers, which run before this body,
        // so start sees both.
        h.start();
    }

    // Opens a report of the task FINANCE in the viewer (its pages are asked of the server).
    void openFinance() { viewer.openReport(finance()); }

    static session::ReportRequest finance() {
        // The order number reappears in the temporary text file name that textFile writes.
        session::ReportRequest r = test::folderReport("0000012345", 2);
        r.reportName = "Ledger April";
        // The slash in the task name turns into an underscore in the PDF name, giving FIN_ANCE.pdf
        // below.
        r.taskName = "FIN/ANCE";
        r.folderLabel = "001 FIN Finance";
        r.orientation = "P";
        r.company = "001";
        return r;
    }

    std::filesystem::path textFile(const std::string& text) {
        // Named after finance()'s order number, in the harness's temporary folder.
        const auto p = h.folders.tempFolder / "report0000012345-unzip.txt";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    test::RecordingWaitView wait;
    // Declared after h, session and wait, so those already exist when h.add and the constructors
    // run.
    viewer::Viewer& viewer =
        h.add(std::make_unique<viewer::Viewer>(h.context(), session, viewer::Viewer::Config{false}));
    LocalPrinting& printing =
        h.add(std::make_unique<LocalPrinting>(h.context(), viewer, session, LocalPrinting::Config{false}));
    std::vector<std::filesystem::path> opened;
    bool viewerStarts = true;
};

// The report's own name names nothing here, but the windows offer it; a PDF that no program can
// show is said so.
TEST_F(LocalPrintingTest, ViewedReportCarriesItsNameAndAPdfNoProgramShowsIsTold) {
    openFinance();
    const auto r = printing.viewedReport();
    // The viewed report's name comes from folderLabel, while reportName is carried separately.
    EXPECT_EQ(r.name, "001 FIN Finance");
    EXPECT_EQ(r.reportName, "Ledger April");
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    viewerStarts = false;
    printing.createPDFfromFile(textFile("header\n1page one\n"), 'P', false);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(h.host.notices.size(), 1u);
    // The notice must name both the written file and a PDF program to use.
    EXPECT_NE(h.host.notices[0].find(opened[0].string()), std::string::npos) << h.host.notices[0];
    EXPECT_NE(h.host.notices[0].find("evince"), std::string::npos) << h.host.notices[0];
}

TEST_F(LocalPrintingTest, ListIconPdfGoesToTheTemporaryFolderUnderAFreeNameAndOpens) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    openFinance();
    wait.showWait(1000);
    const auto file = textFile("header\n1page one\n1still page one\n line\n1page two\n");
    std::ofstream(h.folders.tempFolder / "report0000012345-unzip.prefix", std::ios::binary)
        << std::string(47, ' ') << "P\n";
    // The list row's PDF icon of a report the cache holds: the viewer asks for the PDF file.
    session::ReportRequest icon = finance();
    icon.mode = session::OpenMode::Pdf;
    icon.iconClicked = true;
    // The icon request itself opens FIN_ANCE.pdf, so the next PDF finds that name taken and gets
    // the "-1" suffix.
    viewer.getReport(icon, false);
    printing.createPDFfromFile(file, 'P', false);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], h.folders.tempFolder / "FIN_ANCE.pdf");
    EXPECT_EQ(opened[1], h.folders.tempFolder / "FIN_ANCE-1.pdf");
    // The wait shown above is hidden once the PDF is made.
    EXPECT_FALSE(wait.showing);
    EXPECT_TRUE(pdfcheck::qpdfCheck(opened[1]));
    EXPECT_EQ(pdfcheck::pageCount(opened[1]), 2);
    // 595 x 842 points is A4 portrait, matching the 'P' passed in.
    EXPECT_EQ(pdfcheck::pageSize(opened[1], 1), "595 x 842");
}

TEST_F(LocalPrintingTest, MarkedUpLinesAreStrippedByTheViewersMarkupReaderWhenThereIsOne) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    openFinance();
    struct Reader final : viewer::MarkupReader {
        std::string withoutTags(std::string_view line) const override {
            // Keeps the first character and replaces the rest, so "STRIPPED" in the PDF proves the
            // reader was used.
            return std::string(line.substr(0, 1)) + "STRIPPED";
        }
    } reader;
    viewer.setMarkupReader(&reader);
    printing.createPDFfromFile(textFile("h\n <html>\n 1<b>x</b>\n"), 'L', false);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(pdfcheck::pageText(opened[0], 1).find("STRIPPED"), std::string::npos);
    // Cleared so the viewer keeps no pointer to the local reader once it goes out of scope.
    viewer.setMarkupReader(nullptr);
}

TEST_F(LocalPrintingTest, UnreadableReportFileIsLoggedAndOpensNothing) {
    openFinance();
    wait.showWait(1000);
    // Even on failure the wait must be hidden and nothing opened.
    printing.createPDFfromFile(h.folders.tempFolder / "missing.txt", 'P', false);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(wait.showing);
    ASSERT_FALSE(h.host.logged.empty());
    EXPECT_NE(h.host.logged.back().find("could not be made"), std::string::npos);
}

TEST_F(LocalPrintingTest, ChosenPrinterIsSavedInTheProfile) {
    struct Case {
        const char* printer;
        std::string bytes;
    };
    const Case cases[] = {
        {"HP_Desk", "PROFILE   SETSYS    RIRORIDI  OLA             0001LASTLOCPRINTER  S007HP_Desk"},
        {"", "PROFILE   SETSYS    RIRORIDI  OLA             0001LASTLOCPRINTER  S000"},
        {"Skriver \xC3\xB8st",
         "PROFILE   SETSYS    RIRORIDI  OLA             0001LASTLOCPRINTER  S011Skriver \xF8st"},
    };
    for (const Case& c : cases) {
        // Cleared so each case sees exactly the one request it caused.
        h.sender.sent.clear();
        printing.sendLastPrinter(c.printer);
        ASSERT_EQ(h.sender.sent.size(), 1u);
        EXPECT_EQ(h.sender.sent[0], c.bytes);
        EXPECT_EQ(h.sender.keySelectors.back(), "-none-");
        // The remembered printer is the name as given, not its wire bytes.
        EXPECT_EQ(printing.lastLocalPrinter(), c.printer);
    }
}

// A list-row PDF asked for while another is being written waits its turn, under its own report's
// task name; it is not dropped.
TEST_F(LocalPrintingTest, SecondListPdfWhileOneIsWrittenWaitsItsTurn) {
    test::FeatureHarness h2;
    test::FakeSessionState s2;
    auto& v2 = h2.add(std::make_unique<viewer::Viewer>(h2.context(), s2, viewer::Viewer::Config{false}));
    auto& p2 = h2.add(std::make_unique<LocalPrinting>(h2.context(), v2, s2, LocalPrinting::Config{true}));
    std::vector<std::filesystem::path> made;
    p2.setOpenFile([&](const std::filesystem::path& f) {
        made.push_back(f);
        return true;
    });
    h2.start();
    auto open = [&](const std::string& task, const std::string& orderNr) {
        session::ReportRequest r = test::folderReport(orderNr);
        r.reportNr = "42";
        r.taskName = task;
        v2.openReport(r);
    };
    std::filesystem::create_directories(h2.folders.tempFolder);
    // The first report's text is a pipe: its PDF is being written until the test lets the pipe go.
    const auto pipe = h2.folders.tempFolder / "first.txt";
    // Opening a FIFO for reading blocks until a writer opens it, so the PDF writer thread stays
    // busy on it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    open("FIRST", "1");
    p2.createPDFfromFile(pipe, 'P', false);
    ASSERT_TRUE(p2.pdfFromFileBusy());
    open("SECOND", "2");
    const auto second = h2.folders.tempFolder / "second.txt";
    std::ofstream(second) << "h\n1second\n";
    p2.createPDFfromFile(second, 'L', false);
    EXPECT_EQ(p2.pdfsWaiting(), 1u);

    int fd = -1;
    for (int i = 0; i < 1000000 && fd < 0; ++i) {
        // A nonblocking write open of a FIFO fails until some reader has it open. Closing at once
        // then gives the reader end of file, which ends the first PDF.
        fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); // there once the writer thread reads
        std::this_thread::yield();
    }
    ASSERT_GE(fd, 0);
    ::close(fd);
    for (int i = 0; i < 1000000 && made.size() < 2; ++i) {
        // Advancing the fake timers drives LocalPrinting's polling, which sees the first run end
        // and starts the queued one.
        h2.timers.advance(std::chrono::milliseconds(LocalPrinting::kPollInterval));
        std::this_thread::yield();
    }
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].filename(), "FIRST.pdf");
    EXPECT_EQ(made[1].filename(), "SECOND.pdf");
    EXPECT_EQ(p2.pdfsWaiting(), 0u);
}

// A user id with a Nordic letter is one byte per letter on the wire and padded by bytes, as in
// every other request: the fields behind it stay where the server reads them.
TEST_F(LocalPrintingTest, UserIdOfTheProfileSaveIsPaddedByBytes) {
    // The user id is UTF-8 here, with a two-byte letter.
    session.user = "S\xC3\xB8REN";
    printing.sendLastPrinter("HP_Desk");
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0],
              "PROFILE   SETSYS    RIRORIDI  S\xF8REN           0001LASTLOCPRINTER  S007HP_Desk");
    // 30 + 16 + 4 + 16 + 1 + 3 + 7 = 77. The 5-byte user plus 11 spaces fills its 16-byte field.
    EXPECT_EQ(h.sender.sent[0].size(), 30u + 16u + 4u + 16u + 1u + 3u + 7u);
}

} // namespace
} // namespace rr::localprint
