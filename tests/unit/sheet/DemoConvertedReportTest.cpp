// The simulator's converted demo report, read by the client's own parser: what the demo shows.
#include <gtest/gtest.h>

#include "SimConvertedReport.h"
#include "sheet/Spreadsheet.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

using namespace rr;

TEST(DemoConvertedReport, SimulatorChunksFillTheGrid) {
    std::string problem;
    // Reads the demo TSV into answer chunks and replays each as a GETREPCONV server frame, so the
    // simulator's writer and the client's parser must agree on the chunk format.
    const auto chunks = sim::SimConvertedReport::chunks(
        std::filesystem::path(RR_SIM_DEMO_DATA) / "converted" / "default.tsv", problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_EQ(chunks.size(), 5u); // 120 lines, 25 a chunk
    // The first chunk carries the announced line count, 120, and 006 column definitions, which the
    // six columns checked below match.
    EXPECT_TRUE(chunks.front().starts_with("S00000120;006"));
    EXPECT_EQ(chunks[1].front(), 'N');
    EXPECT_EQ(chunks.back().front(), 'E');

    test::FeatureHarness h;
    auto& sheet = h.add(std::make_unique<sheet::Spreadsheet>(h.context()));
    sheet.reportOpened({"0000000001", "LEDGER", false});
    for (const auto& c : chunks)
        h.feed(test::serverFrame(99, "RIRORIDI  GETREPCONV" + c));
    EXPECT_TRUE(h.host.logged.empty()) << h.host.logged.front();
    const auto& t = sheet.table();
    // 121 rows: the title row plus the 120 announced data lines.
    ASSERT_EQ(t.rowCount(), 121u);
    EXPECT_EQ(t.columns().size(), 6u);
    EXPECT_EQ(t.columns().columns()[3].decimals, 2);
    EXPECT_EQ(t.cell(0, 5), "Avdeling/sted");
    EXPECT_EQ(t.cell(1, 1), "Bank");
    EXPECT_EQ(t.cell(1, 3), "425,45");
    EXPECT_EQ(t.cell(3, 5), "Troms\xC3\xB8");
}

TEST(DemoConvertedReport, BrokenTablesGiveNoAnswer) {
    std::string problem;
    // A missing file yields no chunks and a problem text.
    EXPECT_TRUE(sim::SimConvertedReport::chunks("/nonexistent.tsv", problem).empty());
    EXPECT_FALSE(problem.empty());
}
