// Find in a large report, each figure next to grep on the same file in the same run: the viewer's
// 1 000 000-line report (about 93 MB) read from the cache, searched in one pass as the find
// window's "search" does. Both read the same bytes from the page cache; grep runs with LC_ALL=C
// (its fastest form) and writes its count to a file (with its output on /dev/null GNU grep stops
// at the first match, which would not be the same work).
//
//   rare word, "Match case"          next to   grep -c WORD file      goal <= 2x grep -ic
//   rare word, any case              next to   grep -ic WORD file     goal <= 2x
//   a word on 1 line in 13           next to   grep -ic WORD file     goal <= 2x
//   a word on almost every line      next to   grep -ic -m 99999 WORD file   goal <= 2x
//     (the table of found lines stops at 99 999 lines; grep is given the same limit, so both read
//     the report up to the same line)
//   parsing a marked-up report of 100 000 lines (bold, colours, anchors and links): its time
//
// Times are the median of several runs with the fastest and the slowest in brackets (the machine
// may be shared); the ratio is that of the medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "find/MarkedUpLines.h"
#include "viewer/ReportCache.h"

namespace {

namespace fs = std::filesystem;
using rr::bench::Clock;
using rr::bench::msSince;
using rr::bench::runProgram;
using rr::bench::timed;
// grep in its fastest form.
const std::vector<std::string> kGrepEnv = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
const std::string kText = "report0000000001-unzip.txt";

// A marked-up report of the given lines, as the cache reader leaves it: every line with tags.
rr::viewer::LineStore markedUpReport(int lines) {
    rr::viewer::LineStore store;
    store.setPageStart(1, 0);
    int page = 1;
    char line[256];
    for (int i = 0; i < lines; ++i) {
        if (i > 0 && i % 50 == 0) {
            store.appendPageBreak();
            store.setPageStart(++page, store.rowCount());
        }
        if (i % 50 == 0) {
            std::snprintf(line, sizeof line,
                          "<a id=p%d><b>Demo Company AS</b></a>        ACCOUNT STATEMENT        Page %6d",
                          page, page);
        } else if (i % 50 == 1) {
            std::snprintf(line, sizeof line, " Contents: <a href=#p%d>next page</a>   <a href=#p1>first</a>",
                          page + 1);
        } else {
            std::snprintf(line, sizeof line,
                          " %02d.04.2024  Transaction %07d    <color #%s>%10.2f</color> <b>NOK</b>",
                          i % 28 + 1, i, i % 3 == 0 ? "C00000" : "008000", (i % 2000) / 3.0);
        }
        store.appendText(line);
    }
    return store;
}

} // namespace

int main() {
    char tmpl[] = "/tmp/rr-bench-find-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const fs::path folder = tmpl;
    const fs::path file = folder / kText;
    const std::uintmax_t textBytes = rr::bench::writeLargeReport(file);
    rr::viewer::ReportCache cache(folder);
    auto loaded = cache.load(kText);
    if (!loaded.error.empty()) {
        std::fprintf(stderr, "cannot load: %s\n", loaded.error.c_str());
        return 1;
    }
    const rr::viewer::LineStore& store = loaded.store;

    struct Case {
        const char* what;
        std::string text;
        bool matchCase;
        std::vector<std::string> grep;
    };
    const std::string rare = "INV-0777777";
    const std::string rareAnyCase = "inv-0777777";
    const Case cases[] = {
        {"rare word, match case", rare, true, {"grep", "-c", rare, file.string()}},
        {"rare word, any case", rareAnyCase, false, {"grep", "-ic", rareAnyCase, file.string()}},
        // Found on 1 line in 13: the table holds them all and every line is searched.
        {"word on many lines", "strand marina", false, {"grep", "-ic", "strand marina", file.string()}},
        // Found on nearly every line: the table fills at its limit and the search stops there;
        // grep stops at the same number of lines.
        {"word on almost every line",
         "nok",
         false,
         {"grep", "-ic", "-m", std::to_string(rr::find::FoundLines::kMaxLines), "nok", file.string()}},
    };
    runProgram({"grep", "-c", "x", file.string()}, "/dev/null", kGrepEnv); // the file into the page cache
    std::printf("report: %zu rows, %.1f MB\n\n", store.rowCount(),
                static_cast<double>(textBytes) / 1048576.0);
    std::printf("%-27s %-25s %7s   %-26s %-25s %7s   %5s  %s\n", "find", "median (fastest-slowest)", "lines",
                "baseline", "median (fastest-slowest)", "lines", "ratio", "goal: <= 2x grep -ic");
    for (const Case& c : cases) {
        rr::find::FoundLines found;
        const auto find = timed([&] {
            const auto t0 = Clock::now();
            found.search(store, nullptr, c.text, {c.matchCase, false});
            return msSince(t0);
        });
        const std::string counted = (folder / "grep-count").string();
        const auto grep = timed([&] { return runProgram(c.grep, counted, kGrepEnv); });
        std::ifstream countFile(counted);
        std::string grepCount;
        std::getline(countFile, grepCount);
        std::string grepName;
        for (std::size_t i = 0; i + 1 < c.grep.size(); ++i)
            grepName += (i == 0 ? "" : " ") + (i + 2 == c.grep.size() ? "\"" + c.grep[i] + "\"" : c.grep[i]);
        // The same work: both counted the same lines.
        const bool sameLimit = grepCount == std::to_string(found.findCount());
        const char* verdict = c.grep[1] != "-ic"               ? ""
                              : !sameLimit                     ? "not comparable"
                              : find.median <= 2 * grep.median ? "met"
                                                               : "MISSED";
        std::printf("%-27s %-25s %7s   %-26s %-25s %7s   %5.2f  %s\n", c.what, find.text().c_str(),
                    found.countText().c_str(), grepName.c_str(), grep.text().c_str(), grepCount.c_str(),
                    find.median / grep.median, verdict);
    }

    const rr::viewer::LineStore marked = markedUpReport(100000);
    rr::find::MarkedUpLines markup;
    std::size_t links = 0;
    const double fillMs = timed([&] {
                              const auto t0 = Clock::now();
                              markup.fillHTMLinfo(marked, true);
                              return msSince(t0);
                          }).median;
    for (std::size_t r = 0; r < marked.rowCount(); ++r)
        if (const auto* tags = markup.rowTags(r))
            for (const auto& t : *tags)
                links += t.isLink() && t.target >= 0 ? 1 : 0;
    std::printf(
        "\nfillHTMLinfo, 100 000 marked-up lines: %.1f ms median (%.2f us a line), %zu links resolved\n",
        fillMs, fillMs * 1000.0 / 100000.0, links);

    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
