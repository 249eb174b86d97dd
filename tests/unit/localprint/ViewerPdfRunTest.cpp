#include "localprint/ViewerPdfRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

#include "PdfProbe.h"
#include "TempFolder.h"

namespace rr::localprint {
namespace {

viewer::LineStore pages(int count) {
    viewer::LineStore s;
    for (int p = 1; p <= count; ++p) {
        if (p > 1) s.appendPageBreak();
        s.setPageStart(p, s.rowCount());
        s.appendText("page " + std::to_string(p));
    }
    return s;
}

// The run's thread posts its progress and its end; the test is the thread that started the run and
// takes them up when it likes, as the window's event loop does.
class ViewerPdfRunTest : public ::testing::Test {
protected:
    ViewerPdfRunTest() {
        run.pageWritten = [this](int k, int n, int page) { written.push_back({k, n, page}); };
        run.ended = [this](bool s, const std::string& e) {
            ++ends;
            saved = s;
            error = e;
        };
    }
    // Waits for the run's thread, then takes up what it posted.
    void takeUp() {
        run.join();
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            now.swap(posted);
        }
        for (auto& f : now)
            f();
    }

    pdfcheck::TempFolder tmp;
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::function<void()> onPost; // runs on the run's thread as it posts
    ViewerPdfRun run{[this](std::function<void()> f) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(f));
        if (onPost) onPost();
    }};
    std::vector<std::array<int, 3>> written;
    int ends = 0;
    bool saved = false;
    std::string error;
};

TEST_F(ViewerPdfRunTest, WritesThePagesAndReportsOnTheStartingThread) {
    if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    const auto store = pages(4);
    const auto file = tmp.path() / "out.pdf";
    ASSERT_EQ(run.start(store, {}, {file, {2, 4}, true, false}), "");
    EXPECT_TRUE(written.empty()); // nothing is reported from the run's own thread
    takeUp();
    EXPECT_EQ(written, (std::vector<std::array<int, 3>>{{1, 2, 2}, {2, 2, 4}}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(run.running());
    ASSERT_EQ(pdfcheck::pageCount(file), 2);
    EXPECT_NE(pdfcheck::pageText(file, 2).find("page 4"), std::string::npos);
}

TEST_F(ViewerPdfRunTest, StoppedBetweenPagesSavesNothing) {
    const auto store = pages(5);
    const auto file = tmp.path() / "out.pdf";
    { std::ofstream(file) << "an older file"; }
    // "cancel" while the first page is being reported: the run stops before the second.
    onPost = [this] { run.stopSoon(); };
    ASSERT_EQ(run.start(store, {}, {file, {1, 2, 3, 4, 5}, false, false}), "");
    takeUp();
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(std::filesystem::file_size(file), 0u); // emptied when the run started, left empty
}

TEST_F(ViewerPdfRunTest, AFileThatCannotBeMadeStartsNothing) {
    const auto store = pages(1);
    const std::string why = run.start(store, {}, {tmp.path() / "missing" / "out.pdf", {1}, false, false});
    EXPECT_EQ(why, std::strerror(ENOENT));
    EXPECT_FALSE(run.running());
    takeUp();
    EXPECT_EQ(ends, 0);
}

TEST_F(ViewerPdfRunTest, WhatAnEarlierRunPostsLateIsDropped) {
    const auto store = pages(2);
    ASSERT_EQ(run.start(store, {}, {tmp.path() / "a.pdf", {1}, false, false}), "");
    run.stop(); // the window opened afresh; the run's end is still to be taken up
    ASSERT_EQ(run.start(store, {}, {tmp.path() / "b.pdf", {1, 2}, false, false}), "");
    takeUp();
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.back(), (std::array<int, 3>{2, 2, 2}));
}

} // namespace
} // namespace rr::localprint
