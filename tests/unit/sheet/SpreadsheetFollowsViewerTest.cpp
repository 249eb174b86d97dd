// The spreadsheet page follows the viewer's events beside other followers: each of them hears
// every event (a feature that subscribes never takes the events away from another one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "common/Files.h"
#include "sheet/Spreadsheet.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/ReportRequests.h"
#include "viewer/Viewer.h"

using namespace rr;

namespace {

TEST(SpreadsheetFollowsViewer, EveryFollowerHearsTheReportAndTheSheetWritesTheTaskCsv) {
    test::FeatureHarness h;
    test::FakeSessionState session;
    auto& viewer =
        h.add(std::make_unique<viewer::Viewer>(h.context(), session, viewer::Viewer::Config{false}));
    auto& sheet = h.add(std::make_unique<sheet::Spreadsheet>(h.context()));
    sheet.follow(viewer);
    std::vector<std::string> heard; // another feature that follows the same reports
    viewer.subscribe([&heard](const viewer::ViewerEvent& e) {
        if (std::holds_alternative<viewer::ReportOpening>(e)) heard.push_back("opening");
        if (const auto* csv = std::get_if<viewer::CachedCsvReady>(&e))
            heard.push_back("csv " + csv->report.orderNr10);
    });
    h.start();

    std::ofstream(h.folders.tempFolder / "reportConverted0000012345-unzip.txt.csv", std::ios::binary)
        << "\"Name\";\"Sum\";\nBl\xC3\xA5;12\n";
    session::ReportRequest r = test::folderReport();
    r.row = 3;
    r.reportName = "Sales April";
    r.taskName = "FINANCE";
    r.converted = true;
    viewer.getReport(r, false);

    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "csv 0000012345"}));
    // The task CSV: ISO 8859-1, without the title line.
    EXPECT_EQ(readFileBytes(h.folders.tempFolder / "FINANCE.csv"), "Bl\xE5;12\n");
    EXPECT_EQ(sheet.orderNrLabel(), "0000012345");
    EXPECT_EQ(sheet.table().rowCount(), 1u);
    EXPECT_EQ(sheet.report().reportName, "Sales April");
}

} // namespace
