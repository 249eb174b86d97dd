#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "IntegrationFixture.h"
#include "common/Files.h"
#include "common/Process.h"

namespace rr::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a restart starts really starts the program again: the launch the client asked for, run as it
// stands against a stand-in program file, ends in the program started with the switches it ran with.
TEST_F(IntegrationTest, RestartScriptStartsTheProgramAgain) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    ASSERT_TRUE(sim->sendCommand(lastConnection(*sim), "RESTARTCLN"));
    ASSERT_TRUE(client->pumpUntil([&] { return !client->quits.empty(); }));
    ASSERT_EQ(client->launches.size(), 1u);

    const auto& paths = client->core().paths();
    const fs::path marker = client->home() / "started-again";
    {
        std::ofstream(paths.programFile, std::ios::trunc)
            << "#!/bin/sh\nprintf '%s ' \"$0\" \"$@\" > " + shellQuote(marker.string()) + "\n";
    }
    fs::permissions(paths.programFile, fs::perms::owner_all);
    // The waits are a stand-in's: "sleep" of this PATH returns at once.
    const fs::path bin = client->home() / "stand-in-bin";
    fs::create_directories(bin);
    std::ofstream(bin / "sleep") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "sleep", fs::perms::owner_all);
    std::vector<std::string> args{"PATH=" + bin.string() + ":/usr/bin:/bin"};
    args.insert(args.end(), client->launches[0].begin(), client->launches[0].end());
    ASSERT_TRUE(startWatchedProgram("/usr/bin/env", args, paths.restartErrorLog));
    for (int i = 0; i < 1000 && readFileBytes(marker).empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(readFileBytes(marker),
              fs::absolute(paths.programFile).string() + " --server " + sim->address() + " ")
        << readFileBytes(paths.restartErrorLog);
}

} // namespace
} // namespace rr::test
