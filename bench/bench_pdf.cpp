// PDF files of reports: a cached report file of 2 000 pages x 60 lines turned into a PDF the way a
// report list's PDF icon does it, next to two baselines measured in the same run: a bare libharu
// loop writing the same text on the same pages (the floor for this writer), and enscript piped
// into ps2pdf on the same text (a common way to make PDF files of text; skipped with a note when
// the programs are missing).
#include <benchmark/benchmark.h>
#include <hpdf.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "localprint/CachedReportPdf.h"

#include "BenchFolder.h"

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

void BM_PdfFromCachedFile(benchmark::State& state) {
    const auto& f = files();
    const auto out = benchFolder() / "cached.pdf";
    for (auto _ : state) {
        rr::localprint::CachedReportPdf::Options o;
        const auto r = rr::localprint::CachedReportPdf::write(f.report, out, o);
        if (r.pages != kPages) state.SkipWithError("wrong page count");
    }
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(kPages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BareLibharuLoop(benchmark::State& state) {
    const auto out = benchFolder() / "bare.pdf";
    files();
    for (auto _ : state) {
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
    }
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(kPages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EnscriptPs2pdf(benchmark::State& state) {
    if (std::system("command -v enscript >/dev/null 2>&1 && command -v ps2pdf >/dev/null 2>&1") != 0) {
        state.SkipWithError("enscript or ps2pdf not installed (apt-get install enscript ghostscript)");
        return;
    }
    const auto& f = files();
    const auto out = benchFolder() / "enscript.pdf";
    const std::string cmd = "enscript -q -B -r -f Courier10 --lines-per-page=" + std::to_string(kLines) +
                            " -X latin1 -p - '" + f.plain.string() + "' | ps2pdf - '" + out.string() + "'";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("enscript | ps2pdf failed");
    }
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(kPages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PdfFromCachedFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareLibharuLoop)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_EnscriptPs2pdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(benchFolder(), ec);
    return 0;
}
