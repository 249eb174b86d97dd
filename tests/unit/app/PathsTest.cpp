/*
 * Exercises the folder and file layout derived from a home folder, a program file and a user name,
 * and the helpers that go with it. derive() only computes paths. createFolders() makes the folders
 * with owner-only rights, and writeRestartScript() writes a shell script that relaunches the
 * program with restartArgs. The tests also check that no user name leads out of the base folder
 * and that shellQuote keeps any text one word for sh.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/Paths.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using rr::app::Paths;
using rr::test::AppTempHome;

TEST(Paths, LayoutBelowHomeAndFoldersCreated) {
    AppTempHome home;
    // The program path need not exist for derive(). Its base name gives the settings, log and temp
    // copy names, and the version file sits beside the program.
    const Paths p = Paths::derive(home.path(), "/opt/rr/riroridi", "kari nordmann");
    const fs::path base = home.path() / ".Quorvix/doZadov";
    EXPECT_EQ(p.baseFolder, base);
    EXPECT_EQ(p.programBaseName, "riroridi");
    EXPECT_EQ(p.settingsFile, base / "riroridi.ini");
    EXPECT_EQ(p.restartScript, base / "temp/zaDuraviDurodi-restart.sh");
    EXPECT_EQ(p.exceptionLog, base / "Logging/Exception-riroridi.log");
    EXPECT_EQ(p.threadErrorLog, base / "Logging/threadError.log");
    EXPECT_EQ(p.versionFile, fs::path("/opt/rr/riroridi.version"));
    EXPECT_EQ(p.tempProgramCopy, base / "temp/riroridi");
    EXPECT_EQ(Paths::withSlash(p.baseFolder), base.string() + "/");

    ASSERT_TRUE(p.createFolders());
    // The user folder keeps the blank of the name, while the viewer files folder lies under a form
    // with the blank turned into a dash.
    for (const char* sub : {"cache", "temp", "fonts", "doZadovLog", "kari nordmann",
                            "kari-nordmann/viewerFiles", "Logging", "Logging/Restart", "Logging/Update"})
        EXPECT_TRUE(fs::is_directory(base / sub)) << sub;
    struct stat st {};
    ASSERT_EQ(::stat(base.c_str(), &st), 0);
    // Only the owner may read, write or enter the base folder. Its mode is 0700, checked with the
    // type bits masked off.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A user name that names nobody makes no folder of its own ("???" and its safe form "---"): the
// user number names the folders instead.
TEST(Paths, PlaceholderUserNamesMakeNoFolderOfTheirOwn) {
    // geteuid gives the effective user number of the test process, the number derive() is expected
    // to put into the folder name.
    const std::string uid = "uid" + std::to_string(::geteuid());
    for (const char* user : {"???", "", "   ", "---"}) {
        const Paths p = Paths::derive("/home/u", "/x/riroridi", user);
        EXPECT_EQ(p.userFolder, p.baseFolder / uid) << "\"" << user << "\"";
        EXPECT_EQ(p.viewerFilesFolder, p.baseFolder / uid / "viewerFiles") << "\"" << user << "\"";
    }
    // A name that merely contains a question mark, instead of being all question marks, is kept as
    // it is.
    EXPECT_EQ(Paths::derive("/home/u", "/x/riroridi", "kari?").userFolder.filename(), "kari?");
}

TEST(Paths, UserNamesNeverLeaveTheBaseFolder) {
    for (const char* user : {"..", ".", "", "a/../../b"}) {
        const Paths p = Paths::derive("/home/u", "/x/riroridi", user);
        for (const auto& f : {p.userFolder, p.viewerFilesFolder}) {
            // Each folder, normalised and made relative to the base, must start with a real name
            // below it. An empty result, '.' or '..' would mean the base itself or a place outside
            // it, as 'a/../../b' taken literally would give.
            const auto rel = f.lexically_normal().lexically_relative(p.baseFolder);
            EXPECT_FALSE(rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") << user << " -> " << f;
        }
    }
}

TEST(Paths, TestBuildByBaseName) {
    // Only a base name ending in upper-case TEST marks a test build; 'Test' does not.
    EXPECT_TRUE(Paths::derive("/h", "/x/riroridiTEST", "u").isTestBuild());
    EXPECT_FALSE(Paths::derive("/h", "/x/riroridi", "u").isTestBuild());
    EXPECT_FALSE(Paths::derive("/h", "/x/riroridiTest", "u").isTestBuild());
}

TEST(Paths, ShellQuoteKeepsEveryTextOneWord) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/opt/rr/riroridi", "'/opt/rr/riroridi'"},
        {"/a b/$(rm -rf x)`y`", "'/a b/$(rm -rf x)`y`'"},
        {"/it's", "'/it'\\''s'"},
        {"", "''"},
    };
    // Each text goes in single quotes. An inner quote closes the quoted part, adds an escaped
    // quote and reopens, so /it's becomes '/it'\''s', while $( ) and back quotes stay plain text.
    for (const auto& c : cases)
        EXPECT_EQ(Paths::shellQuote(c.in), c.out);
}

TEST(Paths, RestartScriptIsWrittenAgainOnlyWhenItDiffers) {
    AppTempHome home;
    Paths p = Paths::derive(home.path(), home.path() / "bin/riroridi", "u");
    ASSERT_TRUE(p.createFolders());
    ASSERT_TRUE(p.writeRestartScript());
    // A second name of the script as it was: still the same file after the call when it was kept.
    const fs::path witness = home.path() / "witness";
    // A hard link shares the script's inode. If writeRestartScript() replaces the file, the
    // witness keeps the old inode and equivalent() turns false.
    const auto kept = [&] {
        fs::remove(witness);
        fs::create_hard_link(p.restartScript, witness);
        EXPECT_TRUE(p.writeRestartScript());
        return fs::equivalent(witness, p.restartScript);
    };
    EXPECT_TRUE(kept()); // the same text

    // Whatever state the old file was in, a rewrite must leave a plain file, not a link, with mode
    // 0700.
    const auto rewritten = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(kept());
        EXPECT_FALSE(fs::is_symlink(p.restartScript));
        struct stat st {};
        ASSERT_EQ(::stat(p.restartScript.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    };
    // New relaunch switches change the script text, so the next call writes it anew with the
    // switch quoted.
    p.restartArgs = {"--headless"};
    rewritten("other switches");
    EXPECT_NE(AppTempHome::readFile(p.restartScript).find("'--headless'"), std::string::npos);
    // The same text without execute rights still counts as different.
    fs::permissions(p.restartScript, fs::perms::owner_read | fs::perms::owner_write);
    rewritten("not executable");
    // A link in place of the script, even to an executable copy of the same text, is replaced by a
    // real file.
    const fs::path elsewhere =
        AppTempHome::writeFile(home.path() / "elsewhere.sh", AppTempHome::readFile(p.restartScript));
    fs::permissions(elsewhere, fs::perms::owner_all);
    fs::remove(p.restartScript);
    fs::create_symlink(elsewhere, p.restartScript);
    rewritten("a link to the same text");
}

TEST(Paths, RestartScriptWaitsAndStartsTheProgramDetached) {
    AppTempHome home;
    // A program path with a quote, a blank and a command substitution must stay one word for sh.
    const fs::path program = home.path() / "bin dir/it's $(touch pwned)";
    Paths p = Paths::derive(home.path(), program, "u");
    p.restartArgs = {"--headless"};
    ASSERT_TRUE(p.createFolders());
    ASSERT_TRUE(p.writeRestartScript());

    const std::string text = AppTempHome::readFile(p.restartScript);
    // The script waits six seconds and starts the program under nohup in the background, with all
    // three streams taken off the terminal. It then exits with 0, so the relaunched program
    // outlives the script.
    EXPECT_EQ(text, "#!/bin/sh\n"
                    "sleep 6\n"
                    "nohup " +
                        Paths::shellQuote(program.string()) +
                        " '--headless' </dev/null >/dev/null 2>&1 &\n"
                        "exit 0\n");
    struct stat st {};
    ASSERT_EQ(::stat(p.restartScript.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // sh reads the quoted path back unchanged and runs nothing inside it.
    const fs::path check = AppTempHome::writeFile(
        home.path() / "check.sh", "cd " + Paths::shellQuote(home.path().string()) + "\nprintf '%s' " +
                                      Paths::shellQuote(program.string()) + " > out\n");
    ASSERT_EQ(std::system(("/bin/sh " + Paths::shellQuote(check.string())).c_str()), 0);
    EXPECT_EQ(AppTempHome::readFile(home.path() / "out"), program.string());
    // Had the command substitution run, touch would have made the file pwned in the working
    // folder.
    EXPECT_FALSE(fs::exists(home.path() / "pwned"));
}
