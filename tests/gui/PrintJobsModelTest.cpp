/*
 * Unit tests for the two table models of the print page. The models are fed control-block views
 * and finished jobs directly, with no worker, and read back cell by cell as display strings. The
 * jobs model is given a clock function, so the test sets the current time that row ages are
 * measured against. The history model takes finished jobs one at a time through add and lists them
 * newest first, up to kRows.
 */
#include <gtest/gtest.h>

#include "print/PrintState.h"
#include "ui/print/PrintHistoryModel.h"
#include "ui/print/PrintJobsModel.h"

namespace rr::ui {
namespace {

TEST(PrintJobsModel, ShowsTheControlBlocksTheWorkerSent) {
    std::int64_t now = 1000;
    // The lambda captures now by reference, so changing now later would change every row's age
    // without new blocks being set.
    PrintJobsModel model([&] { return now; });
    print::ControlBlockView label;
    label.slot = 1;
    label.state = print::ztpsReadyForPrint;
    label.orderText = "0000004711";
    label.kind = "label";
    label.printerName = "ZEBRA";
    label.lines = 2;
    label.stateTime = 990;
    // The page block starts as a copy of the label, so it shares the order text, printer, line
    // count and state time; only the fields set below differ.
    print::ControlBlockView page = label;
    page.slot = 2;
    page.state = print::ztpsError;
    page.kind = "graphical";
    page.attempts = 3;
    page.lastError = "printer LASER1 not available";
    model.setBlocks({label, page});
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), PrintJobsModel::ColumnCount);
    auto cell = [&](int row, int column) {
        return model.data(model.index(row, column)).toString().toStdString();
    };
    EXPECT_EQ(cell(0, PrintJobsModel::Order), "0000004711");
    EXPECT_EQ(cell(0, PrintJobsModel::State), "ready for print");
    EXPECT_EQ(cell(0, PrintJobsModel::JobType), "label");
    EXPECT_EQ(cell(1, PrintJobsModel::State), "error");
    EXPECT_EQ(cell(1, PrintJobsModel::Attempts), "3");
    EXPECT_EQ(cell(1, PrintJobsModel::LastError), "printer LASER1 not available");
    // The age is now minus stateTime: 1000 - 990 gives 10, shown in seconds.
    EXPECT_EQ(cell(0, PrintJobsModel::Age), "10 s");
    model.setBlocks({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PrintHistoryModel, NewestFirstAndOnlyTheLastRowsOfTheSession) {
    PrintHistoryModel model;
    auto cell = [&](int row, int column) {
        return model.data(model.index(row, column)).toString().toStdString();
    };
    print::FinishedJob label;
    label.time = 86400 + 3723; // 02.01.1970 01:02:03
    label.orderText = "0000004711";
    label.kind = "label";
    label.printerName = "ZEBRA";
    label.output = "/out/ZEBRA/doZadov_-_0000004711-0001.prn";
    label.lines = 1;
    model.add(label);
    print::FinishedJob page;
    page.orderText = "0000004712";
    page.kind = "graphical";
    page.printerName = "LASER1";
    page.pages = 3;
    page.lines = 120;
    page.outcome = print::FinishedJob::Outcome::GivenBack;
    page.error = "printer LASER1 not available";
    model.add(page);
    // A copy of the label whose output is cleared, so its Output cell falls back to the printer
    // name marked as having no output, as row 0 shows.
    print::FinishedJob file = label;
    file.kind = "file";
    file.printerName = "FILES";
    file.output.clear();
    model.add(file);
    // Rows come newest first: the file job added last is row 0 and the label added first is row 2.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(0, PrintHistoryModel::Output), "FILES (no output)");
    EXPECT_EQ(cell(1, PrintHistoryModel::Order), "0000004712");
    EXPECT_EQ(cell(1, PrintHistoryModel::Output), "LASER1");
    EXPECT_EQ(cell(1, PrintHistoryModel::Size), "3 pages");
    EXPECT_EQ(cell(1, PrintHistoryModel::State), "given back");
    EXPECT_EQ(cell(1, PrintHistoryModel::Error), "printer LASER1 not available");
    // The label's time of 86400 + 3723 is one day plus 3600 + 60 + 3 seconds.
    EXPECT_EQ(cell(2, PrintHistoryModel::Time), "02.01.1970 01:02:03");
    EXPECT_EQ(cell(2, PrintHistoryModel::JobType), "label");
    EXPECT_EQ(cell(2, PrintHistoryModel::Output), "/out/ZEBRA/doZadov_-_0000004711-0001.prn");
    EXPECT_EQ(cell(2, PrintHistoryModel::Size), "1 line");
    EXPECT_EQ(cell(2, PrintHistoryModel::State), "printed");

    // These kRows adds make kRows + 3 jobs in all. The row count stays at kRows and the last row
    // is a page, so the three oldest entries were dropped.
    for (int i = 0; i < PrintHistoryModel::kRows; ++i)
        model.add(page);
    EXPECT_EQ(model.rowCount(), PrintHistoryModel::kRows);
    EXPECT_EQ(cell(PrintHistoryModel::kRows - 1, PrintHistoryModel::Order), "0000004712");
}

} // namespace
} // namespace rr::ui
