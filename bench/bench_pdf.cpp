// PDF files of reports: a cached report file of 2 000 pages x 60 lines turned into a PDF the way a
// report list's PDF icon does it, next to baselines measured in the same run:
//
//   the program's PDF            next to   a bare libharu loop writing the same text on the same
//                                          pages with glibc's default heap settings, in a process
//                                          of its own (the anchor)                    goal <= 0.3x
//   (for comparison)                       the bare loop with the heap tuned by GLIBC_TUNABLES as
//                                          the program tunes it while it writes a file
//                                          enscript | ps2pdf on the same text (a common way to make
//                                          PDF files of text; skipped with a note when missing)
//
// Times are the median of several runs by turns with the fastest and the slowest in brackets.
#include <hpdf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "localprint/CachedReportPdf.h"

#include "BenchFolder.h"
#include "TimedRuns.h"

namespace {

constexpr int kPages = 2000;
constexpr int kLines = 60;

std::filesystem::path benchFolder() {
    static const std::filesystem::path dir = rr::bench::benchFolder("pdf");
    return dir;
}

std::string lineText(int page, int line) {
    std::string t = "Page " + std::to_string(page) + " line " + std::to_string(line) +
                    "  Konto 3000 Salgsinntekt avgiftspliktig     1.234.567,89   Bl\xE5"
                    "b\xE6r \xF8st Gr\xFC\xDF"
                    "e ";
    t.resize(120, '.');
    return t;
}

// The cached report file (delimited lines with carriage control) and the same text as plain pages
// separated by form feeds.
struct Files {
    std::filesystem::path report = benchFolder() / "report.txt";
    std::filesystem::path plain = benchFolder() / "plain.txt";
    Files() {
        std::ofstream r(report, std::ios::binary), p(plain, std::ios::binary);
        r << std::string(15, 'H') << "PRFX|||"
          << "|" << std::string(40, ' ') << "\n";
        for (int page = 1; page <= kPages; ++page) {
            if (page > 1) p << '\f';
            for (int line = 1; line <= kLines; ++line) {
                const std::string text = lineText(page, line);
                r << "0000001|A|" << (line == 1 ? '1' : ' ') << "|" << text << "\n";
                p << text << "\n";
            }
        }
    }
};

const Files& files() {
    static const Files f;
    return f;
}

using rr::bench::Clock;
using rr::bench::msSince;

// One run of the program's PDF from the cached file; its time in ms.
double programPdf() {
    const auto& f = files();
    const auto out = benchFolder() / "cached.pdf";
    const auto t0 = Clock::now();
    rr::localprint::CachedReportPdf::Options o;
    const auto r = rr::localprint::CachedReportPdf::write(f.report, out, o);
    const double ms = msSince(t0);
    if (r.pages != kPages) {
        std::fprintf(stderr, "the PDF has %d pages\n", r.pages);
        std::exit(1);
    }
    return ms;
}

// The bare loop, once, in this process: its time in ms.
double bareLoop(const std::filesystem::path& out) {
    const auto t0 = Clock::now();
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_Font font = HPDF_GetFont(pdf, "Courier", "WinAnsiEncoding");
    for (int page = 1; page <= kPages; ++page) {
        HPDF_Page p = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(p, 842);
        HPDF_Page_SetHeight(p, 595);
        HPDF_Page_BeginText(p);
        HPDF_Page_SetFontAndSize(p, font, 10);
        for (int line = 1; line <= kLines; ++line) {
            const std::string text = lineText(page, line);
            HPDF_Page_TextOut(p, 10, static_cast<HPDF_REAL>(575 - 12 * (line - 1)), text.c_str());
        }
        HPDF_Page_EndText(p);
    }
    HPDF_SaveToFile(pdf, out.c_str());
    HPDF_Free(pdf);
    return msSince(t0);
}

// The bare loop in a process of its own, with glibc's defaults or with the given tunables; the time
// the loop took there (without the process start).
double bareLoopInChild(const std::string& tunables) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string env = tunables.empty() ? "env -u GLIBC_TUNABLES" : "env GLIBC_TUNABLES=" + tunables;
    const std::string cmd =
        env + " '" + self + "' --bare-loop '" + (benchFolder() / "bare.pdf").string() + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    double ms = 0;
    if (p == nullptr || std::fscanf(p, "%lf", &ms) != 1) {
        std::fprintf(stderr, "the bare loop did not run\n");
        std::exit(1);
    }
    ::pclose(p);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--bare-loop") {
        std::printf("%f\n", bareLoop(argv[2]));
        return 0;
    }
    files();
    const std::string tuned = "glibc.malloc.trim_threshold=268435456:glibc.malloc.top_pad=67108864";
    const auto [program, anchor] = rr::bench::timedByTurns(programPdf, [] { return bareLoopInChild(""); });
    const auto bareTuned = rr::bench::timed([&] { return bareLoopInChild(tuned); });
    std::printf("PDF of a cached report, %d pages x %d lines\n", kPages, kLines);
    std::printf("%-44s %-28s %8.0f pages/s   ratio to the anchor %.2f   goal <= 0.3\n",
                "the program (CachedReportPdf)", program.text().c_str(), kPages * 1000.0 / program.median,
                program.median / anchor.median);
    std::printf("%-44s %-28s %8.0f pages/s   (the anchor)\n", "bare libharu loop, glibc's default heap",
                anchor.text().c_str(), kPages * 1000.0 / anchor.median);
    std::printf("%-44s %-28s %8.0f pages/s   ratio to the anchor %.2f\n",
                "bare libharu loop, GLIBC_TUNABLES heap", bareTuned.text().c_str(),
                kPages * 1000.0 / bareTuned.median, bareTuned.median / anchor.median);
    if (std::system("command -v enscript >/dev/null 2>&1 && command -v ps2pdf >/dev/null 2>&1") != 0) {
        std::printf("enscript | ps2pdf: not installed (apt-get install enscript ghostscript)\n");
    } else {
        const std::string cmd = "enscript -q -B -r -f Courier10 --lines-per-page=" + std::to_string(kLines) +
                                " -X latin1 -p - '" + files().plain.string() + "' | ps2pdf - '" +
                                (benchFolder() / "enscript.pdf").string() + "'";
        const auto t0 = Clock::now();
        const int rc = std::system(cmd.c_str());
        const double ms = msSince(t0);
        std::printf("%-44s %8.1f ms (one run) %8.0f pages/s   ratio to the anchor %.2f%s\n",
                    "enscript | ps2pdf", ms, kPages * 1000.0 / ms, ms / anchor.median,
                    rc == 0 ? "" : "   (failed)");
    }
    std::error_code ec;
    std::filesystem::remove_all(benchFolder(), ec);
    return 0;
}
