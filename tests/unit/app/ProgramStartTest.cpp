/*
 * Checks that ProgramStart::prepare, given the version switch, writes a version file beside the
 * program and returns exit code 0 before any setup. That file holds the version line and the build
 * stamp line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ProgramStart.h"
#include "common/MachineFacts.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using rr::app::ProgramStart;
using rr::app::Startup;
using rr::test::AppTempHome;

TEST(ProgramStartTest, VersionSwitchWritesTheVersionFileAndCreatesNoFolder) {
    AppTempHome home;
    const fs::path program = home.path() / "prog/riroridi";
    AppTempHome::writeFile(program, "x");
    ProgramStart start = ProgramStart::prepare({"-v"}, home.path(), program);
    EXPECT_EQ(start.outcome, Startup::Outcome::VersionWritten);
    EXPECT_EQ(start.exitCodeBeforeRun(), 0);
    EXPECT_EQ(AppTempHome::readFile(program.string() + ".version"),
              rr::getVersion() + "\n" + rr::getBuildStamp() + "\n");
    // Counting the entries of home shows that the -v path made nothing but the program's own
    // folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(home.path()))
        ++entries;
    EXPECT_EQ(entries, 1u); // only prog/: no settings, no base folder
    EXPECT_FALSE(fs::exists(home.path() / ".Quorvix"));
}
