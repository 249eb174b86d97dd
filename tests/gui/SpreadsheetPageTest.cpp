/*
 * Tests the spreadsheet page against a Spreadsheet feature whose program hooks are stubbed. The
 * fixture puts a placeholder tab first and the page second, so tab 1's visibility shows whether
 * converted data is loaded. One test shows a 100,000-row converted file and checks both views,
 * scrolling, alignment and clearing when another report opens. The other feeds online chunks and
 * checks that rows append.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <fstream>

#include "GuiApplication.h"
#include "sheet/Spreadsheet.h"
#include "support/FeatureHarness.h"
#include "ui/sheet/SheetTableModel.h"
#include "ui/sheet/SpreadsheetPage.h"

using namespace rr;

namespace {

class SpreadsheetPageTest : public ::testing::Test {
protected:
    SpreadsheetPageTest() {
        sheet::SpreadsheetOptions o;
        // Starting reports success, no program is found on the path, waits return at once, and the
        // process table reads from a folder that is never created.
        o.program.start = [](const std::filesystem::path&, const std::vector<std::string>&) { return true; };
        o.program.findOnPath = [](std::string_view) { return std::filesystem::path(); };
        o.program.wait = [](int) {};
        o.program.processes = sheet::ProcessTable(h.folders.tempFolder / "no-proc");
        spreadsheet = &h.add(std::make_unique<sheet::Spreadsheet>(h.context(), nullptr, std::move(o)));
        tabs.resize(900, 600);
        // The placeholder keeps the page at index 1, the index the tests check.
        tabs.addTab(new QWidget, "Rapport");
        page = new ui::SpreadsheetPage(*spreadsheet);
        tabs.addTab(page, "Regneark");
    }

    // Members are initialised in declaration order, so this must stay ahead of the harness and the
    // tab widget.
    bool app_ = (test::guiApp(), true); // before the first widget
    test::FeatureHarness h;
    sheet::Spreadsheet* spreadsheet = nullptr;
    QTabWidget tabs;
    ui::SpreadsheetPage* page = nullptr;
};

TEST_F(SpreadsheetPageTest, HundredThousandRowsScrollAndNumbersAlignRight) {
    const auto text = h.folders.tempFolder / "reportConverted0000000007-unzip.txt";
    {
        std::ofstream out(text, std::ios::binary);
        out << "HEADER\n";
        for (int r = 1; r <= 100000; ++r)
            out << "0001|1|a|b|c|d|" << r << ",50;Kunde " << r << "\n";
    }
    const std::string header =
        std::string(47, ' ') + "defcount:" + "002" + "N2010" + "03Sum" + "A0020" + "04Navn";
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabs.isTabVisible(1)); // no converted report yet
    ASSERT_TRUE(spreadsheet->showFromFile(text, header, {"0000000007", "Kunder", false}));
    EXPECT_TRUE(tabs.isTabVisible(1));

    QTableView* grid = page->grid();
    EXPECT_EQ(grid->objectName(), "worksheet1");
    // Row 0 holds the column titles, such as "Navn" below, and rows 1 to 100000 hold one data line
    // each.
    ASSERT_EQ(grid->model()->rowCount(), 100001);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "B");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Navn");
    const QModelIndex last = grid->model()->index(100000, 0);
    // The cell holds the text after the last '|' up to the ';', here the line numbered 100000.
    EXPECT_EQ(last.data().toString(), "100000,50");
    // The numeric first column aligns right, while the text column beside it aligns left.
    EXPECT_TRUE(last.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(grid->model()->index(100000, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignLeft);

    tabs.setCurrentWidget(page);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    // A point 5 pixels above the viewport's bottom falls on the last row only if the whole range
    // scrolls.
    EXPECT_EQ(grid->indexAt(QPoint(5, grid->viewport()->height() - 5)).row(), 100000);

    // The text view: read-only, fixed pitch, one line per CSV line.
    QPlainTextEdit* text1 = page->textView();
    EXPECT_EQ(text1->objectName(), "synCSV");
    EXPECT_TRUE(text1->isReadOnly());
    EXPECT_TRUE(QFontInfo(text1->font()).fixedPitch());
    EXPECT_EQ(text1->blockCount(), 100001);
    EXPECT_FALSE(text1->isVisible());
    page->findChild<QRadioButton*>("rbCSV")->click();
    EXPECT_TRUE(text1->isVisible());
    EXPECT_FALSE(grid->isVisible());
    // With the text view chosen, the feature no longer reports the grid as shown.
    EXPECT_FALSE(spreadsheet->spreadsheetShown());
    page->findChild<QRadioButton*>("rbSpreadsheet")->click();
    EXPECT_TRUE(grid->isVisible());

    // Opening another report empties both views and hides the tab.
    spreadsheet->reportOpened({"0000000008", "Other", false});
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // An empty QPlainTextEdit still has one block.
    EXPECT_EQ(text1->blockCount(), 1);
    EXPECT_FALSE(tabs.isTabVisible(1));
}

TEST_F(SpreadsheetPageTest, OnlineChunksAppendRows) {
    spreadsheet->reportOpened({"0000000009", "Online", false});
    const std::string first =
        std::string("S") + "00000002" + ";" + "001" + "A010" + "04Navn" + "001" + "003Ola";
    spreadsheet->viewReportConverted(first);
    spreadsheet->viewReportConverted("N002003Kim003Bob");
    EXPECT_TRUE(tabs.isTabVisible(1));
    // The four rows are the title row plus Ola, Kim and Bob.
    ASSERT_EQ(page->model()->rowCount(), 4);
    EXPECT_EQ(page->model()->index(3, 0).data().toString(), "Bob");
    EXPECT_EQ(page->textView()->toPlainText(), "Navn;\nOla\nKim\nBob");
    // Columns count from zero: 0 to 25 are A to Z, 26 is AA, and 27 is AB.
    EXPECT_EQ(ui::SheetTableModel::columnName(27), "AB");
}

} // namespace
