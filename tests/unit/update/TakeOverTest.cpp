/*
 * Checks the self-update take-over and the separate update program against fakes.
 * TakeOver::matching picks which processes to end, TakeOver::selfUpdate ends them, swaps in the
 * new file and restarts it, and runUpdateProgram waits for a client, checks the copy's signature
 * and replaces the program. Every platform call (process table, signals, liveness, waiting,
 * launching, logging) goes through a struct of callbacks, so the tests record what was signalled
 * or launched instead of touching real processes; only the file replacement happens on disk, in a
 * temporary folder. The command-line test pins the argument form that the client writes and the
 * update program reads.
 */
#include "update/TakeOver.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <map>

#include "common/Files.h"
#include "support/TempFolder.h"
#include "unit/update/UpdateTestPrograms.h"
#include "update/UpdateMessages.h"
#include "update/UpdateProgram.h"

namespace rr::test {
namespace {

namespace fs = std::filesystem;
using update::ProcessEntry;
using update::TakeOver;

// Reads the whole file as bytes; a missing file gives an empty string because the stream simply
// fails.
std::string readAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TakeOver, EndsOnlyTheSameUsersCopiesOfTheProgramFile) {
    const fs::path program = "/home/a/bin/riroridi";
    const std::vector<ProcessEntry> table{
        {10, "riroridi", program, 1000},                           // ours
        {11, "riroridi", program, 1001},                           // another user's client
        {12, "riroridi-viewer", "/usr/bin/riroridi-viewer", 1000}, // a name that contains ours
        {13, "riroridi", "/home/a/other/riroridi", 1000},          // another copy elsewhere
        {14, "riroridi-new", "/home/a/bin/riroridi-new", 1000},    // the new copy itself
        {15, "riroridi", program, 1000},                           // ours
    };
    // Only pids 10 and 15 qualify: 11 has another uid, 12 and 13 another executable path, and 14
    // is the pid passed as the caller's own; the table's order is kept.
    const auto found = TakeOver::matching(table, program, 1000, 14);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].pid, 10);
    EXPECT_EQ(found[1].pid, 15);
    // The text form is the name, the pid and the executable path in a fixed layout.
    EXPECT_EQ(found[0].text(), "riroridi - pid:10:: -exec:/home/a/bin/riroridi");
}

TEST(TakeOver, EndsTheCopiesReplacesTheFileAndStartsItWithDelay) {
    TempFolder dir;
    const fs::path program = dir.path() / "riroridi";
    const fs::path newCopy = dir.path() / "riroridi-new";
    writeFileAtomic(program, "old", 0755);
    writeFileAtomic(newCopy, "new program", 0755);

    // The fake process table: a pid is listed while its flag is true, so ending a process drops it
    // from later snapshots.
    std::map<int, bool> alive{{20, true}, {21, true}};
    int stubborn = 21; // ignores SIGTERM
    std::vector<std::pair<int, int>> signals;
    std::vector<std::vector<std::string>> launches;
    TakeOver::Platform p;
    p.uid = 1000;
    p.ownPid = 99;
    p.processes = [&] {
        std::vector<ProcessEntry> t;
        for (auto [pid, up] : alive)
            if (up) t.push_back({pid, "riroridi", program, 1000});
        // The new copy's own process, pid 99, is listed under the same user too; it must be left
        // running.
        t.push_back({99, "riroridi-new", newCopy, 1000});
        return t;
    };
    p.signal = [&](int pid, int sig) {
        signals.emplace_back(pid, sig);
        // SIGKILL ends any pid; SIGTERM ends every pid but the stubborn one, which forces the
        // escalation checked below.
        if (sig == SIGKILL || pid != stubborn) alive[pid] = false;
    };
    // operator[] adds a false entry for a pid that was never listed, so unknown pids read as
    // ended.
    p.running = [&](int pid) { return alive[pid]; };
    // Waiting does nothing, so the polling loops run without real delay.
    p.wait = [](int) {};
    p.launcher = [&](const fs::path& f, const std::vector<std::string>& a) {
        std::vector<std::string> call{f.string()};
        call.insert(call.end(), a.begin(), a.end());
        launches.push_back(call);
        return true;
    };
    // The arguments are the folder, the program's name in it, and the new copy.
    ASSERT_TRUE(TakeOver::selfUpdate(dir.path(), "riroridi", newCopy, p));
    EXPECT_FALSE(alive[20]);
    EXPECT_FALSE(alive[21]);
    // The first signal is the polite one to the first pid, and the last is the kill sent to pid 21
    // after SIGTERM left it alive.
    EXPECT_EQ(signals.front(), (std::pair<int, int>{20, SIGTERM}));
    EXPECT_EQ(signals.back(), (std::pair<int, int>{21, SIGKILL}));
    for (const auto& s : signals)
        EXPECT_NE(s.first, 99);
    EXPECT_EQ(readAll(program), "new program");
    // No temporary file with this suffix may remain beside the program after the swap.
    EXPECT_FALSE(fs::exists(program.string() + ".ztnew"));
    // Exactly one start: the replaced program at its old path, with the single argument -delay.
    EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{program.string(), "-delay"}}));
}

TEST(UpdateProgram, CommandLineAsTheClientWritesIt) {
    const auto args = update::updateProgramArguments("/home/a/bin/riroridi", "/home/a/t/riroridi", 321);
    std::string why;
    const auto parsed = update::parseUpdateProgramArgs(args, why);
    ASSERT_TRUE(parsed) << why;
    EXPECT_EQ(parsed->program, "/home/a/bin/riroridi");
    EXPECT_EQ(parsed->newProgram, "/home/a/t/riroridi");
    EXPECT_EQ(parsed->handle, 321);
    // The encoded program field is pinned byte for byte, so the client and the update program keep
    // agreeing on the wire form.
    EXPECT_EQ(args[1], "pgmhex=2F686F6D652F612F62696E2F7269726F72696469");
    // Each line differs from a valid one in a path field, a handle that is not a number, another
    // action or a missing version field; every one must be refused.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"action=UPDATE", "pgmhex=2E2E", "newpgmhex=2F", "handle=1", "version=2"},
          std::vector<std::string>{"action=UPDATE", "pgmhex=2F61", "newpgmhex=2F62", "handle=x", "version=2"},
          std::vector<std::string>{"action=RUN", "pgmhex=2F61", "newpgmhex=2F62", "handle=1", "version=2"},
          std::vector<std::string>{"action=UPDATE", "pgmhex=2F61", "newpgmhex=2F62", "handle=1"}})
        EXPECT_FALSE(update::parseUpdateProgramArgs(bad, why));
}

TEST(UpdateProgram, WaitsForTheClientChecksAgainAndReplaces) {
    TempFolder dir;
    TestPublisher publisher;
    TestPublisher stranger;
    const fs::path program = dir.path() / "riroridi";
    const fs::path copy = dir.path() / "copy";
    int polls = 0;
    std::vector<std::string> launched;
    std::vector<std::string> log;
    update::UpdateProgramPlatform p;
    // The client counts as running for the first two polls and as gone from the third on.
    p.running = [&](long long) { return ++polls < 3; };
    p.wait = [](int) {};
    p.launcher = [&](const fs::path& f, const std::vector<std::string>&) {
        launched.push_back(f.string());
        return true;
    };
    p.log = [&](const std::string& l) { log.push_back(l); };
    const auto args = update::updateProgramArguments(program, copy, 77);

    // Signed by a stranger: the program stays as it is.
    writeFileAtomic(program, "old", 0755);
    writeFileAtomic(copy, stranger.sign("#!/bin/sh\n"), 0755);
    // A copy signed with another key gives a non-zero result, leaves the program as it was and
    // starts nothing.
    EXPECT_NE(update::runUpdateProgram(args, publisher.publicKey, p), 0);
    EXPECT_EQ(readAll(program), "old");
    EXPECT_TRUE(launched.empty());
    ASSERT_FALSE(log.empty());
    // The last log line names the reason for the refusal.
    EXPECT_NE(log.back().find("another publisher"), std::string::npos);

    const std::string good = publisher.sign("#!/bin/sh\n");
    writeFileAtomic(copy, good, 0755);
    // Reset so that the second run again sees the client alive for two polls before it may replace
    // the file.
    polls = 0;
    EXPECT_EQ(update::runUpdateProgram(args, publisher.publicKey, p), 0);
    // The replacement waits until the client is reported gone.
    EXPECT_GE(polls, 3);
    EXPECT_EQ(readAll(program), good);
    // The copy is moved into place, not duplicated, and the replaced program is started once.
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(launched, std::vector<std::string>{program.string()});
}

} // namespace
} // namespace rr::test
