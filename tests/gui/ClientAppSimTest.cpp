// The program with its real windows against the simulator over loopback: start-up on a temporary
// home with "--server", the main window and the login window driven by key presses, the session
// answered by the simulator with the demo data. Every wait polls the Qt loop until a condition holds
// or a generous time-out passes; nothing waits a fixed time.
#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveSim.h"
#include "ServerPayloads.h"
#include "app/ClientCore.h"
#include "support/WindowSim.h"
#include "ui/ClientApp.h"
#include "ui/StatusLamp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"

using namespace rr;

namespace {

// Upper bound of every wait; never reached when all is well, generous for loaded machines.
constexpr int kWaitMs = 10000;
constexpr std::chrono::milliseconds kWait{kWaitMs};

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kSilver(192, 192, 192);

// One start of the program file with its windows; the programs it starts and its ends are recorded.
class RunningClient : public test::WindowClient {
public:
    RunningClient(const std::filesystem::path& home, const std::string& server, test::FakeTokenStore& tokens,
                  std::vector<std::vector<std::string>>& launches, std::vector<int>& quits)
        : WindowClient(home, server, tokens, options(launches, quits)) {
        EXPECT_EQ(start().outcome, app::Startup::Outcome::Run);
    }

    QColor lamp(const char* name) { return child<ui::StatusLamp>(name)->color(); }
    bool loginWindowOpen() { return login().isVisible(); }
    bool loggedIn() { return lamp("lampLogin") == kGreen; }

private:
    static Options options(std::vector<std::vector<std::string>>& launches, std::vector<int>& quits) {
        Options o;
        o.launcher = [&launches](const std::filesystem::path& program, const std::vector<std::string>& args,
                                 const std::filesystem::path&) {
            std::vector<std::string> call{program.string()};
            call.insert(call.end(), args.begin(), args.end());
            launches.push_back(std::move(call));
            return true;
        };
        o.quit = [&quits](int code) { quits.push_back(code); };
        return o;
    }
};

bool waitFor(const std::function<bool()>& condition) {
    return test::waitFor(condition, kWaitMs);
}

class ClientAppSim : public ::testing::Test {
protected:
    ClientAppSim() : sim(test::loadDemoData()) {
        test::guiApp();
        sim.start();
    }

    std::unique_ptr<RunningClient> startClient() {
        return std::make_unique<RunningClient>(home.path(), sim.address(), tokens, launches, quits);
    }

    // A client that shows the login window and is logged in by typing user id and password.
    std::unique_ptr<RunningClient> loggedInClient(const QString& user, const QString& password) {
        auto c = startClient();
        EXPECT_TRUE(waitFor([&] { return c->loginWindowOpen(); }));
        c->typeLogin(user, password);
        EXPECT_TRUE(waitFor([&] { return c->loggedIn(); }));
        return c;
    }

    int lastConnection() const {
        const auto all = sim.connections();
        return all.empty() ? 0 : all.back().id;
    }

    bool received(std::string_view word, std::size_t from) const {
        return sim.waitForReceived(word, std::chrono::milliseconds(0), 0, from).has_value();
    }

    test::AppTempHome home;
    test::FakeTokenStore tokens;
    std::vector<std::vector<std::string>> launches;
    std::vector<int> quits;
    sim::ArchiveSim sim;
};

TEST_F(ClientAppSim, TypedLoginLogsInAndShowsTheUser) {
    auto c = startClient();
    ASSERT_TRUE(waitFor([&] { return c->loginWindowOpen(); }));
    EXPECT_EQ(c->lamp("lampLogin"), kRed);
    EXPECT_FALSE(c->child<QTabWidget>("PageControl1")->isEnabled());
    // The features' pages stand in the window's order, each with its caption.
    QStringList pages;
    auto* tabs = c->child<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i)
        pages << tabs->widget(i)->objectName() + "=" + tabs->tabText(i);
    EXPECT_EQ(pages.join(",").toStdString(),
              "tsHome=Hjem,tsFolderView=Mapper,tsDateView=Dato,tsNameView=Navn,tsSearch=S\u00f8k,"
              "tsFavorites=Favoritter,tsViewer=Rapport,tsPageViewer=Side,tsSpreadsheet=Regneark,"
              "tsPrintJobs=Utskrifter");

    c->typeLogin("demo", "demo"); // the user id edit takes upper case only
    EXPECT_FALSE(c->loginWindowOpen());
    ASSERT_TRUE(waitFor([&] { return c->loggedIn(); }));

    const auto login = sim.waitForReceived("LOGIN", kWait);
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->text.substr(13, 32), std::string("DEMO") + std::string(28, ' '));
    EXPECT_TRUE(c->form().windowTitle().endsWith(" (DEMO)")) << c->form().windowTitle().toStdString();
    EXPECT_TRUE(c->child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(c->child<QLabel>("pnlMessage")->text().contains("Demo Company AS (001)"))
        << c->child<QLabel>("pnlMessage")->text().toStdString();
    EXPECT_TRUE(c->child<QPushButton>("logoff")->isVisible());
    EXPECT_EQ(c->child<QLabel>("errmsg")->text(), "");
    EXPECT_EQ(c->core().session().loggedInUser(), "DEMO");
    EXPECT_EQ(tokens.stored["general"].size(), 12u);
    EXPECT_TRUE(sim.waitForLogin(lastConnection(), kWait));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(quits.empty());
}

TEST_F(ClientAppSim, RefusedLoginFillsTheErrorLabelsAndTurnsTheLampRed) {
    const QString refusal = "001 Unknown user or wrong password";
    auto c = startClient();
    ASSERT_TRUE(waitFor([&] { return c->loginWindowOpen(); }));

    // The login window closed when the request went out: only the main window's label shows it.
    c->typeLogin("DEMO", "wrong");
    auto* errmsg = c->child<QLabel>("errmsg");
    ASSERT_TRUE(waitFor([&] { return !errmsg->text().isEmpty(); }));
    EXPECT_EQ(errmsg->text(), refusal);
    EXPECT_EQ(c->login().error(), "");
    EXPECT_FALSE(c->loginWindowOpen()); // not reopened by itself
    EXPECT_EQ(c->lamp("lampLogin"), kRed);
    EXPECT_FALSE(c->child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(c->core().session().loggedInUser().empty());

    // The user opens the login window again before the answer comes: both labels show it.
    std::atomic<int> held{0};
    sim.setHandler([&held](sim::SimConnection&, const sim::SimFrame& f) {
        if (f.word != "LOGIN") return false;
        held = f.connection;
        return true;
    });
    errmsg->clear();
    QTest::mouseClick(c->child<QPushButton>("login"), Qt::LeftButton);
    ASSERT_TRUE(c->loginWindowOpen());
    c->typeLogin("ANNE", "wrong");
    ASSERT_TRUE(waitFor([&] { return held.load() != 0; }));
    QTest::mouseClick(c->child<QPushButton>("login"), Qt::LeftButton);
    ASSERT_TRUE(c->loginWindowOpen());
    ASSERT_TRUE(sim.send(
        held.load(), sim::kCodeError,
        sim::ServerPayloads::refusal("LOGIN", sim::kErrLoginRefused, "Unknown user or wrong password")));
    ASSERT_TRUE(waitFor([&] { return !errmsg->text().isEmpty(); }));
    EXPECT_EQ(errmsg->text(), refusal);
    EXPECT_EQ(c->login().error(), refusal);
    EXPECT_TRUE(c->loginWindowOpen());
    EXPECT_EQ(c->lamp("lampLogin"), kRed);
}

TEST_F(ClientAppSim, NextStartLogsInWithTheStoredToken) {
    {
        auto first = loggedInClient("DEMO", "demo");
        ASSERT_TRUE(first->loggedIn());
    } // ends without logging off: the server keeps the token
    const std::string token = tokens.stored["general"];
    ASSERT_EQ(token.size(), 12u);

    const std::size_t from = sim.frameCount();
    auto second = startClient();
    ASSERT_TRUE(waitFor([&] { return second->loggedIn(); }));
    const auto autologin = sim.waitForReceived("AUTOLOGIN", kWait, 0, from);
    ASSERT_TRUE(autologin.has_value());
    EXPECT_EQ(autologin->text.substr(10, 12), token);
    EXPECT_FALSE(received("LOGIN", from));
    EXPECT_FALSE(second->loginWindowOpen());
    EXPECT_TRUE(second->form().windowTitle().endsWith(" (DEMO)"));
    EXPECT_TRUE(second->child<QTabWidget>("PageControl1")->isEnabled());
}

// How the first run of the program ends before the second starts against the same simulator.
enum class FirstRunEnd {
    ClosedWindow, // the user closes the main window: the program's end sends "LOGOFF    "
    LogoffButton, // the user logs off ("LOGOFF  "), then closes the window
};

class ClientAppSimRestart : public ClientAppSim, public ::testing::WithParamInterface<FirstRunEnd> {};

TEST_P(ClientAppSimRestart, OnlyTheUsersLogoffEndsTheAutomaticLogin) {
    const bool byButton = GetParam() == FirstRunEnd::LogoffButton;
    {
        auto first = loggedInClient("DEMO", "demo");
        ASSERT_TRUE(first->loggedIn());
        const std::size_t from = sim.frameCount();
        if (byButton) {
            QTest::mouseClick(first->child<QPushButton>("logoff"), Qt::LeftButton);
            const auto logoff = sim.waitForReceived("LOGOFF", kWait, 0, from);
            ASSERT_TRUE(logoff.has_value());
            EXPECT_EQ(logoff->text, "LOGOFF  ");
        }
        first->form().close(); // the program ends
        if (!byButton) {
            const auto logoff = sim.waitForReceived("LOGOFF", kWait, 0, from);
            ASSERT_TRUE(logoff.has_value());
            EXPECT_EQ(logoff->text, "LOGOFF    ");
        }
        ASSERT_TRUE(sim.waitForReceived("DISCONNECT", kWait, 0, from).has_value());
        EXPECT_EQ(quits, std::vector<int>{0});
    }
    ASSERT_EQ(tokens.stored["general"].size(), 12u); // the client keeps its token either way

    const std::size_t from = sim.frameCount();
    auto second = startClient();
    ASSERT_TRUE(waitFor([&] { return received("AUTOLOGIN", from); }));
    if (byButton) {
        // The token ended with the logoff: the login window comes after the refused attempts.
        ASSERT_TRUE(waitFor([&] { return second->loginWindowOpen(); }));
        EXPECT_FALSE(second->loggedIn());
        EXPECT_EQ(second->child<QLabel>("errmsg")->text(), "002 Automatic login refused");
        return;
    }
    ASSERT_TRUE(waitFor([&] { return second->loggedIn(); }));
    EXPECT_EQ(second->core().session().loggedInUser(), "DEMO");
    EXPECT_FALSE(second->loginWindowOpen());
    EXPECT_FALSE(received("LOGIN", from));
    EXPECT_EQ(second->child<QLabel>("errmsg")->text(), "");
    EXPECT_TRUE(second->child<QTabWidget>("PageControl1")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ends, ClientAppSimRestart,
                         ::testing::Values(FirstRunEnd::ClosedWindow, FirstRunEnd::LogoffButton),
                         [](const ::testing::TestParamInfo<FirstRunEnd>& end) {
                             return end.param == FirstRunEnd::ClosedWindow ? "ClosedWindow" : "LogoffButton";
                         });

TEST_F(ClientAppSim, MainWindowFitsTheScreenAndComesBackWhereItWasLeft) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        auto first = startClient();
        // The first instance's place, 400,400 in the design size 1100 x 720, as far as the screen has
        // room: the whole window lies on the screen's available area.
        const QRect placed = first->form().geometry();
        EXPECT_TRUE(available.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        if (available.contains(QRect(400, 400, 1100, 720))) {
            EXPECT_EQ(placed, QRect(400, 400, 1100, 720));
        }
        // The user moves the window and makes it smaller; closing it ends the program.
        first->form().setGeometry(30, 40, 500, 400);
        first->form().close();
        EXPECT_EQ(quits, std::vector<int>{0});
    }
    auto second = startClient();
    EXPECT_EQ(second->form().geometry(), QRect(30, 40, 500, 400));
    EXPECT_TRUE(second->form().isVisible());
}

class ClientAppSimTokenLength : public ClientAppSim, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ClientAppSimTokenLength, TokenOfAnotherLengthShowsTheLoginWindow) {
    // The server would take the 12 characters: only the length keeps the client from sending it.
    const std::string valid = "K7Q2M9X4P1Z8";
    sim.tokens().add(valid, "DEMO");
    tokens.stored["general"] = (valid + "W").substr(0, GetParam());

    auto c = startClient();
    ASSERT_TRUE(waitFor([&] { return c->loginWindowOpen(); }));
    EXPECT_FALSE(c->core().session().autologinPending());
    EXPECT_FALSE(received("AUTOLOGIN", 0));
    // A typed login afterwards still works, and no automatic one went out before it.
    c->typeLogin("DEMO", "demo");
    ASSERT_TRUE(waitFor([&] { return c->loggedIn(); }));
    EXPECT_FALSE(received("AUTOLOGIN", 0));
}

INSTANTIATE_TEST_SUITE_P(ElevenAndThirteen, ClientAppSimTokenLength, ::testing::Values(11u, 13u));

TEST_F(ClientAppSim, ReportUserSwitchesPassiveModeOnAndTheNextUserOff) {
    auto c = loggedInClient("#REPPRINT", "print");
    auto* panel = c->child<QFrame>("Panel2");
    auto* lblTest = c->child<QLabel>("lblTest");
    ASSERT_TRUE(c->loggedIn());
    EXPECT_TRUE(c->core().session().passiveMode());
    EXPECT_EQ(panel->palette().color(QPalette::Window), kBlue);
    EXPECT_EQ(lblTest->text(), "*** passive mode ***");
    EXPECT_EQ(lblTest->palette().color(QPalette::WindowText), kBlue);

    // Another user logs in on the same connection, without a logoff in between.
    QTest::mouseClick(c->child<QPushButton>("login"), Qt::LeftButton);
    ASSERT_TRUE(c->loginWindowOpen());
    c->typeLogin("DEMO", "demo");
    ASSERT_TRUE(waitFor([&] { return c->core().session().loggedInUser() == "DEMO"; }));
    EXPECT_FALSE(c->core().session().passiveMode());
    EXPECT_EQ(panel->palette().color(QPalette::Window), kSilver);
    EXPECT_EQ(lblTest->text(), "");
    EXPECT_TRUE(c->form().windowTitle().endsWith(" (DEMO)"));
    EXPECT_FALSE(c->form().windowTitle().contains("#REP"));
}

TEST_F(ClientAppSim, LogoffReturnsToTheLoginWindow) {
    auto c = loggedInClient("DEMO", "demo");
    ASSERT_TRUE(c->loggedIn());
    const std::size_t from = sim.frameCount();

    QTest::mouseClick(c->child<QPushButton>("logoff"), Qt::LeftButton);
    EXPECT_TRUE(c->loginWindowOpen()); // at once, without waiting for the server
    // The login window is the one login form: the header's edits stay hidden beside it.
    EXPECT_TRUE(c->child<QLineEdit>("eduserid")->isHidden());
    EXPECT_TRUE(c->child<QLineEdit>("password")->isHidden());
    EXPECT_EQ(c->lamp("lampLogin"), kRed);
    EXPECT_FALSE(c->child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_FALSE(c->form().windowTitle().contains("(DEMO)"));
    EXPECT_EQ(c->child<QLabel>("pnlMessage")->text(), "");
    EXPECT_TRUE(c->core().session().loggedInUser().empty());
    const auto logoff = sim.waitForReceived("LOGOFF", kWait, 0, from);
    ASSERT_TRUE(logoff.has_value());
    EXPECT_EQ(logoff->text, "LOGOFF  ");

    // The connection stays: the next user logs in on it.
    c->typeLogin("ANNE", "anne");
    ASSERT_TRUE(waitFor([&] { return c->core().session().loggedInUser() == "ANNE"; }));
    EXPECT_TRUE(c->loggedIn());
    EXPECT_EQ(sim.connections().size(), 1u);
}

// How the server ends the connection.
enum class ServerEnd {
    DisconnectCommand, // "DISCONNECT", then the server closes
    ClosedSocket,      // the server closes without a word
};

class ClientAppSimServerEnd : public ClientAppSim, public ::testing::WithParamInterface<ServerEnd> {};

TEST_P(ClientAppSimServerEnd, ConnectionLampFollowsTheConnection) {
    auto c = startClient();
    EXPECT_EQ(c->lamp("lampConnection"), kRed); // before the first connect attempt
    EXPECT_EQ(c->lamp("lampLogin"), kRed);
    EXPECT_EQ(c->lamp("lampTraffic"), QColor(255, 255, 255));
    ASSERT_TRUE(waitFor([&] { return c->lamp("lampConnection") == kGreen; }));
    ASSERT_TRUE(waitFor([&] { return c->loginWindowOpen(); }));
    c->typeLogin("DEMO", "demo");
    ASSERT_TRUE(waitFor([&] { return c->loggedIn(); }));
    EXPECT_EQ(c->lamp("lampConnection"), kGreen);

    const int first = lastConnection();
    // The login's own traffic has ended: the text file request is the last request it causes.
    ASSERT_TRUE(waitFor([&] { return received("GETTXTFILE", 0); }));
    if (GetParam() == ServerEnd::DisconnectCommand) {
        ASSERT_TRUE(sim.sendDisconnect(first));
    } else {
        // An orderly close is not noticed by reading: the client notices it when a request meets
        // the closed socket. The user clicks the logo (a master check goes out); the simulator reads
        // that and ends its side; the next click meets the reset.
        ASSERT_TRUE(sim.closeConnection(first));
        QTest::mouseClick(c->child<QWidget>("Image1"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !sim.connection(first)->open; }));
        QTest::mouseClick(c->child<QWidget>("Image1"), Qt::LeftButton);
    }
    // Both lamps red, the pages disabled, the caption without the user.
    ASSERT_TRUE(waitFor([&] { return c->lamp("lampConnection") == kRed; }));
    EXPECT_EQ(c->lamp("lampLogin"), kRed);
    EXPECT_FALSE(c->child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_FALSE(c->form().windowTitle().contains("(DEMO)"));

    // The client connects again, gets a new key and logs in by itself with its token.
    ASSERT_TRUE(waitFor([&] { return lastConnection() != first && c->lamp("lampConnection") == kGreen; }));
    ASSERT_TRUE(waitFor([&] { return c->loggedIn(); }));
    EXPECT_TRUE(sim.waitForReceived("AUTOLOGIN", kWait, lastConnection()).has_value());
    EXPECT_TRUE(c->child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(launches.empty()); // no restart
}

INSTANTIATE_TEST_SUITE_P(Ends, ClientAppSimServerEnd,
                         ::testing::Values(ServerEnd::DisconnectCommand, ServerEnd::ClosedSocket),
                         [](const ::testing::TestParamInfo<ServerEnd>& end) {
                             return end.param == ServerEnd::DisconnectCommand ? "DisconnectCommand"
                                                                              : "ClosedSocket";
                         });

} // namespace
