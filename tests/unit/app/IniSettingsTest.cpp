/*
 * Tests IniSettings, which stores SettingsStore keys in one INI file. A write to an instance goes
 * both to [general] and to that instance's own section, and the section name comes from the
 * running count when asked for. The tests check that hand-written content survives, that keys and
 * values cannot add lines, that writeSettings matches single writes, and that concurrent writers
 * from several processes lose nothing.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/IniSettings.h"
#include "support/AppTempHome.h"

using rr::SettingsStore;
using rr::app::IniSettings;
using rr::test::AppTempHome;

namespace {

class IniFile : public ::testing::Test {
protected:
    AppTempHome home;
    int running = 2;
    // The running-count callback reads the fixture's running member, so a test can change it
    // between calls.
    IniSettings ini{home.path() / "riroridi.ini", [this] { return running; }};
    std::string text() const { return AppTempHome::readFile(ini.file()); }
};

} // namespace

// A write to instance 3 puts the key in [general] and in [instance-03], with the number padded to
// two digits. Reading an instance looks only in its own section, so instance 2 finds nothing. Key
// lookup ignores case.
TEST_F(IniFile, SectionsByInstanceNumber) {
    EXPECT_EQ(ini.readSetting("Autologin", 3), ""); // no file yet: empty
    ini.writeSetting("Autologin", 3, "N");
    EXPECT_EQ(text(), "[general]\nAutologin=N\n\n[instance-03]\nAutologin=N\n");
    EXPECT_EQ(ini.readSetting("Autologin", SettingsStore::kGeneral), "N");
    EXPECT_EQ(ini.readSetting("Autologin", 3), "N");
    EXPECT_EQ(ini.readSetting("Autologin", 2), "");
    EXPECT_EQ(ini.readSetting("autologin", 3), "N"); // keys ignore case, as INI readers do

    // -1 is the running count at the moment of the call.
    ini.writeSetting("token", SettingsStore::kRunningCount, "x");
    EXPECT_EQ(ini.readSetting("token", 2), "x");
    running = 4;
    EXPECT_EQ(ini.readSetting("token", SettingsStore::kRunningCount), "");

    // The last write wins in "general"; each instance keeps its own.
    ini.writeSetting("LastPosX", 1, "400");
    ini.writeSetting("LastPosX", 3, "800");
    EXPECT_EQ(ini.readSetting("LastPosX", SettingsStore::kGeneral), "800");
    EXPECT_EQ(ini.readSetting("LastPosX", 1), "400");

    // Removing from instance 3 also removes the [general] copy even though it came from a later
    // write, while instance 1 keeps its value.
    ini.removeSetting("LastPosX", 3);
    EXPECT_EQ(ini.readSetting("LastPosX", 3), "");
    EXPECT_EQ(ini.readSetting("LastPosX", SettingsStore::kGeneral), "");
    EXPECT_EQ(ini.readSetting("LastPosX", 1), "400");
}

// The rewrite keeps the comment, blank line and foreign section. It rewrites the changed line as
// "key=value" without spaces or CR, and adds a new general key at the end of [general]. A new
// instance section goes at the end of the file after a blank line.
TEST_F(IniFile, OtherKeysSectionsAndCommentsSurviveAWrite) {
    AppTempHome::writeFile(ini.file(), "; written by hand\n"
                                       "[general]\n"
                                       "serverA = 10.0.0.1\r\n"
                                       "\n"
                                       "[other]\n"
                                       "x=1\n");
    ini.writeSetting("serverA", 1, "10.0.0.2");
    ini.writeSetting("New", SettingsStore::kGeneral, "v");
    EXPECT_EQ(text(), "; written by hand\n"
                      "[general]\n"
                      "serverA=10.0.0.2\n"
                      "New=v\n"
                      "\n"
                      "[other]\n"
                      "x=1\n"
                      "\n"
                      "[instance-01]\n"
                      "serverA=10.0.0.2\n");
}

// Line breaks in a value become spaces, so no "[general]" line appears. A key holding "=" or a
// line break is not stored where "a" or "k" could find it.
TEST_F(IniFile, AValueOrKeyCannotAddLines) {
    ini.writeSetting("Loginuser", 1, "EVIL\n[general]\ntoken=abc");
    EXPECT_EQ(ini.readSetting("Loginuser", 1), "EVIL [general] token=abc");
    EXPECT_EQ(ini.readSetting("token", SettingsStore::kGeneral), "");
    ini.writeSetting("a=b", 1, "x");
    ini.writeSetting("k\nj", 1, "x");
    EXPECT_EQ(ini.readSetting("a", 1), "");
    EXPECT_EQ(ini.readSetting("k", 1), "");
}

// Several keys written at once give the file that writing them one by one gives, with the same
// rules for keys and values.
TEST_F(IniFile, SeveralKeysAtOnceAsOneByOne) {
    // The same rules apply as one by one: "a=b" finds nothing under "a", and the line feed in
    // "A\nB" becomes a space. The second store's running count is irrelevant because every
    // instance is given explicitly.
    const SettingsStore::KeyValues values = {
        {"StartTime", "16.12.2026 01:02:03"}, {"LastPosX", "40"}, {"a=b", "x"}, {"Loginuser", "A\nB"}};
    ini.writeSetting("Other", 1, "kept");
    ini.writeSettings(values, 3);
    AppTempHome other;
    IniSettings oneByOne{other.path() / "riroridi.ini", [] { return 2; }};
    oneByOne.writeSetting("Other", 1, "kept");
    for (const auto& [key, value] : values)
        oneByOne.writeSetting(key, 3, value);
    EXPECT_EQ(text(), AppTempHome::readFile(oneByOne.file()));
    EXPECT_EQ(ini.readSetting("LastPosX", 3), "40");
    EXPECT_EQ(ini.readSetting("Loginuser", 3), "A B");
    EXPECT_EQ(ini.readSetting("a", 3), "");
}

// Five forked processes each write 40 keys at the same time to their own instance and to [general]
// of the one file. Every one of the 400 values must then be found in both places, so no writer's
// rewrite may drop another's keys.
TEST_F(IniFile, FiveProcessesWritingAtOnceLoseNothing) {
    constexpr int kProcs = 5, kKeys = 40;
    std::vector<pid_t> pids;
    for (int p = 1; p <= kProcs; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child opens its own IniSettings on the parent's file path and leaves with _exit.
            // That skips atexit handlers and static destructors, so the child never runs the test
            // framework's cleanup or deletes the shared temporary folder.
            IniSettings own(ini.file(), [] { return 1; });
            for (int k = 0; k < kKeys; ++k)
                own.writeSetting("p" + std::to_string(p) + "k" + std::to_string(k), p,
                                 std::to_string(p * 1000 + k));
            ::_exit(0);
        }
        pids.push_back(pid);
    }
    // The parent waits for all children and requires each to have exited normally with status 0
    // before reading the file.
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int missing = 0;
    for (int p = 1; p <= kProcs; ++p)
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
            const std::string want = std::to_string(p * 1000 + k);
            missing += ini.readSetting(key, SettingsStore::kGeneral) != want;
            missing += ini.readSetting(key, p) != want;
        }
    EXPECT_EQ(missing, 0);
}
