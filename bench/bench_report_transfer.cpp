// End to end over loopback: the program with its windows (offscreen) logged in against the
// simulator lists a folder whose report has 1 000 000 lines and opens it with a click on its name;
// the simulator sends it as a gzip file of about 14 MB in "REPORTFILE" chunks of 63 971 bytes.
// Measured from the click:
//   the transfer (the last chunk handled by the client)        goal < 2 s
//   the first page shown (decompressed, cached, read, drawn)
//   the window's event-loop latency meanwhile (a 10 ms timer's lateness)   goal < 50 ms
// The benchmark waits on the event loop (it sleeps there between events and checks), so that the
// wait itself takes no processor time from the client.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveSim.h"
#include "ReportGenerator.h"
#include "ReportPayloads.h"
#include "TimedRuns.h"
#include "app/ClientCore.h"
#include "app/ProgramStart.h"
#include "browse/ReportTable.h"
#include "session/TokenStore.h"
#include "ui/ClientApp.h"
#include "ui/TFormLogin.h"
#include "ui/viewer/ReportGrid.h"
#include "viewer/Viewer.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 3;
constexpr int kProbeMs = 10;

class MemoryTokens final : public rr::TokenStore {
public:
    std::string readToken(int) override { return token_; }
    void writeToken(std::string_view t, int) override { token_ = std::string(t); }
    void clear() override { token_.clear(); }

private:
    std::string token_;
};

// Runs the event loop until the condition holds (checked every 2 ms by a timer of the loop: in
// between the loop sleeps) or ms have passed.
bool waitFor(const std::function<bool()>& condition, int ms = 60000) {
    if (condition()) return true;
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    bool met = false;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        met = condition();
        if (met || t.elapsed() > ms) loop.quit();
    });
    check.start();
    loop.exec();
    return met;
}

// Runs the event loop for ms (what is pending is handled, the windows are laid out and drawn).
void runEventsFor(int ms) {
    waitFor([] { return false; }, ms);
}

// Clicks the middle of the item's rectangle in a view.
void click(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

QModelIndex findItem(QAbstractItemView* view, const QString& text) {
    const auto hits = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                           Qt::MatchContains | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.front();
}

struct Run {
    double transferMs = 0;
    double shownMs = 0;
    double maxLatencyDuringTransfer = 0;
    double maxLatencyUntilShown = 0;
};

} // namespace

int main() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char name[] = "bench_report_transfer";
    char* qargv[] = {name, nullptr};
    QApplication app(qargc, qargv);

    char tmpl[] = "/tmp/rr-bench-transfer-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const fs::path root = tmpl;
    std::printf("generating a report of %d lines ...\n", rr::bench::kReportLines);
    std::fflush(stdout);
    // The report is the one report of folder BENCH (group "Reports") of company 001.
    const fs::path report = root / "data" / "folders" / "001" / "BENCH" / "ledger.txt";
    fs::create_directories(report.parent_path());
    const auto textBytes = rr::bench::writeLargeReport(report);

    rr::sim::SimOptions options;
    options.recordFrames = false;
    rr::sim::SimData data = rr::sim::SimData::sample();
    data.folder = root / "data";
    std::vector<std::string> problems;
    data.archive.load(data.folder, {"001"}, problems);
    rr::sim::ArchiveSim sim(std::move(data), options);
    sim.start();
    std::string orderNr;
    for (const auto& r : sim.reportProtocol().reports().all())
        if (r.file == report) orderNr = r.orderNr;
    if (orderNr.empty()) {
        std::fprintf(stderr, "the simulator does not serve the report\n");
        return 1;
    }
    const std::size_t gzBytes = sim.reportProtocol().reportFile(orderNr).size(); // compressed once, kept
    const std::size_t block = rr::sim::ReportPayloads::maxFileBlock();
    std::printf("report: %.1f MB of text, %.1f MB of gzip in %zu chunks of %zu bytes\n\n",
                static_cast<double>(textBytes) / 1e6, static_cast<double>(gzBytes) / 1e6,
                (gzBytes + block - 1) / block, block);

    const fs::path home = root / "home";
    const fs::path programFile = home / "bin" / "riroridi";
    fs::create_directories(programFile.parent_path());
    { std::ofstream(programFile) << "#!/bin/sh\n"; }
    rr::app::ProgramStart start =
        rr::app::ProgramStart::prepare({"--server", sim.address()}, home, programFile);
    auto startupSettings = std::move(start.settings);
    start.settings = std::make_unique<rr::app::IniSettings>(startupSettings->file(), [] { return 1; });
    rr::app::ClientPlatform platform;
    platform.tokenStore = std::make_unique<MemoryTokens>();
    platform.launcher = [](const auto&, const auto&, const auto&) { return true; };
    platform.wait = [](int) {};
    platform.quit = [](int) {};
    rr::ui::ClientApp client(start, std::move(platform));
    client.start();
    rr::app::ClientCore& core = client.core();
    if (!waitFor([&] { return client.form().loginForm()->isVisible(); })) {
        std::fprintf(stderr, "no login window\n");
        return 1;
    }
    core.session().sendLogin("DEMO", "demo");
    if (!waitFor([&] { return core.session().loggedInUser() == "DEMO"; })) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    rr::viewer::Viewer& viewer = *core.feature<rr::viewer::Viewer>();
    client.form().pageHost().page("tsViewer"); // the viewer's pages, made before the runs
    auto* sgList = client.form().findChild<rr::ui::ReportGrid*>("sgList");

    // The folder view lists folder BENCH.
    auto* tabs = client.form().findChild<QTabWidget*>("PageControl1");
    QWidget* folderView = client.form().findChild<QWidget*>("tsFolderView");
    tabs->setCurrentWidget(folderView); // the page is made when first shown
    folderView = client.form().findChild<QWidget*>("tsFolderView");
    auto* tree = client.form().findChild<QTreeView*>("tvReportFolders");
    auto* grid = client.form().findChild<QTableView*>("sgReports");
    if (!tree || !grid || !waitFor([&] { return findItem(tree, "Reports").isValid(); })) {
        std::fprintf(stderr, "no folder tree\n");
        return 1;
    }
    click(tree, findItem(tree, "Reports"));
    if (!waitFor([&] { return findItem(tree, "BENCH").isValid(); })) {
        std::fprintf(stderr, "no folder BENCH\n");
        return 1;
    }
    click(tree, findItem(tree, "BENCH"));
    if (!waitFor([&] { return grid->model() && grid->model()->rowCount() == 1 && grid->isEnabled(); })) {
        std::fprintf(stderr, "the report is not listed\n");
        return 1;
    }

    // Baseline: the same probe while the window has nothing to do, as long as a transfer takes.
    double idleLatency = 0;
    {
        QElapsedTimer clock;
        std::int64_t lastTick = -1;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeMs);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const std::int64_t now = clock.nsecsElapsed();
            if (lastTick >= 0)
                idleLatency = std::max(idleLatency, static_cast<double>(now - lastTick) / 1e6 - kProbeMs);
            lastTick = now;
        });
        clock.start();
        probe.start();
        waitFor([&] { return clock.elapsed() > 2000; });
    }
    std::printf("event-loop latency of the idle window over 2 s (baseline): %.1f ms\n", idleLatency);

    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) {
        // Every run fetches the report anew.
        const fs::path temp = core.paths().tempFolder;
        fs::remove(temp / ("report" + orderNr + "-unzip.txt"));
        fs::remove(temp / ("report" + orderNr + "-unzip.prefix"));
        viewer.clearReports();
        QCoreApplication::processEvents();

        Run run;
        QElapsedTimer clock;
        bool transferred = false;
        std::int64_t lastTick = -1;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeMs);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const std::int64_t now = clock.nsecsElapsed();
            if (lastTick >= 0) {
                const double late = static_cast<double>(now - lastTick) / 1e6 - kProbeMs;
                run.maxLatencyUntilShown = std::max(run.maxLatencyUntilShown, late);
                if (!transferred) run.maxLatencyDuringTransfer = std::max(run.maxLatencyDuringTransfer, late);
            }
            lastTick = now;
        });
        tabs->setCurrentWidget(folderView);
        runEventsFor(50); // the list shown again
        probe.start();
        clock.start();
        click(grid, grid->model()->index(0, rr::browse::ReportTable::ColName));
        const bool ok = waitFor([&] {
            if (!transferred && viewer.fileWorkBusy()) {
                transferred = true; // the last chunk is in: the file work has begun
                run.transferMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            }
            return viewer.lastPageLoaded() == rr::bench::kReportPages && sgList->isVisible() &&
                   viewer.page().rowCount() > 0;
        });
        run.shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        if (!ok) {
            std::fprintf(stderr, "the report was not shown\n");
            return 1;
        }
        runs.push_back(run);
        std::printf(
            "run %d: transfer %7.1f ms   first page shown %7.1f ms   event-loop latency: %5.1f ms during "
            "the transfer, %5.1f ms until shown\n",
            i + 1, run.transferMs, run.shownMs, run.maxLatencyDuringTransfer, run.maxLatencyUntilShown);
        std::fflush(stdout);
    }
    std::vector<double> transfers, shown;
    double worstLatency = 0;
    for (const auto& r : runs) {
        transfers.push_back(r.transferMs);
        shown.push_back(r.shownMs);
        worstLatency = std::max(worstLatency, r.maxLatencyDuringTransfer);
    }
    std::printf("\nfrom the click, median of %d (fastest-slowest):\n", kRuns);
    std::printf("  transfer            %-26s goal < 2000 ms\n",
                rr::bench::timingOf(transfers).text().c_str());
    std::printf("  first page shown    %s\n", rr::bench::timingOf(shown).text().c_str());
    std::printf("  worst event-loop latency during a transfer %.1f ms (goal < 50 ms), idle %.1f ms\n",
                worstLatency, idleLatency);
    std::error_code ec;
    sim.stop();
    fs::remove_all(root, ec);
    return 0;
}
