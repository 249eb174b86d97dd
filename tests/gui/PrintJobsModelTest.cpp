#include <gtest/gtest.h>

#include "print/PrintState.h"
#include "ui/print/PrintJobsModel.h"

namespace rr::ui {
namespace {

TEST(PrintJobsModel, ShowsTheControlBlocksTheWorkerSent) {
    std::int64_t now = 1000;
    PrintJobsModel model([&] { return now; });
    print::ControlBlockView label;
    label.slot = 1;
    label.state = print::ztpsReadyForPrint;
    label.orderText = "0000004711";
    label.kind = "label";
    label.printerName = "ZEBRA";
    label.lines = 2;
    label.stateTime = 990;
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
    EXPECT_EQ(cell(0, PrintJobsModel::Age), "10 s");
    model.setBlocks({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace rr::ui
