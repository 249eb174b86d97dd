/*
 * Checks the cleanup done at start: deleting old files from the temp and print log folders,
 * emptying cache and temp on a flush, and removing what a self update leaves behind. Each test
 * works on a layout from Paths::derive below a temp home, whose folders SetUp creates. A fixed now
 * is passed in, so file ages are exact and the results do not hang on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/Paths.h"
#include "app/StartupFiles.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using rr::app::Paths;
using rr::app::StartupFiles;
using rr::test::AppTempHome;

namespace {

// Members are built in declaration order, so home exists before paths is derived from it.
class Housekeeping : public ::testing::Test {
protected:
    AppTempHome home;
    Paths paths = Paths::derive(home.path(), home.path() / "prog/riroridi", "u");
    // File times are set relative to this value, and the same value is handed to
    // deleteOldTempFiles.
    const std::chrono::system_clock::time_point now{std::chrono::seconds(1'700'000'000)};

    void SetUp() override { ASSERT_TRUE(paths.createFolders()); }

    fs::path fileAged(const fs::path& folder, const char* name, std::chrono::seconds age) {
        const auto f = AppTempHome::writeFile(folder / name, "x");
        AppTempHome::setModified(f, now - age);
        return f;
    }
};

} // namespace

// The limit is ten days, 864000 seconds: a file that old stays and one a second older goes. A name
// ending in .gz goes at any age, while .gz.part does not end in .gz and follows the age rule.
TEST_F(Housekeeping, TempFilesByAgeAndGzWhateverItsAge) {
    const struct {
        const char* name;
        std::chrono::seconds age;
        bool kept;
    } cases[] = {
        {"report.gz", 60s, false},
        {"nine-days.txt", 9 * 86400s, true},
        {"exactly-ten-days.txt", 864000s, true},
        {"ten-days-and-a-second.txt", 864001s, false},
        {"eleven-days.txt", 11 * 86400s, false},
        {"report.gz.part", 60s, true},
    };
    for (const auto& c : cases)
        fileAged(paths.tempFolder, c.name, c.age);
    const fs::path sub = paths.tempFolder / "sub";
    fs::create_directories(sub);
    // Folders are left in place whatever their time.
    AppTempHome::setModified(sub, now - 30 * 86400s);
    fileAged(paths.printLogFolder, "old.log", 11 * 86400s);
    fileAged(paths.printLogFolder, "new.log", 86400s);
    fileAged(paths.printLogFolder, "fresh.gz", 60s); // .gz is only special in the temp folder

    StartupFiles::deleteOldTempFiles(paths, now);

    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(paths.tempFolder / c.name), c.kept) << c.name;
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_FALSE(fs::exists(paths.printLogFolder / "old.log"));
    EXPECT_TRUE(fs::exists(paths.printLogFolder / "new.log"));
    EXPECT_TRUE(fs::exists(paths.printLogFolder / "fresh.gz"));
}

TEST_F(Housekeeping, FlushCacheEmptiesCacheAndTempAndKeepsTheRestartScript) {
    AppTempHome::writeFile(paths.cacheFolder / "r1.gz", "x");
    AppTempHome::writeFile(paths.tempFolder / "t.txt", "x");
    fs::create_directories(paths.cacheFolder / "keep");
    // In the program folder only names made of the program's base name, a dash and more are
    // removed; the program itself and other-new stay.
    AppTempHome::writeFile(paths.programFolder / "riroridi", "x");
    AppTempHome::writeFile(paths.programFolder / "riroridi-new", "x");
    AppTempHome::writeFile(paths.programFolder / "riroridi-renewed", "x");
    AppTempHome::writeFile(paths.programFolder / "other-new", "x");

    StartupFiles::flushCache(paths);

    EXPECT_FALSE(fs::exists(paths.cacheFolder / "r1.gz"));
    EXPECT_FALSE(fs::exists(paths.tempFolder / "t.txt"));
    // Subfolders of the cache are kept; only files go.
    EXPECT_TRUE(fs::is_directory(paths.cacheFolder / "keep"));
    EXPECT_TRUE(fs::exists(paths.programFolder / "riroridi"));
    EXPECT_FALSE(fs::exists(paths.programFolder / "riroridi-new"));
    EXPECT_FALSE(fs::exists(paths.programFolder / "riroridi-renewed"));
    EXPECT_TRUE(fs::exists(paths.programFolder / "other-new"));
    // The restart script lies in the temp folder, yet must still exist after the flush.
    EXPECT_TRUE(fs::exists(paths.restartScript));
}

TEST_F(Housekeeping, SelfUpdateLeftOvers) {
    AppTempHome::writeFile(paths.ztoldFile, "x");
    AppTempHome::writeFile(paths.tempProgramCopy, "x");
    AppTempHome::writeFile(paths.programFolder / "riroridi-new", "x");
    AppTempHome::writeFile(paths.programFolder / "riroridi-new2", "x");
    AppTempHome::writeFile(paths.programFolder / "riroridi.version", "x");
    // Each leftover has its own call: the .ztold file, the program copy in temp, and every
    // riroridi-new file, numbered or not. The .version file beside them stays.
    StartupFiles::removeZtold(paths);
    StartupFiles::removeTempProgramCopy(paths);
    StartupFiles::removeNewCopies(paths);
    EXPECT_FALSE(fs::exists(paths.ztoldFile));
    EXPECT_FALSE(fs::exists(paths.tempProgramCopy));
    EXPECT_FALSE(fs::exists(paths.programFolder / "riroridi-new"));
    EXPECT_FALSE(fs::exists(paths.programFolder / "riroridi-new2"));
    EXPECT_TRUE(fs::exists(paths.programFolder / "riroridi.version"));
}
