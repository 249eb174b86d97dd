/*
 * Runs Startup end to end against a temp home and checks each outcome of run() and the values it
 * leaves behind. The fixture builds an Environment with a fixed time, user and computer name, plus
 * injected functions for counting instances and for waiting. One running count feeds both the
 * instance counting and the settings object, so it also picks which ini section is read. Settings
 * come from the ini below the base folder, and the start's own values are written only when
 * writeStartSettings() is called.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/IniSettings.h"
#include "app/Startup.h"
#include "common/DateTime.h"
#include "common/MachineFacts.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using rr::SettingsStore;
using rr::app::IniSettings;
using rr::app::Startup;
using rr::test::AppTempHome;

namespace {

class StartupRun : public ::testing::Test {
protected:
    AppTempHome home;
    fs::path program = home.path() / "prog/riroridi";
    fs::path ini = home.path() / ".Quorvix/doZadov/riroridi.ini";
    // A test sets this before make() to choose the instance number and the settings section read.
    int running = 1;
    // The milliseconds of each wait request are recorded instead of sleeping.
    std::vector<int> waits;
    IniSettings settings{ini, [this] { return running; }};
    // A fixed instant 123 ms past a whole second, so the start stamp and the server index derived
    // from it are fixed.
    const rr::TimePoint now = rr::TimePoint(std::chrono::seconds(1'700'000'000)) + 123ms;

    // Each call builds a fresh Startup; nothing happens until run() is called.
    Startup make(std::vector<std::string> args) {
        Startup::Environment env;
        env.home = home.path();
        env.programFile = program;
        env.args = std::move(args);
        env.userName = "kari";
        env.computerName = "PC1";
        env.now = now;
        env.countInstances = [this] { return running; };
        env.wait = [this](int ms) { waits.push_back(ms); };
        return Startup(env, settings);
    }

    void SetUp() override { AppTempHome::writeFile(program, "x"); }
};

} // namespace

TEST_F(StartupRun, VersionSwitchWritesTheVersionFileAndNothingElse) {
    for (const char* sw : {"-v", "/v"}) {
        AppTempHome::writeFile(program.string() + ".version", "old\n");
        auto s = make({sw});
        EXPECT_EQ(s.run(), Startup::Outcome::VersionWritten) << sw;
        EXPECT_TRUE(s.versionWritten());
        EXPECT_EQ(AppTempHome::readFile(program.string() + ".version"),
                  rr::getVersion() + "\n" + rr::getBuildStamp() + "\n");
        EXPECT_FALSE(fs::exists(home.path() / ".Quorvix")) << sw;
    }
}

TEST_F(StartupRun, FoldersFilesSettingsAndServerList) {
    const fs::path base = home.path() / ".Quorvix/doZadov";
    // Self update leftovers and an old .gz in temp, all of which run() is expected to remove.
    AppTempHome::writeFile(program.string() + ".ztold", "x");
    AppTempHome::writeFile(program.parent_path() / "riroridi-new", "x");
    AppTempHome::writeFile(base / "temp/riroridi", "x");
    AppTempHome::writeFile(base / "temp/old.gz", "x");
    // Both the general section and instance-02 set lastExLogDelete; with a count of 2 the
    // instance's section wins.
    AppTempHome::writeFile(
        ini, "[general]\nlastExLogDelete=5\n\n[instance-02]\nAutologin=N\nlastExLogDelete=1699000000\n");
    running = 2;

    auto s = make({"--headless"});
    ASSERT_EQ(s.run(), Startup::Outcome::Run);

    for (const char* sub :
         {"cache", "temp", "fonts", "doZadovLog", "kari/viewerFiles", "Logging/Restart", "Logging/Update"})
        EXPECT_TRUE(fs::is_directory(base / sub)) << sub;
    EXPECT_FALSE(fs::exists(program.string() + ".ztold"));
    EXPECT_FALSE(fs::exists(program.parent_path() / "riroridi-new"));
    EXPECT_FALSE(fs::exists(base / "temp/riroridi"));
    EXPECT_FALSE(fs::exists(base / "temp/old.gz"));
    EXPECT_NE(AppTempHome::readFile(s.paths().restartScript).find("'--headless'"), std::string::npos);

    const rr::DateTime local = rr::toLocal(now);
    EXPECT_EQ(s.startStamp(), rr::formatStartStamp(local));
    // Instance 2 is placed at 600 on both axes.
    EXPECT_EQ(s.instance(), 2);
    EXPECT_EQ(s.windowLeft(), 600);
    EXPECT_EQ(s.windowTop(), 600);
    EXPECT_FALSE(s.autologin()); // Autologin=N in the section of the running count
    EXPECT_EQ(s.lastExLogDelete(), 1699000000);
    // The index comes from the local time, not the UTC instant.
    EXPECT_EQ(s.serverList().serverIndex(), static_cast<int>(rr::millisSince1899(local) % 30) + 1);
    // Entry 2 takes the B address. With no serverB in the settings it is the built-in default,
    // which the test expects to be localhost.
    EXPECT_EQ(s.serverList().entry(2).host, "localhost");
    // Without the delay argument no wait is asked for.
    EXPECT_TRUE(waits.empty());

    // The start's settings wait for writeStartSettings() (the window's front writes them once the
    // window is on the screen).
    EXPECT_EQ(settings.readSetting("StartTime", 2), "");
    s.writeStartSettings();
    // The values go both to the general section and to the instance's own section.
    for (int section : {SettingsStore::kGeneral, 2}) {
        EXPECT_EQ(settings.readSetting("RunningCount", section), "2");
        EXPECT_EQ(settings.readSetting("StartTime", section), rr::formatDateTime(local));
        EXPECT_EQ(settings.readSetting("StartTimeSec", section), std::to_string(rr::dateTimeToUnix(local)));
        EXPECT_EQ(settings.readSetting("LastPosX", section), "600");
        EXPECT_EQ(settings.readSetting("LastPosY", section), "600");
    }
}

TEST_F(StartupRun, AutologinAndHiddenUser) {
    const struct {
        std::vector<std::string> args;
        const char* stored;
        bool autologin;
        const char* hidden;
    } cases[] = {
        {{}, "", true, ""},        {{}, "Y", true, ""},
        {{}, "N", false, ""},      {{"$$REPUSER"}, "Y", false, "$$REPUSER"},
        {{"$$"}, "", false, "$$"},
    };
    // An empty or Y value turns autologin on and N turns it off. A first argument such as
    // $$REPUSER or $$ becomes the hidden user id and turns autologin off, even with Y.
    for (const auto& c : cases) {
        // Section 1 is the one read, since running is 1 here.
        settings.writeSetting("Autologin", 1, c.stored);
        auto s = make(c.args);
        ASSERT_EQ(s.run(), Startup::Outcome::Run);
        EXPECT_EQ(s.autologin(), c.autologin) << c.stored;
        EXPECT_EQ(s.hiddenUserId(), c.hidden);
    }
}

TEST_F(StartupRun, OutcomesThatEndTheStart) {
    running = 6;
    EXPECT_EQ(make({}).run(), Startup::Outcome::TooManyInstances);
    // A start that ends for too many copies records no running count.
    EXPECT_EQ(settings.readSetting("RunningCount", SettingsStore::kGeneral), "");
    running = 1;

    EXPECT_EQ(make({"--server", "x"}).run(), Startup::Outcome::BadArguments);
    EXPECT_EQ(make({"--help"}).run(), Startup::Outcome::ShowHelp);

    // There are two ways into the self update: the -testnew switch, and a program file named with
    // -new, whose target is the name without that ending.
    auto s = make({"-testnew"});
    EXPECT_EQ(s.run(), Startup::Outcome::SelfUpdate);
    program = home.path() / "prog/riroridi-new";
    auto n = make({});
    EXPECT_EQ(n.run(), Startup::Outcome::SelfUpdate);
    EXPECT_EQ(n.selfUpdateTargetName(), "riroridi");

    program = home.path() / "prog/riroridi";
    // The delay argument asks for one wait of 2500 ms before the start goes on.
    auto d = make({"delay"});
    EXPECT_EQ(d.run(), Startup::Outcome::Run);
    EXPECT_EQ(waits, std::vector<int>{2500});
}

TEST_F(StartupRun, TestBuildUsesTheTestAddressUnlessProd) {
    // A program name ending in TEST makes a test build; both addresses come from the ini's general
    // section.
    program = home.path() / "prog/riroridiTEST";
    AppTempHome::writeFile(ini, "[general]\nserverT=127.0.0.9\nserverA=127.0.0.2\n");
    auto t = make({});
    ASSERT_EQ(t.run(), Startup::Outcome::Run);
    EXPECT_TRUE(t.serverList().testMode());
    // In test mode the entries use serverT, so entry 17 shows it as well.
    EXPECT_EQ(t.serverList().entry(17).host, "127.0.0.9");
    auto p = make({"-prod"});
    ASSERT_EQ(p.run(), Startup::Outcome::Run);
    EXPECT_FALSE(p.serverList().testMode());
    // -prod switches back to the production pattern, whose first entry is serverA, and marks the
    // caption.
    EXPECT_EQ(p.serverList().entry(1).host, "127.0.0.2");
    EXPECT_EQ(p.serverList().captionSuffix(), " *** prod ***");
}
