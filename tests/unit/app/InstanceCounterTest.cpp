/*
 * Checks how running copies of the program are counted from a proc-style folder and what follows
 * from the count. Each numbered entry in that folder holds an exe link that points at a program
 * file. The counter takes the program file and, optionally, the proc folder, and count() compares
 * each numbered entry's exe target with the program's real file. Two static helpers turn a count
 * into a yes or no for ending the start, and into a window position.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/InstanceCounter.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using rr::app::InstanceCounter;
using rr::test::AppTempHome;

TEST(InstanceCounter, CountsProcessesOfTheSameProgramFile) {
    AppTempHome home;
    const fs::path program = AppTempHome::writeFile(home.path() / "bin/riroridi", "x");
    const fs::path other = AppTempHome::writeFile(home.path() / "bin/other", "x");
    fs::create_symlink(program, home.path() / "bin/link-to-riroridi");
    const fs::path proc = home.path() / "proc";
    // Builds a fake process entry: a folder named by the process number, holding an exe link to
    // the given target, which need not exist.
    auto process = [&](const char* pid, const fs::path& exe) {
        fs::create_directories(proc / pid);
        fs::create_symlink(exe, proc / pid / "exe");
    };
    process("100", program);
    process("101", program.string() + " (deleted)"); // runs a copy replaced by an update
    process("102", other);
    // Names a file that was never written, so it matches neither program and is not counted.
    process("103", home.path() / "bin/riroridi-new");
    fs::create_directories(proc / "104"); // no exe link readable (kernel thread, other user)
    fs::create_directories(proc / "self");
    fs::create_symlink(program, proc / "self/exe"); // not a process number

    // The program may be named through a link; the real file counts.
    EXPECT_EQ(InstanceCounter(home.path() / "bin/link-to-riroridi", proc).count(), 2);
    // Only entries 100 and 101 count, so a target with the " (deleted)" ending still matches; 102,
    // 103, 104 and self do not.
    EXPECT_EQ(InstanceCounter(program, proc).count(), 2);
    EXPECT_EQ(InstanceCounter(other, proc).count(), 1);
}

TEST(InstanceCounter, FindsItselfInProc) {
    // With the default proc folder, the test process itself runs the file ownProgramFile()
    // reports, so at least one match is expected.
    EXPECT_GE(InstanceCounter(InstanceCounter::ownProgramFile()).count(), 1);
}

TEST(InstanceCounter, SixthInstanceEndsAndWindowsStepBy200) {
    // Five running copies are allowed and a sixth ends the start. Positions grow by 200 per
    // instance, 200 * (n + 1): instance 1 sits at 400 and instance 3 at 800.
    EXPECT_FALSE(InstanceCounter::tooManyInstances(5));
    EXPECT_TRUE(InstanceCounter::tooManyInstances(6));
    EXPECT_EQ(InstanceCounter::windowPosition(1), 400);
    EXPECT_EQ(InstanceCounter::windowPosition(3), 800);
}
