// Loading a large report, each figure next to its baseline measured in the same run on the same
// file: a 1 000 000-line report (about 93 MB of text, 14 MB of gzip, 20 000 pages).
//
//   gzip file -> cache -> loaded store   next to   gzip -dc file > /dev/null     goal <= 1.3x
//   cached text -> loaded store          next to   wc -l file                    goal <= 2x
//   peak RSS after opening               against   the text's size               goal <= 1.5x
//   peak RSS after a find over every page   against   the text's size            goal <= 1.5x
//   RSS after that find                  against   the text's size               goal <= 1.5x
//   page 20 000 shown in the page view                                           goal < 50 ms
//
// Times are the median of several runs with the fastest and the slowest in brackets (the machine
// may be shared). Memory is the process's whole resident set (VmHWM, VmRSS), the pages of the
// mapped report text included, measured in a process of its own that only opens the report (from
// the gzip file, as a transfer leaves it) and then finds a word that is on no page.
#include <QApplication>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "ReportGenerator.h"
#include "TimedRuns.h"
#include "find/FoundLines.h"
#include "ui/viewer/ReportGrid.h"
#include "viewer/GzipInflater.h"
#include "viewer/ReportCache.h"

namespace {

namespace fs = std::filesystem;
using rr::bench::Clock;
using rr::bench::kRuns;
using rr::bench::msSince;
using rr::bench::runProgram;
using rr::bench::timed;
const std::string kText = "report0000000001-unzip.txt";
const std::string kGz = "rptArchive0000000001.gz";

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The child: opens the report once from the gzip file, then finds a word on no page (every line
// is read). Prints the resident set before, its peak after opening, its peak after the find and
// what stays after the find (kB).
int peakMemoryChild(const fs::path& folder) {
    const long before = statusKb("VmRSS:");
    rr::viewer::ReportCache cache(folder);
    const auto r = rr::viewer::GzipInflater::inflateFile(cache.files(), kGz, kText);
    const auto loaded = cache.load(kText);
    if (!r.ok || !loaded.error.empty()) return 1;
    const long opened = statusKb("VmHWM:");
    rr::find::FoundLines found;
    found.search(loaded.store, nullptr, "not in this report", {});
    if (found.findCount() != 0) return 1;
    std::printf("%ld %ld %ld %ld\n", before, opened, statusKb("VmHWM:"), statusKb("VmRSS:"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--peak-memory") return peakMemoryChild(argv[2]);

    char tmpl[] = "/tmp/rr-bench-report-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const fs::path folder = tmpl;
    std::printf("generating a report of %d lines ...\n", rr::bench::kReportLines);
    std::fflush(stdout);
    const std::uintmax_t textBytes = rr::bench::writeLargeReport(folder / kText);
    rr::bench::gzipFile(folder / kText, folder / kGz);
    const std::uintmax_t gzBytes = fs::file_size(folder / kGz);
    std::printf("report: %d lines, %d pages, %.1f MB of text, %.1f MB of gzip\n\n", rr::bench::kReportLines,
                rr::bench::kReportPages, static_cast<double>(textBytes) / 1e6,
                static_cast<double>(gzBytes) / 1e6);

    rr::viewer::ReportCache cache(folder);
    std::size_t rows = 0;

    // gzip file -> cache -> loaded store (the compressed file stays for the next run).
    const auto fromGz = timed([&] {
        fs::remove(folder / kText);
        const auto t0 = Clock::now();
        const auto r = rr::viewer::GzipInflater::inflateFile(cache.files(), kGz, kText);
        const auto loaded = cache.load(kText);
        const double ms = msSince(t0);
        if (!r.ok || !loaded.error.empty()) {
            std::fprintf(stderr, "load failed: %s %s\n", r.reason.c_str(), loaded.error.c_str());
            std::exit(1);
        }
        rows = loaded.store.rowCount();
        return ms;
    });
    const auto gzipDc = timed([&] { return runProgram({"gzip", "-dc", (folder / kGz).string()}); });

    // cached text -> loaded store.
    const auto fromCache = timed([&] {
        const auto t0 = Clock::now();
        const auto loaded = cache.load(kText);
        return msSince(t0);
    });
    const auto wcL = timed([&] { return runProgram({"wc", "-l", (folder / kText).string()}); });

    // Memory, in a process that only opens and finds.
    long before = 0, opened = 0, afterFind = 0, residentAfterFind = 0;
    {
        const std::string cmd =
            "'" + fs::read_symlink("/proc/self/exe").string() + "' --peak-memory '" + folder.string() + "'";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (p == nullptr ||
            std::fscanf(p, "%ld %ld %ld %ld", &before, &opened, &afterFind, &residentAfterFind) != 4) {
            std::fprintf(stderr, "peak memory measurement failed\n");
            return 1;
        }
        ::pclose(p);
    }
    const double textMb = static_cast<double>(textBytes) / (1024.0 * 1024.0);
    auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };

    // Page 20 000 in the page view: its rows found and drawn.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char name[] = "bench_report_load";
    char* qargv[] = {name, nullptr};
    QApplication app(qargc, qargv);
    auto loaded = cache.load(kText);
    const rr::viewer::LineStore& store = loaded.store;
    rr::ui::ReportGrid grid(rr::ui::ReportGrid::Kind::Page, "sgPage");
    grid.resize(1000, 1000);
    std::vector<double> shows;
    // The grid's first paint (fonts, backing store) is not part of a page's cost: page 1 first.
    for (int i = -1; i < kRuns; ++i) {
        const int page = i < 0 ? 1 : rr::bench::kReportPages - i * 1000; // 20 000 first, cold; then others
        const auto t0 = Clock::now();
        const rr::viewer::RowRange range = store.pageRows(page);
        rr::ui::ReportGrid::Rows pageRows;
        pageRows.count = [range] { return range.size(); };
        pageRows.isPageBreak = [](std::size_t) { return false; };
        pageRows.text = [&store, range](std::size_t r) {
            return QString::fromStdString(store.displayText(range.first + r));
        };
        grid.setRows(std::move(pageRows));
        const QPixmap shown = grid.viewport()->grab();
        if (i >= 0) shows.push_back(msSince(t0));
        if (shown.isNull() || range.size() != static_cast<std::size_t>(rr::bench::kLinesPerPage)) {
            std::fprintf(stderr, "page %d has %zu rows\n", page, range.size());
            return 1;
        }
    }

    std::printf("%-38s %-26s   %-26s %-26s   %6s   %s\n", "", "viewer", "baseline", "", "ratio", "goal");
    std::printf("%-38s %-26s   %-26s %-26s   %6.2f   <= 1.3\n", "gzip file -> cache -> loaded store",
                fromGz.text().c_str(), "gzip -dc file > /dev/null", gzipDc.text().c_str(),
                fromGz.median / gzipDc.median);
    std::printf("%-38s %-26s   %-26s %-26s   %6.2f   <= 2\n", "cached text -> loaded store",
                fromCache.text().c_str(), "wc -l file", wcL.text().c_str(), fromCache.median / wcL.median);
    const struct {
        const char* what;
        long kb;
    } memory[] = {{"peak RSS after opening", opened},
                  {"peak RSS after a find over every page", afterFind},
                  {"RSS after that find", residentAfterFind}};
    for (const auto& m : memory)
        std::printf("%-38s %7.1f MB %16s   %-26s %7.1f MB %16s   %6.2f   <= 1.5\n", m.what, mb(m.kb), "",
                    "text size", textMb, "", mb(m.kb) / textMb);
    std::printf("%-38s %7.1f MB (the process before opening the report)\n", "  of which the program",
                mb(before));
    std::printf("%-38s %7.1f ms %16s   %-26s %7.1f ms %16s   %6s   < 50 ms\n",
                "page 20000 found and drawn (cold)", shows.front(), "", "fastest of other pages",
                *std::min_element(shows.begin() + 1, shows.end()), "", "");
    std::printf("\nrows in the store: %zu (lines and page-break rows)\n", rows);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
