/*
 * Checks ViewerPdf's row split per page of a LineStore and the PDF it writes for chosen pages,
 * including progress calls, stripes and cancelling.
 */
#include "localprint/ViewerPdf.h"

#include <gtest/gtest.h>

#include <fstream>

#include "PdfProbe.h"
#include "TempFolder.h"

namespace rr::localprint {
namespace {

// Page 1 starts on a text row, page 2 on its page-break row, page 3 is not loaded, page 4 starts on
// a text row and runs to the end.
viewer::LineStore threePages() {
    viewer::LineStore s;
    s.setPageStart(1, 0);
    s.appendText("one a");
    s.appendText("one b");
    // Page 2's start is set before its break row, so the range begins on the break, which pageRows
    // must skip.
    s.setPageStart(2, s.rowCount());
    s.appendPageBreak();
    s.appendText("two a");
    s.appendText("two b");
    s.appendText("two c");
    s.appendPageBreak();
    // The break at 561 closes page 2 without a page 3 start, so page 3 has no rows.
    s.setPageStart(4, s.rowCount());
    s.appendText("four a");
    return s;
}

TEST(ViewerPdf, PageRowsRunFromThePageStartToTheNextBreak) {
    const auto store = threePages();
    EXPECT_EQ(ViewerPdf::pageRows(store, 1), (std::vector<std::string>{"one a", "one b"}));
    EXPECT_EQ(ViewerPdf::pageRows(store, 2), (std::vector<std::string>{"two a", "two b", "two c"}));
    EXPECT_TRUE(ViewerPdf::pageRows(store, 3).empty());
    EXPECT_EQ(ViewerPdf::pageRows(store, 4), (std::vector<std::string>{"four a"}));
    // A page past the last one also gives no rows.
    EXPECT_TRUE(ViewerPdf::pageRows(store, 5).empty());
}

TEST(ViewerPdf, WritesOnePdfPagePerChosenPageWithStripesPerPage) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    pdfcheck::TempFolder tmp;
    const auto store = threePages();
    ViewerPdf run;
    run.take(store, {2, 4});
    std::vector<std::pair<int, int>> progress;
    std::atomic<bool> running{true};
    const auto file = tmp.path() / "r.pdf";
    ASSERT_TRUE(run.write(file, true, true, rgb(0xD8, 0xD8, 0xD8), running,
                          [&](int k, int page) { progress.emplace_back(k, page); }));
    // The callback gets the running count and the report page: 1 for page 2, 2 for page 4.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 4}}));
    EXPECT_TRUE(pdfcheck::qpdfCheck(file));
    ASSERT_EQ(pdfcheck::pageCount(file), 2);
    EXPECT_EQ(pdfcheck::pageSize(file, 1), "595 x 842");
    EXPECT_NE(pdfcheck::pageText(file, 1).find("two c"), std::string::npos);
    EXPECT_NE(pdfcheck::pageText(file, 2).find("four a"), std::string::npos);
    // The second row of page 1 is striped, the first row of page 2 white again.
    EXPECT_EQ((*pdfcheck::pixel(file, 1, 300, 34))[0], 216);
    EXPECT_EQ((*pdfcheck::pixel(file, 2, 300, 22))[0], 255);
}

TEST(ViewerPdf, CancelledRunLeavesTheFileAsItWas) {
    pdfcheck::TempFolder tmp;
    const auto store = threePages();
    ViewerPdf run;
    run.take(store, {1, 2, 4});
    const auto file = tmp.write("r.pdf", "");
    std::atomic<bool> running{true};
    // Clearing running inside the progress callback stops the write before page 2, and write
    // reports false.
    EXPECT_FALSE(run.write(file, false, false, 0, running, [&](int k, int) {
        if (k == 1) running = false; // "cancel" after the first page
    }));
    // The file was created empty and stays empty.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

} // namespace
} // namespace rr::localprint
