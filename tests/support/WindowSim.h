// The program with its real windows against the simulator over loopback, as the GUI tests run it:
// the simulator serves the demo data, the program starts on a temporary home with "--server", and
// a user logs in by typing into the login window. Every wait polls the Qt loop until a condition
// holds or a generous time-out passes; nothing waits a fixed time. Header only: the GUI tests are
// its only users (RR_SIM_DEMO_DATA names the demo data folder).
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveSim.h"
#include "app/ClientCore.h"
#include "app/IniSettings.h"
#include "app/ProgramStart.h"
#include "session/ReportOpener.h"
#include "support/AppTempHome.h"
#include "support/FakeTokenStore.h"
#include "support/GuiApplication.h"
#include "ui/ClientApp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"

namespace rr::test {

// Upper bound of every wait; never reached when all is well, generous for loaded machines.
constexpr int kWindowWaitMs = 15000;

inline bool waitFor(const std::function<bool()>& condition, int ms = kWindowWaitMs) {
    return QTest::qWaitFor(condition, ms);
}

inline std::filesystem::path demoDataFolder() {
    return std::filesystem::path(RR_SIM_DEMO_DATA);
}

// The demo data; a problem in it fails the test.
inline sim::SimData loadDemoData() {
    std::vector<std::string> problems;
    sim::SimData data = sim::SimData::load(demoDataFolder(), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return data;
}

// One start of the program file with its windows.
class WindowClient {
public:
    struct Options {
        std::vector<std::string> args; // after "--server ADDRESS"
        // Programs the client starts (the restart script); by default nothing is started.
        decltype(app::ClientPlatform::launcher) launcher;
        std::function<void(int code)> quit;
    };

    WindowClient(const std::filesystem::path& home, const std::string& server, FakeTokenStore& tokens,
                 Options options = {}) {
        guiApp();
        const auto programFile = home / "bin" / "riroridi";
        AppTempHome::writeFile(programFile, "#!/bin/sh\n");
        std::vector<std::string> args{"--server", server};
        args.insert(args.end(), options.args.begin(), options.args.end());
        start_ = app::ProgramStart::prepare(args, home, programFile);
        // Settings read with instance -1 count the running processes of the program file. The
        // program file here is not running: this test process stands for its one running instance.
        startupSettings_ = std::move(start_.settings);
        start_.settings = std::make_unique<app::IniSettings>(startupSettings_->file(), [] { return 1; });
        app::ClientPlatform platform;
        platform.tokenStore = std::make_unique<SharedTokenStore>(tokens);
        platform.launcher = options.launcher ? std::move(options.launcher)
                                             : [](const auto&, const auto&, const auto&) { return true; };
        platform.wait = [](int) {};
        platform.quit = options.quit ? std::move(options.quit) : [](int) {};
        app_ = std::make_unique<ui::ClientApp>(start_, std::move(platform));
        app_->start();
    }

    const app::ProgramStart& start() const { return start_; }
    ui::ClientApp& app() { return *app_; }
    ui::TForm1& form() { return app_->form(); }
    ui::TFormLogin& login() { return *app_->form().loginForm(); }
    app::ClientCore& core() { return app_->core(); }
    template <class F> F& feature() { return *app_->core().feature<F>(); }

    template <class T> T* child(const char* name) {
        T* w = form().findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Types user id and password into the open login window and presses Enter in the password edit.
    void typeLogin(const QString& user, const QString& password) {
        auto* edtUserid = login().findChild<QLineEdit*>("edtUserid");
        auto* edtPassword = login().findChild<QLineEdit*>("edtPassword");
        ASSERT_NE(edtUserid, nullptr);
        ASSERT_NE(edtPassword, nullptr);
        edtUserid->clear();
        QTest::keyClicks(edtUserid, user);
        QTest::keyClicks(edtPassword, password);
        QTest::keyClick(edtPassword, Qt::Key_Return);
    }
    // Waits for the login window, logs in and waits until the session has the user.
    bool logIn(const QString& user = "DEMO", const QString& password = "demo") {
        if (!waitFor([&] { return login().isVisible(); })) return false;
        typeLogin(user, password);
        return waitFor([&] { return core().session().loggedInUser() == user.toStdString(); });
    }

private:
    app::ProgramStart start_;
    std::unique_ptr<app::IniSettings> startupSettings_; // the start-up keeps a reference to it
    std::unique_ptr<ui::ClientApp> app_;
};

// A test of the program's windows against the simulator with the demo data.
class WindowSimTest : public ::testing::Test {
protected:
    // Starts the simulator with `options` and the program, and logs in as `user` (none: the login
    // window stays open).
    void startSim(sim::SimOptions options = {}, WindowClient::Options client = {},
                  const QString& user = "DEMO", const QString& password = "demo") {
        guiApp();
        sim_ = std::make_unique<sim::ArchiveSim>(loadDemoData(), std::move(options));
        sim_->start();
        client_ = std::make_unique<WindowClient>(home_.path(), sim_->address(), tokens_, std::move(client));
        if (!user.isEmpty()) {
            ASSERT_TRUE(client_->logIn(user, password));
        }
    }
    void TearDown() override {
        client_.reset();
        if (sim_) sim_->stop();
    }

    sim::ArchiveSim& sim() { return *sim_; }
    WindowClient& client() { return *client_; }
    // What a click on the first row of the folder page that lists the simulator's report file hands
    // to the viewer: its page, row, numbers and company; the caller adds names and counts.
    session::ReportRequest folderRowOf(std::string_view fileName) {
        session::ReportRequest r;
        const sim::SimReportFile* f = sim_->reportProtocol().reports().findByFileName(fileName);
        EXPECT_NE(f, nullptr) << fileName;
        r.page = "tsFolderView";
        r.viewCode = "FV";
        r.row = 1;
        r.company = "001";
        if (f) {
            r.reportNr = f->reportNr;
            r.orderNr = f->orderNr;
        }
        return r;
    }
    template <class T> T* child(const char* name) { return client_->child<T>(name); }

    AppTempHome home_;
    FakeTokenStore tokens_;
    std::unique_ptr<sim::ArchiveSim> sim_;
    std::unique_ptr<WindowClient> client_;
};

} // namespace rr::test
