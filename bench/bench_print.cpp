// Print output costs: graphical markup pages with barcodes drawn into PDF files through the file
// printer backend (pages per second), and Code 128 encoding (symbols per second). Each runs next to
// a baseline measured in the same run: the same page elements (texts in their fonts and places,
// the framed and filled box, both barcodes as bars) drawn straight with QPainter into the same
// kind of PDF, without the markup; and symbols looked up by comparing table texts one by one.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "print/ImageCache.h"
#include "print/PageRenderer.h"
#include "print/TztCode128.h"
#include "print/qt/FilePrinterBackend.h"
#include "print/qt/QtPictureSource.h"

#include "BenchFolder.h"
#include "SideBySide.h"

namespace {

constexpr int kPages = 1000;

// The folder is worked out once, on the first call, and reused by every benchmark; main deletes it
// after the runs.
std::filesystem::path benchFolder() {
    static const std::filesystem::path dir = rr::bench::benchFolder("print");
    return dir;
}

// Seven lines per page. The first line's leading character is a space on page 1 and "1" on every
// later page, which the baseline matches by calling newPage before each page after the first.
std::vector<std::string> markupPage(int page) {
    const std::string n = std::to_string(page);
    return {
        std::string(page == 1 ? " " : "1") + "<font size=14><b><pos=1200><posy=1200>Delivery note " + n,
        " <font size=10><pos=1200><posy=1800>Date: <date01>",
        " <box 1200 2200 7800 1200 12 000080 E6ECF6><font background=XXXXXX><pos=1400><posy=2500>Customer " +
            n,
        " <pos=1200><posy=4000>Parcel<pos=3600><barcode 24>PARCEL-" + n + "</barcode>",
        " <align=R><pos=9000><posy=6000>Weight: 12,50 kg",
        " <pos=1200><posy=7000>Order<pos=3600><barcode 36>ORDER-4711-" + n + "</barcode>",
        " <align=C><posy=9000>Thank you for your order"};
}

// Builds all 7000 markup lines before the timed loop, so only rendering and writing the PDF are
// measured, not building the strings.
void BM_MarkupPagesToFiles(benchmark::State& state) {
    rr::print::FilePrinterBackend backend(benchFolder());
    rr::print::QtPictureSource pictures;
    rr::print::ImageCache images(pictures);
    rr::print::TextPosition last;
    rr::print::TPrintPCLInfoRec header;
    header.orientation = "P";
    header.markup = true;
    header.fontName = "Arial";
    header.fontSize = 10;
    std::vector<std::string> lines;
    for (int p = 1; p <= kPages; ++p)
        for (auto& l : markupPage(p))
            lines.push_back(std::move(l));
    for (auto _ : state) {
        // Each iteration gets a fresh control block and document, so nothing carries over between
        // passes.
        rr::print::TPrintPCLControlBlockType block;
        auto doc = backend.beginPages("BENCH", "bench", false);
        rr::print::PageRenderer renderer(
            rr::print::RenderContext{*doc, header, block, images, last, benchFolder(), "15.12.2026", {}});
        renderer.begin();
        for (const auto& l : lines)
            renderer.printLine(l);
        // Ending the document is inside the loop, so finishing the PDF file counts toward the
        // time.
        doc->end();
    }
    // The rate is iterations times kPages over the real time. For example, one iteration of 1000
    // pages taking 2 s gives 500 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}
// One timed iteration of 1000 pages, measured by wall clock.
BENCHMARK(BM_MarkupPagesToFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A Code 128 symbol's dark bars as filled rectangles, module by module from the left.
void drawBars(QPainter& painter, const std::string& data, int x, int y, int moduleWidth, int height) {
    rr::print::TztCode128 code;
    code.setDataText(data);
    const std::string modules = code.modulePattern();
    // Runs of equal characters are merged so each dark bar becomes one rectangle. For "11010" with
    // moduleWidth 2, this fills x to x+4 and x+6 to x+8.
    for (std::size_t i = 0; i < modules.size();) {
        std::size_t end = i;
        while (end < modules.size() && modules[end] == modules[i])
            ++end;
        // Only '1' modules are filled; every other character leaves a gap.
        if (modules[i] == '1')
            painter.fillRect(x + static_cast<int>(i) * moduleWidth, y,
                             static_cast<int>(end - i) * moduleWidth, height, Qt::black);
        i = end;
    }
}

// The elements of markupPage drawn with QPainter: the same places (dots at 600 dpi), fonts, box
// and barcodes.
void BM_PagesBaselineQPainter(benchmark::State& state) {
    for (auto _ : state) {
        const auto file = benchFolder() / "baseline.pdf";
        QPdfWriter writer(QString::fromStdString(file.string()));
        // 600 dpi with zero margins makes painter coordinates the same dots from the paper edge
        // that the markup positions use.
        writer.setResolution(600);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        QFont title("Arial", 14);
        title.setBold(true);
        const QFont body("Arial", 10);
        // The device width in dots is the reference for centering the closing line.
        const int right = writer.width();
        for (int p = 1; p <= kPages; ++p) {
            if (p > 1) writer.newPage();
            const QString n = QString::number(p);
            painter.setFont(title);
            painter.drawText(1200, 1200, "Delivery note " + n);
            painter.setFont(body);
            painter.drawText(1200, 1800, "Date: 15.12.2026");
            painter.setPen(QPen(QColor(0, 0, 128), 12));
            painter.setBrush(QColor(230, 236, 246));
            painter.drawRect(1200, 2200, 7800, 1200);
            // The pen and brush are reset after the box, so later text is drawn in black and the
            // bars are not outlined or filled by the box colours.
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawText(1400, 2500, "Customer " + n);
            painter.drawText(1200, 4000, "Parcel");
            // The two barcodes use module widths 2 and 3 at a height of 60 dots.
            drawBars(painter, "PARCEL-" + n.toStdString(), 3600, 4000, 2, 60);
            // The metrics are taken for the writer's device, so the advances are in the same 600
            // dpi dots as the coordinates. Right-aligned text starts at 9000 minus its width;
            // centred text starts at half of the width minus its advance.
            const QFontMetrics fm(body, &writer);
            const QString weight = "Weight: 12,50 kg";
            painter.drawText(9000 - fm.horizontalAdvance(weight), 6000, weight);
            painter.drawText(1200, 7000, "Order");
            drawBars(painter, "ORDER-4711-" + n.toStdString(), 3600, 7000, 3, 60);
            const QString thanks = "Thank you for your order";
            painter.drawText((right - fm.horizontalAdvance(thanks)) / 2, 9000, thanks);
        }
        // Ending the painter writes out the PDF and is timed like doc->end() in the markup
        // benchmark.
        painter.end();
    }
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PagesBaselineQPainter)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The counters count these 26 symbols per encoding.
const std::string kData = "ORDER-4711-0815-ABCDEFG"; // 23 characters: 26 symbols with start, check, stop

void BM_Code128Encode(benchmark::State& state) {
    rr::print::TztCode128 code;
    // The data is set once outside the loop, so only modulePattern is measured.
    code.setDataText(kData);
    for (auto _ : state)
        benchmark::DoNotOptimize(code.modulePattern());
    state.counters["symbols/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (kData.size() + 3), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Code128Encode);

// The baseline: every symbol found by comparing the table's texts in order.
void BM_Code128BaselineTextSearch(benchmark::State& state) {
    rr::print::TztCode128 code;
    const auto& table = code.table();
    for (auto _ : state) {
        std::string out;
        // Each call scans the table from the start, comparing texts. On a match it appends that
        // symbol's modules as '0'/'1' and returns its value. On no match it appends nothing and
        // returns 0.
        auto add = [&](std::string_view text) {
            for (const auto& s : table)
                if (s.text == text) {
                    for (int j = 0; j < s.length; ++j)
                        out += s.modules[static_cast<std::size_t>(j)] ? '1' : '0';
                    return s.value;
                }
            return 0;
        };
        add("Start B");
        // The Code 128 check sum starts at 104, the Start B value, and adds each character's value
        // times its position from 1. For example, the third character's value is weighted by 3.
        int sum = 104, k = 0;
        for (char c : kData)
            sum += add(std::string_view(&c, 1)) * ++k;
        // The check symbol is found through another text search of the entry at sum % 103, so it
        // costs a full lookup like the others.
        add(table[static_cast<std::size_t>(sum % 103)].text);
        add("Stop");
        benchmark::DoNotOptimize(out);
    }
    state.counters["symbols/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (kData.size() + 3), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Code128BaselineTextSearch);

} // namespace

// Setting the platform without overwriting keeps any value already set. The application object is
// created before fonts and PDF writers are used. runSideBySide runs each benchmark next to its
// baseline.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int rc = rr::bench::runSideBySide(argc, argv,
                                            {{"BM_MarkupPagesToFiles", "BM_PagesBaselineQPainter"},
                                             {"BM_Code128Encode", "BM_Code128BaselineTextSearch"}});
    std::error_code ec;
    // Removal takes an error_code, so a failure to delete the folder does not throw and the
    // benchmark result is still returned.
    std::filesystem::remove_all(benchFolder(), ec);
    return rc;
}
