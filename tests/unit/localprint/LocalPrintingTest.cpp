#include "localprint/LocalPrinting.h"

#include <gtest/gtest.h>

#include <fstream>

#include "PdfProbe.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"

namespace rr::localprint {
namespace {

class LocalPrintingTest : public ::testing::Test {
protected:
    LocalPrintingTest() {
        printing.setWaitView(&wait);
        printing.setOpenFile([this](const std::filesystem::path& f) { opened.push_back(f); });
        h.start();
    }

    // Opens a report of the task FINANCE in the viewer (its pages are asked of the server).
    void openFinance() {
        browse::ReportRequest r;
        r.page = "tsFolderView";
        r.viewCode = "FV";
        r.row = 1;
        r.reportNr = "0000000042";
        r.orderNr = "0000012345";
        r.reportName = "Ledger April";
        r.listedPageCount = 2;
        r.taskName = "FIN/ANCE";
        r.folderLabel = "001 FIN Finance";
        r.orientation = "P";
        r.company = "001";
        viewer.openReport(r);
    }

    std::filesystem::path textFile(const std::string& text) {
        const auto p = h.folders.tempFolder / "report0000012345-unzip.txt";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    test::RecordingWaitView wait;
    viewer::Viewer& viewer =
        h.add(std::make_unique<viewer::Viewer>(h.context(), session, viewer::Viewer::Config{false}));
    LocalPrinting& printing =
        h.add(std::make_unique<LocalPrinting>(h.context(), viewer, session, LocalPrinting::Config{false}));
    std::vector<std::filesystem::path> opened;
};

TEST_F(LocalPrintingTest, ListIconPdfGoesToTheTemporaryFolderUnderAFreeNameAndOpens) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    openFinance();
    wait.showWait(1000);
    const auto file = textFile("header\n1page one\n1still page one\n line\n1page two\n");
    ASSERT_TRUE(viewer.handOff().makePdf);
    viewer.handOff().makePdf(file, 'P');
    viewer.handOff().makePdf(file, 'P');
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], h.folders.tempFolder / "FIN_ANCE.pdf");
    EXPECT_EQ(opened[1], h.folders.tempFolder / "FIN_ANCE-1.pdf");
    EXPECT_FALSE(wait.showing);
    EXPECT_TRUE(pdfcheck::qpdfCheck(opened[1]));
    EXPECT_EQ(pdfcheck::pageCount(opened[1]), 2);
    EXPECT_EQ(pdfcheck::pageSize(opened[1], 1), "595 x 842");
}

TEST_F(LocalPrintingTest, MarkedUpLinesAreStrippedByTheViewersHookWhenThereIsOne) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    openFinance();
    auto hand = viewer.handOff();
    hand.stripTags = [](std::string_view line) { return std::string(line.substr(0, 1)) + "STRIPPED"; };
    viewer.setHandOff(hand);
    viewer.handOff().makePdf(textFile("h\n <html>\n 1<b>x</b>\n"), 'L');
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(pdfcheck::pageText(opened[0], 1).find("STRIPPED"), std::string::npos);
}

TEST_F(LocalPrintingTest, UnreadableReportFileIsLoggedAndOpensNothing) {
    openFinance();
    wait.showWait(1000);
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
        h.sender.sent.clear();
        printing.sendLastPrinter(c.printer);
        ASSERT_EQ(h.sender.sent.size(), 1u);
        EXPECT_EQ(h.sender.sent[0], c.bytes);
        EXPECT_EQ(h.sender.keySelectors.back(), "-none-");
        EXPECT_EQ(printing.lastLocalPrinter(), c.printer);
    }
}

// A user id with a Nordic letter is one byte per letter on the wire and padded by bytes, as in
// every other request: the fields behind it stay where the server reads them.
TEST_F(LocalPrintingTest, UserIdOfTheProfileSaveIsPaddedByBytes) {
    session.user = "S\xC3\xB8REN";
    printing.sendLastPrinter("HP_Desk");
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0],
              "PROFILE   SETSYS    RIRORIDI  S\xF8REN           0001LASTLOCPRINTER  S007HP_Desk");
    EXPECT_EQ(h.sender.sent[0].size(), 30u + 16u + 4u + 16u + 1u + 3u + 7u);
}

} // namespace
} // namespace rr::localprint
