// rr-screenshot: starts the simulator in this process with the demo data, starts the program with
// its windows against it on a temporary home, logs in by typing into the login window, opens the
// folder view with the reports of one folder, and saves the main window as a PNG file.
//   rr-screenshot OUTPUT.png [--data DIR]
// It logs in as the demo user (DEMO / demo) of the data folder.
// Under X11 the window is taken from the screen as the X server shows it; on other platforms
// (offscreen) the window paints itself into the picture.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveSim.h"
#include "app/ClientCore.h"
#include "app/ProgramStart.h"
#include "app/SealedFileTokenStore.h"
#include "common/TempFolder.h"
#include "ui/ClientApp.h"
#include "ui/StatusLamp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"

namespace {

using rr::TempFolder;

constexpr int kWaitMs = 20000;

struct Options {
    std::string output;
    std::filesystem::path data = RR_DEMO_DATA;
};

int usage() {
    std::fputs("usage: rr-screenshot OUTPUT.png [--data DIR]\n", stderr);
    return 2;
}

bool waitFor(const std::function<bool()>& condition, int ms = kWaitMs) {
    return QTest::qWaitFor(condition, ms);
}

int fail(const std::string& text) {
    std::fprintf(stderr, "rr-screenshot: %s\n", text.c_str());
    return 1;
}

// The folder view with the reports of the folder "Daily sales", as a user sees it after choosing it.
bool showFolderView(QWidget& form) {
    auto* tabs = form.findChild<QTabWidget*>("PageControl1");
    auto* page = form.findChild<QWidget*>("tsFolderView");
    if (!tabs || !page) return false;
    tabs->setCurrentWidget(page); // the page is made when first shown
    auto* tree = form.findChild<QTreeView*>("tvReportFolders");
    auto* grid = form.findChild<QTableView*>("sgReports");
    if (!tree || !grid) return false;
    if (!waitFor([&] { return tree->model()->rowCount() > 0; })) return false;
    const auto hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                           "001 DAILY Daily sales", 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (hits.isEmpty()) return false;
    for (int r = 0; r < tree->model()->rowCount(); ++r)
        tree->expand(tree->model()->index(r, 0));
    QApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(hits.front()).center());
    // The rows come first, the folder information (which enables "info") last.
    auto* info = form.findChild<QWidget*>("btnInfoFolder");
    return waitFor([&] { return grid->model()->rowCount() > 0 && info && info->isEnabled(); });
}

int run(const Options& o) {
    std::vector<std::string> problems;
    rr::sim::SimData data;
    try {
        data = rr::sim::SimData::load(o.data, problems);
    } catch (const std::exception& e) {
        return fail(std::string("cannot read the data folder: ") + e.what());
    }
    for (const auto& p : problems)
        std::fprintf(stderr, "rr-screenshot: %s\n", p.c_str());
    rr::sim::SimOptions simOptions;
    // The server asks for keep-alives, so that the version panel shows the server's version.
    simOptions.getAliveInterval = std::chrono::seconds(1);
    rr::sim::ArchiveSim sim(std::move(data), simOptions);
    try {
        sim.start();
    } catch (const std::exception& e) {
        return fail(std::string("the simulator did not start: ") + e.what());
    }

    const TempFolder home("rr-screenshot");
    if (home.path().empty()) return fail("cannot make a temporary home folder");
    // The program file is not run: start-up only derives names and folders from it.
    const auto programFile = home.path() / "bin" / "riroridi";
    std::filesystem::create_directories(programFile.parent_path());
    std::ofstream(programFile) << "#!/bin/sh\n";
    rr::app::ProgramStart start =
        rr::app::ProgramStart::prepare({"--server", sim.address()}, home.path(), programFile);
    if (start.outcome != rr::app::Startup::Outcome::Run) return fail("start-up did not end in run");
    // Settings read with instance -1 count the running processes of the program file, which is not
    // running here: this process is its one running instance.
    std::unique_ptr<rr::app::IniSettings> startupSettings = std::move(start.settings);
    start.settings = std::make_unique<rr::app::IniSettings>(startupSettings->file(), [] { return 1; });

    rr::app::ClientPlatform platform;
    // The token stays in the temporary home: the user's keyring is never touched.
    platform.tokenStore = std::make_unique<rr::app::SealedFileTokenStore>(home.path() / "session-token");
    platform.launcher = [](const std::filesystem::path&, const std::vector<std::string>&,
                           const std::filesystem::path&) { return false; }; // no restart here
    platform.wait = [](int) {};
    platform.quit = [](int) {};
    auto client = std::make_unique<rr::ui::ClientApp>(start, std::move(platform));
    client->start();
    rr::ui::TForm1& form = client->form();
    // The whole window on the screen, whatever place the instance number gives it.
    form.move(0, 0);

    rr::ui::TFormLogin* login = form.loginForm();
    if (!waitFor([&] { return login->isVisible(); })) return fail("the login window did not appear");
    auto* edtUserid = login->findChild<QLineEdit*>("edtUserid");
    auto* edtPassword = login->findChild<QLineEdit*>("edtPassword");
    if (!edtUserid || !edtPassword) return fail("the login window has no user id or password edit");
    // The demo user of data/demo: a credential of the local simulator only.
    QTest::keyClicks(edtUserid, "DEMO");
    QTest::keyClicks(edtPassword, "demo");
    QTest::keyClick(edtPassword, Qt::Key_Return);

    auto* lampLogin = form.findChild<rr::ui::StatusLamp*>("lampLogin");
    if (!waitFor([&] { return lampLogin && lampLogin->color() == QColor(0, 128, 0); }))
        return fail("not logged in: " + form.findChild<QLabel*>("errmsg")->text().toStdString());
    if (!showFolderView(form)) return fail("the folder view did not list the reports of \"Daily sales\"");
    // The server's version in the status bar and a quiet traffic lamp; the picture is taken anyway
    // when they do not come.
    waitFor([&] { return form.versionPanel().contains('/'); }, 5000);
    auto* lampTraffic = form.findChild<rr::ui::StatusLamp*>("lampTraffic");
    waitFor([&] { return !lampTraffic || lampTraffic->color() == QColor(255, 255, 255); }, 2000);
    QApplication::processEvents();

    QPixmap picture;
    if (QGuiApplication::platformName() == "xcb")
        if (QScreen* screen = form.screen()) picture = screen->grabWindow(form.winId());
    if (picture.isNull()) picture = form.grab();
    if (!picture.save(QString::fromStdString(o.output), "PNG")) return fail("cannot write " + o.output);
    std::printf("%s (%dx%d)\n", o.output.c_str(), picture.width(), picture.height());

    client.reset(); // ends without a logoff: the simulator stops next
    sim.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) {
            o.data = argv[++i];
        } else if (!a.empty() && a[0] != '-' && o.output.empty()) {
            o.output = a;
        } else {
            return usage();
        }
    }
    if (o.output.empty()) return usage();
    QApplication app(argc, argv);
    return run(o);
}
