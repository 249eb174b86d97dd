// The print jobs page of the program with its windows against the simulator, which pushes the demo
// data's print jobs after the login: the jobs are printed into an output folder and, once they have
// left their control blocks, stay listed in the page's history with what became of them. Every
// wait polls the Qt loop until a condition holds or a generous time-out passes.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ClientCore.h"
#include "support/WindowSim.h"
#include "ui/ClientApp.h"
#include "ui/TForm1.h"
#include "ui/print/PrintHistoryModel.h"
#include "ui/print/PrintJobsPage.h"

using namespace rr;

namespace {

constexpr int kWaitMs = 60000; // five jobs, two of them drawn pages

class PrintJobsPageSim : public test::WindowSimTest {};

TEST_F(PrintJobsPageSim, FinishedJobsStayListedWithWhatBecameOfThem) {
    sim::SimOptions options;
    options.pushPrintJobs = true;
    const auto printed = home_.path() / "printed";
    std::filesystem::create_directories(printed);
    test::WindowClient::Options client;
    client.args = {"--print-to", printed.string()};
    ASSERT_NO_FATAL_FAILURE(startSim(std::move(options), std::move(client)));
    ui::TForm1& form = this->client().form();

    // The page was never shown: the worker's first change makes it.
    ui::PrintJobsPage* page = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (page = form.findChild<ui::PrintJobsPage*>("tsPrintJobs")); }, kWaitMs));
    auto* history = form.findChild<QTableView*>("sgPrintHistory");
    ASSERT_NE(history, nullptr);
    auto* live = form.findChild<QTableView*>("sgPrintJobs");
    ASSERT_NE(live, nullptr);
    // The five jobs of the demo data: label, line printer, plain page, markup page, file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->model()->rowCount() == 5; }, kWaitMs))
        << history->model()->rowCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->model()->rowCount() == 0; }, kWaitMs));

    auto cell = [&](int row, int column) {
        return history->model()->index(row, column).data().toString().toStdString();
    };
    std::set<std::string> orders;
    for (int row = 0; row < 5; ++row) {
        const std::string kind = cell(row, ui::PrintHistoryModel::JobType);
        SCOPED_TRACE(kind);
        orders.insert(cell(row, ui::PrintHistoryModel::Order));
        EXPECT_EQ(cell(row, ui::PrintHistoryModel::Time).size(), 19u); // dd.mm.yyyy hh:nn:ss
        const std::string output = cell(row, ui::PrintHistoryModel::Output);
        const std::string size = cell(row, ui::PrintHistoryModel::Size);
        if (kind == "file") {
            // This client prints no file jobs: the server hears so, and the history says why.
            EXPECT_EQ(cell(row, ui::PrintHistoryModel::State), "given back");
            EXPECT_EQ(cell(row, ui::PrintHistoryModel::Error), "(FIL) this client does not print file jobs");
            continue;
        }
        EXPECT_EQ(cell(row, ui::PrintHistoryModel::State), "printed");
        EXPECT_EQ(cell(row, ui::PrintHistoryModel::Error), "");
        // The file written, below the output folder, complete.
        EXPECT_EQ(output.rfind(printed.string(), 0), 0u) << output;
        EXPECT_TRUE(std::filesystem::exists(output)) << output;
        if (kind == "graphical") {
            EXPECT_TRUE(output.ends_with(".pdf")) << output;
            EXPECT_TRUE(size.ends_with(" page") || size.ends_with(" pages")) << size;
        } else {
            EXPECT_TRUE(output.ends_with(".prn")) << output;
            EXPECT_TRUE(size.ends_with(" line") || size.ends_with(" lines")) << size;
        }
    }
    EXPECT_EQ(orders,
              (std::set<std::string>{"0000001001", "0000001002", "0000001003", "0000001004", "0000001005"}));
    // On its page, the columns show their whole content.
    form.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return history->isVisible(); }, kWaitMs));
    for (int column = 0; column < ui::PrintHistoryModel::Error; ++column) {
        const int shown = history->columnWidth(column);
        history->resizeColumnToContents(column);
        EXPECT_GE(shown, history->columnWidth(column)) << column;
    }
}

} // namespace
