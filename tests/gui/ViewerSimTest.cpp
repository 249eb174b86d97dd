// The viewer with its real pages against the simulator over loopback: a report of the demo data is
// opened (through the viewer, as a report-list click hands it over), read online in batches or as
// a file into the cache, and paged through with the page view's buttons and keys. Every wait polls
// the Qt loop until a condition holds or a generous time-out passes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientCore.h"
#include "common/Files.h"
#include "find/Finder.h"
#include "localprint/LocalPrinting.h"
#include "localprint/ViewerPdf.h"
#include "sheet/Spreadsheet.h"
#include "support/WindowSim.h"
#include "ui/ClientApp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"
#include "ui/find/FindWindow.h"
#include "ui/localprint/PageChoiceBox.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/TFormCreatePDF.h"
#include "ui/sheet/SpreadsheetPage.h"
#include "ui/viewer/ReportGrid.h"
#include "unit/localprint/PdfProbe.h"
#include "viewer/Viewer.h"

using namespace rr;

namespace {

using test::waitFor;

// The program with its windows, logged in as DEMO, and what the tests read of its viewer.
class Client {
public:
    explicit Client(test::WindowClient& client) : client_(client) {}

    template <class T> T* child(const char* name) { return client_.child<T>(name); }
    viewer::Viewer& viewer() { return client_.feature<viewer::Viewer>(); }
    find::Finder& finder() { return client_.feature<find::Finder>(); }
    ui::TForm1& form() { return client_.form(); }
    ui::ReportGrid* sgList() { return child<ui::ReportGrid>("sgList"); }
    ui::ReportGrid* sgPage() { return child<ui::ReportGrid>("sgPage"); }
    QString pageText(std::size_t row) { return QString::fromStdString(viewer().page().displayText(row)); }
    QString actPage() { return child<QLineEdit>("edtActPage")->text(); }
    QTabWidget* tabs() { return child<QTabWidget>("PageControl1"); }
    const std::filesystem::path& tempFolder() { return client_.core().paths().tempFolder; }
    ui::ClientApp& app() { return client_.app(); }

private:
    test::WindowClient& client_;
};

class ViewerSim : public test::WindowSimTest {
protected:
    void startSim(std::int64_t fileAbovePages) {
        sim::SimOptions o;
        o.reports.fileAbovePages = fileAbovePages;
        o.reports.fileBlockBytes = 4096; // many blocks, as a large report has
        WindowSimTest::startSim(std::move(o));
        if (client_) view_ = std::make_unique<Client>(client());
    }

    // The row of the report list that names the demo's customer ledger (250 pages).
    session::ReportRequest ledgerRow(const char* file = "customer-ledger-2024.txt") { return rowOf(file); }

    session::ReportRequest rowOf(std::string_view fileName) {
        session::ReportRequest r = folderRowOf(fileName);
        r.reportName = "Customer ledger 2024";
        r.listedPageCount = 250;
        r.pageCount = "250";
        r.taskName = "FIN";
        r.orientation = "P";
        return r;
    }

    std::size_t received(std::string_view sub) const {
        std::size_t n = 0;
        for (const auto& f : sim_->received())
            if (f.word == "RIRORIDI" && f.sub == sub) ++n;
        return n;
    }

    std::unique_ptr<Client> view_;
};

// The viewer's pages are made by the first report opened, with every feature's controls in their
// panel; until then their tabs are hidden.
TEST_F(ViewerSim, FirstReportOpenedMakesTheViewerPages) {
    startSim(1000);
    Client& c = *view_;
    EXPECT_EQ(c.form().findChild<ui::ReportGrid*>("sgList"), nullptr);
    for (const char* sheet : {"tsViewer", "tsPageViewer"})
        EXPECT_FALSE(c.tabs()->isTabVisible(c.tabs()->indexOf(c.child<QWidget>(sheet)))) << sheet;
    c.viewer().openReport(ledgerRow());
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() > 0; }));
    auto* panel = c.child<QWidget>("pnViewerControls");
    ASSERT_NE(panel, nullptr);
    for (const char* control : {"btnPrtLocal", "btnPrintPDF", "btnPrtMail", "btnSetFavF", "sbFind", "postit"})
        EXPECT_NE(panel->findChild<QWidget*>(control), nullptr) << control;
    EXPECT_EQ(c.tabs()->currentWidget(), c.child<QWidget>("tsViewer"));
    EXPECT_EQ(c.sgList()->rowCount(), c.viewer().store().rowCount());
    EXPECT_GT(c.sgList()->rowCount(), 0u);
}

// The converted form of a report reaches the spreadsheet page: as a file transfer for a report
// whose converted version the simulator keeps beside it, online for any other.
TEST_F(ViewerSim, ConvertedFormReachesTheSpreadsheetPage) {
    startSim(1000);
    Client& c = *view_;
    const sheet::Spreadsheet& sheet = *c.app().core().feature<sheet::Spreadsheet>();
    const struct {
        const char* file;
        const char* firstCell;
    } cases[] = {{"sales-per-item-2024-w17.txt", "A0100"}, {"daily-sales.txt", "1920"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        session::ReportRequest row = rowOf(k.file);
        row.converted = true; // the list marks it converted: its converted form is asked for too
        c.viewer().openReport(row);
        // The first data row (below the title line when the form has one) shows the report's table.
        const auto shows = [&] {
            const auto& t = sheet.table();
            return (t.rowCount() > 0 && t.cell(0, 0) == k.firstCell) ||
                   (t.rowCount() > 1 && t.cell(1, 0) == k.firstCell);
        };
        ASSERT_TRUE(waitFor(shows));
    }
    EXPECT_EQ(received("GETREPCONV"), 2u);
    EXPECT_TRUE(c.tabs()->isTabVisible(c.tabs()->indexOf(c.child<QWidget>("tsSpreadsheet"))));
}

TEST_F(ViewerSim, ReportReadOnlineIsPagedThrough) {
    startSim(1000);
    Client& c = *view_;
    c.viewer().openReport(ledgerRow());
    // Ten batches of ten pages come by themselves; then "more pages" is offered.
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 100; }));
    auto* more = c.child<QPushButton>("btnMorePages");
    ASSERT_TRUE(waitFor([&] { return more->isEnabled(); }));
    EXPECT_EQ(received("GETREPORT"), 10u);
    EXPECT_EQ(c.child<QLabel>("lblPageMaxShow")->text(), "100");
    EXPECT_EQ(c.child<QLabel>("lblPageCount")->text(), "250");
    EXPECT_EQ(c.tabs()->currentWidget()->objectName(), "tsViewer");
    EXPECT_GT(c.sgList()->rowCount(), 2000u);
    // The controls the features add stand below the viewer's own, in their order: printing,
    // favourites, find.
    auto* panel = c.child<QWidget>("pnViewerControls");
    panel->layout()->activate();
    int above = -1;
    for (const char* name : {"btnMorePages", "btnPrtLocal", "btnPrintPDF", "btnSetFavF", "sbFind"}) {
        auto* control = c.child<QWidget>(name);
        ASSERT_EQ(control->parentWidget(), panel) << name;
        EXPECT_GT(control->y(), above) << name;
        above = control->y();
    }

    // The page view, paged with its buttons and keys.
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsPageViewer"));
    EXPECT_EQ(c.actPage(), "1");
    EXPECT_TRUE(c.pageText(0).contains("CUSTOMER LEDGER 2024")) << c.pageText(0).toStdString();
    EXPECT_TRUE(c.pageText(0).endsWith("Page    1"));
    QTest::mouseClick(c.child<QPushButton>("btnNextPage"), Qt::LeftButton);
    EXPECT_EQ(c.actPage(), "2");
    EXPECT_TRUE(c.pageText(0).endsWith("Page    2"));
    EXPECT_FALSE(c.child<QPushButton>("btnFirstPage")->isHidden());
    c.sgPage()->setFocus();
    QTest::keyClick(c.sgPage(), Qt::Key_PageDown);
    EXPECT_EQ(c.actPage(), "3");
    QTest::keyClick(c.sgPage(), Qt::Key_PageUp);
    EXPECT_EQ(c.actPage(), "2");

    // ">>" asks the server for page 250, which the list does not hold.
    QTest::mouseClick(c.child<QPushButton>("btnLastPage"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return c.actPage() == "250"; }));
    EXPECT_TRUE(c.pageText(0).endsWith("Page  250"));
    EXPECT_EQ(received("GETPAGE"), 1u);
    EXPECT_FALSE(c.child<QPushButton>("btnNextPage")->isEnabled());

    // A typed page number: letters are dropped, the number goes to the page.
    auto* sel = c.child<QLineEdit>("edtSelPage");
    QTest::keyClicks(sel, "4x2");
    EXPECT_EQ(sel->text(), "42");
    QTest::keyClick(sel, Qt::Key_Return);
    EXPECT_EQ(c.actPage(), "42");
    EXPECT_TRUE(c.pageText(0).endsWith("Page   42"));

    // Typed into the grid: "go to page" 7.
    c.sgPage()->setFocus();
    QTest::keyClicks(c.sgPage(), "7");
    EXPECT_EQ(c.sgPage()->typedPage(), "7");
    QTest::keyClick(c.sgPage(), Qt::Key_Return);
    EXPECT_EQ(c.actPage(), "7");

    // Marked for printing: the green strip shows on the marked page only.
    auto* mark = c.child<QPushButton>("btnMarkPrint");
    auto* strip = c.child<QWidget>("panelMarkedPrint");
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_TRUE(strip->isVisible());
    QTest::mouseClick(c.child<QPushButton>("btnNextPage"), Qt::LeftButton);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(c.viewer().countPagePrintListEntries(), 1);

    // "more pages" fetches the next batches.
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 200; }));
}

TEST_F(ViewerSim, LargeReportComesAsAFileAndOpensFromTheCacheNextTime) {
    startSim(100); // the ledger's 250 pages go as a file
    Client& c = *view_;
    c.viewer().openReport(ledgerRow());
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 250 && c.sgList()->isVisible(); }));
    EXPECT_EQ(c.child<QLabel>("lblPageCount")->text(), "250");
    const std::string order = ledgerRow().orderNr;
    EXPECT_TRUE(std::filesystem::exists(c.tempFolder() / ("report" + order + "-unzip.txt")));
    EXPECT_TRUE(std::filesystem::exists(c.tempFolder() / ("report" + order + "-unzip.prefix")));
    EXPECT_FALSE(std::filesystem::exists(c.tempFolder() / ("rptArchive" + order + ".gz")));
    EXPECT_EQ(c.sgList()->rowCount(), 6000u + 249u); // lines and the page-break rows

    // Every page is in the list: the page view pages without asking the server.
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsPageViewer"));
    QTest::mouseClick(c.child<QPushButton>("btnLastPage"), Qt::LeftButton);
    EXPECT_EQ(c.actPage(), "250");
    EXPECT_TRUE(c.pageText(0).endsWith("Page  250"));
    EXPECT_EQ(received("GETPAGE"), 0u);

    // Opened again: the time stamp says the copy is current; no pages are asked for.
    const std::size_t asked = received("GETREPORT");
    c.viewer().openReport(ledgerRow());
    ASSERT_TRUE(waitFor([&] { return received("REPORTTS") == 1; }));
    ASSERT_TRUE(waitFor([&] { return !c.viewer().fileWorkBusy() && c.viewer().lastPageLoaded() == 250; }));
    EXPECT_EQ(received("GETREPORT"), asked);

    // The list view's keys: a screen down, and to the end.
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsViewer"));
    c.sgList()->setFocus();
    const std::size_t top = c.sgList()->topRow();
    QTest::keyClick(c.sgList(), Qt::Key_PageDown);
    EXPECT_EQ(c.sgList()->topRow(), top + c.sgList()->visibleRows());
    QTest::keyClick(c.sgList(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(c.sgList()->selectedRow(), static_cast<std::ptrdiff_t>(c.sgList()->rowCount() - 1));
}

// The controls beside the views follow the report shown: a search of the last report cannot be
// stepped through in the next, the font buttons size the page view too, the counters carry words.
TEST_F(ViewerSim, ViewerControlsFollowTheReportShown) {
    startSim(1000);
    Client& c = *view_;
    c.viewer().openReport(rowOf("daily-sales.txt"));
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 2; }));
    auto* next = c.child<QPushButton>("sbFindNext");
    auto* prev = c.child<QPushButton>("sbFindPrev");
    c.finder().search("Daily", false, false);
    ASSERT_TRUE(next->isEnabled());
    ASSERT_TRUE(prev->isEnabled());

    c.viewer().openReport(ledgerRow());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(prev->isEnabled());
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 100; }));
    EXPECT_FALSE(next->isEnabled());

    // The list view: "Sider: 100 av 250", the order number named; the page counters are the page
    // view's and go with their words.
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsViewer"));
    EXPECT_EQ(c.child<QLabel>("lblPages")->text() + " " + c.child<QLabel>("lblPageMaxShow")->text() + " " +
                  c.child<QLabel>("lblPagesOf")->text() + " " + c.child<QLabel>("lblPageCount")->text(),
              "Sider: 100 av 250");
    EXPECT_TRUE(c.child<QLabel>("lblPagesOf")->isVisible());
    EXPECT_TRUE(c.child<QLabel>("lblOrdernrCaption")->isVisible());
    EXPECT_EQ(c.child<QLabel>("lblOrdernr")->text(),
              QString::fromStdString(ledgerRow().orderNr).remove(QRegularExpression("^0+")));
    EXPECT_FALSE(c.child<QLabel>("lblPagecountOf")->isVisible());
    EXPECT_FALSE(c.child<QLineEdit>("edtPagecount")->isVisible());

    // The page view: "Side 1 av 250"; "A+" and "A-" size its grid as they size the list.
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsPageViewer"));
    EXPECT_TRUE(c.child<QLabel>("lblActPage")->isVisible());
    EXPECT_TRUE(c.child<QLabel>("lblPagecountOf")->isVisible());
    EXPECT_EQ(c.child<QLineEdit>("edtPagecount")->text(), "250");
    const int size = c.sgPage()->fontPixelSize();
    const int height = c.sgPage()->rowHeight();
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(c.child<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(c.sgPage()->fontPixelSize(), size + 4);
    EXPECT_EQ(c.sgList()->fontPixelSize(), size + 4);
    EXPECT_GT(c.sgPage()->rowHeight(), height);
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(c.child<QPushButton>("BitBtn2"), Qt::LeftButton);
    EXPECT_EQ(c.sgPage()->fontPixelSize(), size);
}

// Whether the grid as drawn has a pixel of the colour.
bool drawsColour(QWidget* grid, QColor colour) {
    const QImage image = grid->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST_F(ViewerSim, FindStepsThroughTheFoundLinesInBothViews) {
    startSim(100);
    Client& c = *view_;
    c.viewer().openReport(ledgerRow());
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 250 && c.sgList()->isVisible(); }));
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsViewer"));
    EXPECT_FALSE(c.child<QPushButton>("sbFindNext")->isEnabled());

    // Ctrl+F opens the find window; the page headers of pages 240 to 249 hold "Page  24".
    // Shortcuts go to the active window.
    c.form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c.form()));
    c.sgList()->setFocus();
    QTest::keyClick(c.sgList(), Qt::Key_F, Qt::ControlModifier);
    auto* search = c.form().findChild<ui::FindWindow*>("TFormSearch");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(waitFor([&] { return search->isVisible(); }));
    QTest::keyClicks(search->edit1(), "page  24");
    QTest::keyClick(search->edit1(), Qt::Key_Return);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(c.child<QLabel>("lblFindCount")->text(), "10");
    EXPECT_TRUE(c.child<QLabel>("lblFound")->isVisible());
    EXPECT_TRUE(c.child<QPushButton>("sbFindNext")->isEnabled());

    // The page view showed page 1: page 240 is asked of the server, the window answering meanwhile.
    ASSERT_TRUE(waitFor([&] { return c.actPage() == "240" && !c.finder().waitingForPage(); }));
    EXPECT_EQ(received("GETPAGE"), 1u);
    EXPECT_EQ(c.tabs()->currentWidget()->objectName(), "tsViewer"); // the list view stays in front
    const auto& found = c.finder().found();
    EXPECT_EQ(c.sgList()->selectedRow(), static_cast<std::ptrdiff_t>(found.line(0).row));
    c.sgList()->repaint();
    EXPECT_TRUE(drawsColour(c.sgList()->viewport(), QColor(0xFF, 0xFF, 0x00)));
    EXPECT_TRUE(drawsColour(c.sgList()->viewport(), QColor(0xFF, 0x00, 0x00)));

    // F3 and Tab step on, Shift+F3 back; "previous" from the first goes round to the last.
    c.form().activateWindow(); // the find window has gone
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &c.form(); }));
    c.sgList()->setFocus();
    QTest::keyClick(c.sgList(), Qt::Key_F3);
    ASSERT_TRUE(waitFor([&] { return c.actPage() == "241" && !c.finder().waitingForPage(); }));
    c.sgList()->setFocus();
    QTest::keyClick(c.sgList(), Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return c.actPage() == "242" && !c.finder().waitingForPage(); }));
    QTest::keyClick(c.sgList(), Qt::Key_F3, Qt::ShiftModifier);
    QTest::keyClick(c.sgList(), Qt::Key_F3, Qt::ShiftModifier);
    QTest::mouseClick(c.child<QPushButton>("sbFindPrev"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return c.actPage() == "249" && !c.finder().waitingForPage(); }));
    EXPECT_EQ(found.findRecord(), 9u);

    // The page view marks its found line.
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsPageViewer"));
    c.sgPage()->repaint();
    EXPECT_TRUE(drawsColour(c.sgPage()->viewport(), QColor(0xFF, 0xFF, 0x00)));
}

// The account statement of the demo, opened and drawn: bold, a credit in green and links that jump
// to their anchors. Read as a file into the cache or online page by page, it looks the same.
void checkMarkedUpStatement(Client& c) {
    ASSERT_TRUE(waitFor([&] {
        return c.viewer().markedUp() && c.sgList()->isVisible() && c.viewer().lastPageLoaded() == 2;
    }));
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsViewer"));
    c.sgList()->repaint();
    const QWidget* list = c.sgList()->viewport();
    EXPECT_TRUE(drawsColour(c.sgList()->viewport(), QColor(0x00, 0x80, 0x00))); // a credit in green
    EXPECT_TRUE(drawsColour(c.sgList()->viewport(), QColor(0x00, 0x00, 0xFF))); // a link

    // No tag and no "<html>" line is shown; the first line is the page header, its name in bold.
    find::MarkedUpLines& m = c.finder().markup();
    const viewer::LineStore& store = c.viewer().store();
    for (std::size_t r = 0; r < store.rowCount(); ++r) {
        const std::string_view shown = m.text(store, r);
        EXPECT_EQ(shown.find('<'), std::string_view::npos) << r << ": " << shown;
    }
    EXPECT_TRUE(m.text(store, 0).starts_with("Demo Company AS")) << m.text(store, 0);
    ASSERT_NE(m.rowTags(0), nullptr);
    EXPECT_EQ(m.rowTags(0)->front().name, "b");

    // Both links of the contents line have their anchors, the one on page 2 too.
    std::size_t linkRow = 0;
    const find::TagRecord* link = nullptr;
    for (std::size_t r = 0; r < c.sgList()->rowCount() && !link; ++r)
        if (const auto* tags = m.rowTags(r))
            for (const auto& t : *tags) {
                if (t.isLink()) {
                    EXPECT_GE(t.target, 0) << t.attributes;
                }
                if (t.isLink() && t.attributes.find("det") != std::string::npos && !link) {
                    link = &t;
                    linkRow = r;
                }
            }
    ASSERT_NE(link, nullptr);
    ASSERT_LT(link->xFrom, link->xTo);
    const int y = static_cast<int>(linkRow) * c.sgList()->rowHeight() + c.sgList()->rowHeight() / 2;
    QTest::mouseClick(const_cast<QWidget*>(list), Qt::LeftButton, {},
                      QPoint((link->xFrom + link->xTo) / 2, y));
    // As far as the grid scrolls: the anchor's line is the top row, or visible below a last screen.
    const auto target = static_cast<std::size_t>(link->target);
    const std::size_t top = c.sgList()->topRow();
    EXPECT_GT(target, linkRow);
    EXPECT_TRUE(top == target ||
                (top < target && target < top + c.sgList()->visibleRows() &&
                 c.sgList()->verticalScrollBar()->value() == c.sgList()->verticalScrollBar()->maximum()))
        << top << " " << target;

    // What is printed and written into a PDF file carries no tags either, and the header line
    // keeps its page number within a portrait line.
    const auto report = c.app().core().feature<localprint::LocalPrinting>()->viewedReport();
    const std::string header = report.rowText(0);
    EXPECT_EQ(header.find('<'), std::string::npos) << header;
    EXPECT_LE(header.size(), 80u);
    EXPECT_TRUE(header.ends_with("Page    1")) << header;
    for (const std::string& row :
         localprint::ViewerPdf::pageRows(store, 2, [&report](std::size_t r) { return report.rowText(r); }))
        EXPECT_EQ(row.find('<'), std::string::npos) << row;
}

TEST_F(ViewerSim, MarkedUpReportFromTheCacheIsDrawnAndItsLinksJump) {
    startSim(0); // as a file into the cache
    Client& c = *view_;
    c.viewer().openReport(ledgerRow("account-statement-2024-04.txt"));
    checkMarkedUpStatement(c);
}

TEST_F(ViewerSim, MarkedUpReportReadOnlineIsDrawnAndItsLinksJump) {
    startSim(1000); // page by page, as the demo sends it
    Client& c = *view_;
    c.viewer().openReport(ledgerRow("account-statement-2024-04.txt"));
    checkMarkedUpStatement(c);
    EXPECT_GT(c.viewer().lineCount(), 0); // read online: no file came
    EXPECT_EQ(received("GETREPORT"), 1u);

    // The page view of page 1 draws the first line's name in bold (not as a "<b>" text).
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsPageViewer"));
    EXPECT_EQ(c.actPage(), "1");
    EXPECT_TRUE(c.pageText(0).startsWith("<b>Demo Company AS</b>")); // the row as stored
    EXPECT_TRUE(c.finder().markedUpRowOfPage(0).has_value());
}

// "Lagre som": the typed extension decides the format; without one the filter's extension is
// added; the page names the file written.
TEST_F(ViewerSim, SavedSpreadsheetFollowsTheTypedExtension) {
    startSim(1000);
    Client& c = *view_;
    session::ReportRequest row = rowOf("daily-sales.txt");
    row.converted = true;
    row.reportName = "Daily sales 04.03.2024";
    c.viewer().openReport(row);
    const sheet::Spreadsheet& sheet = *c.app().core().feature<sheet::Spreadsheet>();
    ASSERT_TRUE(waitFor([&] { return sheet.table().rowCount() > 1; }));
    // The page is made when its tab is first chosen, with what was read before.
    EXPECT_EQ(c.form().findChild<ui::SpreadsheetPage*>("tsSpreadsheet"), nullptr);
    c.tabs()->setCurrentIndex(c.tabs()->indexOf(c.child<QWidget>("tsSpreadsheet")));
    auto* page = c.child<ui::SpreadsheetPage>("tsSpreadsheet");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(c.tabs()->isTabVisible(c.tabs()->indexOf(page)));
    EXPECT_EQ(page->grid()->model()->rowCount(), static_cast<int>(sheet.table().rowCount()));
    EXPECT_EQ(page->findChild<QLabel*>("lblCsvOrdernr")->text().toStdString(), sheet.orderNrLabel());
    EXPECT_EQ(page->findChild<QLabel*>("lblCsvTask")->text().toStdString(), sheet.report().taskName);
    EXPECT_EQ(sheet.defaultSaveName("/home/kari"), "/home/kari/Documents/Daily sales 04.03.2024.xlsx");

    const auto folder = home_.path() / "Documents";
    std::filesystem::create_directories(folder);
    const auto kindOf = [](const std::filesystem::path& f) {
        const std::string bytes = readFileBytes(f);
        if (bytes.find("application/vnd.oasis.opendocument.spreadsheet") != std::string::npos) return "ods";
        if (bytes.find("xl/workbook.xml") != std::string::npos) return "xlsx";
        if (bytes.find("{| class=\"wikitable\"") == 0) return "wiki";
        return "other";
    };
    const struct {
        const char* typed;
        int filter; // 1 .xlsx, 5 .ods, 7 wiki table
        const char* written;
        const char* kind;
    } cases[] = {
        {"name.ods", 1, "name.ods", "ods"},    // the .xlsx filter, but the name says .ods
        {"name.XLSX", 5, "name.XLSX", "xlsx"}, // any letter case
        {"plain", 5, "plain.ods", "ods"},      // no extension: the filter's
        {"v1.2", 1, "v1.2.xlsx", "xlsx"},      // an extension of no format: the filter's added
        {"t.wikitable_wikimedia", 1, "t.wikitable_wikimedia", "wiki"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        ASSERT_TRUE(page->saveAs(QString::fromStdString((folder / k.typed).string()), k.filter));
        EXPECT_EQ(kindOf(folder / k.written), std::string(k.kind));
        EXPECT_EQ(c.child<QLabel>("lblSaved")->text().toStdString(),
                  "Saved: " + (folder / k.written).string());
    }
}

// The PDF icon of a report the cache does not hold: the report is fetched, page by page, and made
// into a PDF file at once; the viewer does not open.
TEST_F(ViewerSim, PdfIconOnAReportNotCachedFetchesItThenMakesThePdf) {
    startSim(1000); // read online
    Client& c = *view_;
    auto& printing = *c.app().core().feature<localprint::LocalPrinting>();
    std::vector<std::filesystem::path> opened;
    printing.setOpenFile([&](const std::filesystem::path& f) {
        opened.push_back(f);
        return true;
    });
    c.tabs()->setCurrentWidget(c.child<QWidget>("tsFolderView"));
    auto row = ledgerRow();
    row.mode = session::OpenMode::Pdf;
    row.iconClicked = true;
    c.viewer().openReport(row);
    ASSERT_TRUE(waitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(received("GETREPORT"), 25u); // all 250 pages, beyond the automatic ten batches
    EXPECT_EQ(opened[0].filename(), "FIN.pdf");
    EXPECT_EQ(c.tabs()->currentWidget()->objectName(), "tsFolderView");
    if (pdfcheck::haveProbes()) {
        EXPECT_EQ(pdfcheck::pageCount(opened[0]), 250);
        EXPECT_NE(pdfcheck::pageText(opened[0], 250).find_first_not_of(" \n\f"), std::string::npos);
    }
}

// "create PDF" over pages a report read online has not loaded yet: they are fetched first, and the
// file holds their lines (they used to be blank pages).
TEST_F(ViewerSim, CreatePdfFetchesThePagesNotLoadedYet) {
    startSim(1000);
    Client& c = *view_;
    c.viewer().openReport(ledgerRow());
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() == 100; }));
    auto& printing = *c.app().core().feature<localprint::LocalPrinting>();
    auto* window = c.form().findChild<ui::TFormCreatePDF*>("TFormCreatePDF");
    ASSERT_NE(window, nullptr);
    window->prepare(printing.viewedReport(), QString::fromStdString(home_.path().string()));
    window->pages->rbRange->setChecked(true);
    window->pages->edtFromPage->setText("99");
    window->pages->edtToPage->setText("112");
    const auto file = home_.path() / "ledger.pdf";
    window->edtPdfFile->setText(QString::fromStdString(file.string()));
    window->btnCreatePDF->click();
    ASSERT_TRUE(waitFor([&] { return c.viewer().lastPageLoaded() >= 112 && !window->pageFetch->running(); }));
    ASSERT_TRUE(waitFor([&] { return window->btnShowPDF->isEnabled(); }));
    window->waitForRun();
    EXPECT_EQ(received("GETREPORT"), 12u);
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    ASSERT_EQ(pdfcheck::pageCount(file), 14);
    // The last page holds its lines: it used to be blank.
    const std::string last = pdfcheck::pageText(file, 14);
    EXPECT_NE(last.find("CUSTOMER LEDGER"), std::string::npos) << last;
}

} // namespace
