// rr-soak-viewer: the program with its windows (offscreen) against a server, opening reports one
// after another until it is asked to end, for the soak: it logs in as the demo user by typing into
// the login window (later logins are the program's own, with its stored session token), shows the
// reports of the folder "Daily sales" and opens one of them at a time as a click on its name does,
// waiting for the first page. SIGTERM ends it; it then prints one line
//   openings N, pages shown M, restarts R
// and ends with status 0, or 3 when the program asked to restart itself.
//   rr-soak-viewer --server HOST:PORT
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/ClientCore.h"
#include "app/ProgramStart.h"
#include "app/SealedFileTokenStore.h"
#include "browse/ListPage.h"
#include "browse/ReportLists.h"
#include "browse/ReportTable.h"
#include "common/TempFolder.h"
#include "ui/ClientApp.h"
#include "ui/PageHost.h"
#include "ui/StatusLamp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"
#include "viewer/Viewer.h"

namespace {

using rr::TempFolder;

volatile sig_atomic_t stopRequested = 0;

void onTerm(int) {
    stopRequested = 1;
}

bool stopping() {
    return stopRequested != 0;
}

// Events are handled while the condition is checked; a stop request ends the wait too.
bool waitFor(const std::function<bool()>& condition, int ms) {
    (void)QTest::qWaitFor([&] { return stopping() || condition(); }, ms);
    return !stopping() && condition();
}

bool loggedIn(QWidget& form) {
    auto* lamp = form.findChild<rr::ui::StatusLamp*>("lampLogin");
    return lamp && lamp->color() == QColor(0, 128, 0);
}

// Types the demo user's credentials into the login window when it shows.
void typeLogin(rr::ui::TForm1& form) {
    rr::ui::TFormLogin* login = form.loginForm();
    if (!login || !login->isVisible()) return;
    auto* user = login->findChild<QLineEdit*>("edtUserid");
    auto* password = login->findChild<QLineEdit*>("edtPassword");
    if (!user || !password) return;
    user->clear();
    password->clear();
    // The demo user of data/demo: a credential of the local simulator only.
    QTest::keyClicks(user, "DEMO");
    QTest::keyClicks(password, "demo");
    QTest::keyClick(password, Qt::Key_Return);
}

// The reports of the folder "Daily sales" in the folder view, as a user chooses it.
bool showFolder(QWidget& form) {
    auto* tabs = form.findChild<QTabWidget*>("PageControl1");
    auto* page = form.findChild<QWidget*>("tsFolderView");
    if (!tabs || !page) return false;
    tabs->setCurrentWidget(page); // the page is made when first shown
    auto* tree = form.findChild<QTreeView*>("tvReportFolders");
    auto* grid = form.findChild<QTableView*>("sgReports");
    if (!tree || !grid) return false;
    if (!waitFor([&] { return tree->model()->rowCount() > 0; }, 10000)) return false;
    const auto hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                           "001 DAILY Daily sales", 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (hits.isEmpty()) return false;
    for (int r = 0; r < tree->model()->rowCount(); ++r)
        tree->expand(tree->model()->index(r, 0));
    QApplication::processEvents();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(hits.front()).center());
    return waitFor([&] { return grid->model()->rowCount() > 0; }, 10000);
}

int run(const std::string& server) {
    const TempFolder home("rr-soak-viewer");
    if (home.path().empty()) return 2;
    // The program file is not run: start-up only derives names and folders from it.
    const auto programFile = home.path() / "bin" / "riroridi";
    std::filesystem::create_directories(programFile.parent_path());
    std::ofstream(programFile) << "#!/bin/sh\n";
    rr::app::ProgramStart start =
        rr::app::ProgramStart::prepare({"--server", server}, home.path(), programFile);
    if (start.outcome != rr::app::Startup::Outcome::Run) return 2;
    std::unique_ptr<rr::app::IniSettings> startupSettings = std::move(start.settings);
    start.settings = std::make_unique<rr::app::IniSettings>(startupSettings->file(), [] { return 1; });

    int restarts = 0;
    rr::app::ClientPlatform platform;
    platform.tokenStore = std::make_unique<rr::app::SealedFileTokenStore>(home.path() / "session-token");
    // A restart of the program is counted, not carried out.
    platform.launcher = [&restarts](const std::filesystem::path&, const std::vector<std::string>&,
                                    const std::filesystem::path&) {
        ++restarts;
        return true;
    };
    platform.wait = [](int) {};
    platform.quit = [](int) { stopRequested = 1; };
    auto client = std::make_unique<rr::ui::ClientApp>(start, std::move(platform));
    client->start();
    rr::ui::TForm1& form = client->form();
    auto* lists = client->core().feature<rr::browse::ReportLists>();
    auto* viewer = client->core().feature<rr::viewer::Viewer>();
    form.pageHost().page("tsFolderView"); // made when first needed: its grid is watched from the start
    auto* grid = form.findChild<QTableView*>("sgReports");
    if (!lists || !viewer || !grid) return 2;

    std::mt19937 rng(std::random_device{}());
    long openings = 0, shown = 0;
    while (!stopping()) {
        if (!loggedIn(form)) {
            // The login window opens once the server has set the session's key.
            waitFor([&] { return loggedIn(form) || form.loginForm()->isVisible(); }, 20000);
            typeLogin(form);
            if (!waitFor([&] { return loggedIn(form); }, 20000)) continue;
        }
        if (grid->model()->rowCount() == 0 && !showFolder(form)) continue;
        const int rows = grid->model()->rowCount();
        if (rows == 0) continue;
        const int row = std::uniform_int_distribution<int>(1, rows)(rng);
        viewer->clearReports(); // so that the report's first page shows as new
        lists->selectCell(rr::browse::ListPage::Folder, row, rr::browse::ReportTable::ColName);
        ++openings;
        if (waitFor([&] { return viewer->lastPageLoaded() > 0 || viewer->lineCount() > 0; }, 15000)) ++shown;
        // A moment on the page, as a reader would take.
        waitFor([] { return false; }, 200);
    }
    std::printf("openings %ld, pages shown %ld, restarts %d\n", openings, shown, restarts);
    std::fflush(stdout);
    client.reset(); // ends without a logoff
    return restarts > 0 ? 3 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string server;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--server" && i + 1 < argc)
            server = argv[++i];
        else {
            std::fputs("usage: rr-soak-viewer --server HOST:PORT\n", stderr);
            return 2;
        }
    }
    if (server.empty()) {
        std::fputs("usage: rr-soak-viewer --server HOST:PORT\n", stderr);
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = onTerm;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    QApplication app(argc, argv);
    return run(server);
}
