/*
 * Checks how CommandLine::parse and CommandLine::parseServer read the program's arguments. The
 * first argument may be one of the original single-dash or slash switches, a bare "delay", or a
 * hidden user id. Double-dash switches can come before it, and any later original switch is
 * counted as unknown. The tests also check the server address rules, errors for missing or bad
 * switch values, and which switches ownSwitches hands on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

using rr::app::CommandLine;
using rr::app::CommandLineOptions;
using rr::app::ServerAddress;

// Each row gives the arguments and the expected flags, hidden user id and number of unknown
// arguments. An original switch may start with "-" or "/". "delay" counts with or without the
// dash, and "$$REPUSER" is taken as the hidden user id rather than as a switch.
TEST(CommandLine, OriginalSwitchesCountAsFirstArgument) {
    const struct {
        std::vector<std::string> args;
        bool version, prod, newprod, testnew, delay, headless;
        const char* hidden;
        std::size_t unknown;
    } cases[] = {
        {{"-v"}, true, false, false, false, false, false, "", 0},
        {{"/v"}, true, false, false, false, false, false, "", 0},
        {{"-prod"}, false, true, false, false, false, false, "", 0},
        {{"-newprod"}, false, false, true, false, false, false, "", 0},
        {{"-testnew"}, false, false, false, true, false, false, "", 0},
        {{"delay"}, false, false, false, false, true, false, "", 0},
        {{"-delay"}, false, false, false, false, true, false, "", 0},
        {{"$$REPUSER"}, false, false, false, false, false, false, "$$REPUSER", 0},
        // Our own switches may stand before the first argument.
        {{"--headless", "-prod"}, false, true, false, false, false, true, "", 0},
        // Only the first counts; a later original switch is reported.
        {{"-prod", "-v"}, false, true, false, false, false, false, "", 1},
        {{"-x", "--bogus"}, false, false, false, false, false, false, "", 2},
        {{}, false, false, false, false, false, false, "", 0},
    };
    // No row may produce errors, because unknown arguments are reported in their own list, not as
    // errors.
    for (const auto& c : cases) {
        const CommandLineOptions o = CommandLine::parse(c.args);
        const std::string what = c.args.empty() ? "<none>" : c.args.front();
        EXPECT_EQ(o.showVersion, c.version) << what;
        EXPECT_EQ(o.prod, c.prod) << what;
        EXPECT_EQ(o.newprod, c.newprod) << what;
        EXPECT_EQ(o.testnew, c.testnew) << what;
        EXPECT_EQ(o.delay, c.delay) << what;
        EXPECT_EQ(o.headless, c.headless) << what;
        EXPECT_EQ(o.hiddenUserId, c.hidden) << what;
        EXPECT_EQ(o.unknown.size(), c.unknown) << what;
        EXPECT_TRUE(o.errors.empty()) << what;
    }
}

// An address is host:port with a port from 1 to 65535 made only of digits. The host must be
// non-empty and contain no space. An IPv6 host must be in brackets directly followed by ":port",
// so "[::1]12810" fails.
TEST(CommandLine, ServerSwitch) {
    const struct {
        const char* text;
        std::optional<ServerAddress> want;
    } cases[] = {
        {"127.0.0.1:12810", ServerAddress{"127.0.0.1", 12810}},
        {"localhost:1", ServerAddress{"localhost", 1}},
        {"[::1]:65535", ServerAddress{"::1", 65535}},
        {"::1:12810", std::nullopt}, // IPv6 needs brackets
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12a", std::nullopt},
        {"host:", std::nullopt},
        {":12810", std::nullopt},
        {"host", std::nullopt},
        {"ho st:1", std::nullopt},
        {"[::1]12810", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLine::parseServer(c.text), c.want) << c.text;

    // ownSwitches comes out in a fixed order: "--headless" before "--server", even though the
    // server was given first here.
    auto o = CommandLine::parse({"--server", "[::1]:12810", "--headless"});
    ASSERT_TRUE(o.server);
    EXPECT_EQ(o.server->host, "::1");
    EXPECT_EQ(o.ownSwitches(), (std::vector<std::string>{"--headless", "--server", "[::1]:12810"}));

    // The value may also follow an "=" in the same argument.
    o = CommandLine::parse({"--server=127.0.0.1:5"});
    ASSERT_TRUE(o.server);
    EXPECT_EQ(o.server->port, 5);

    // A missing value and an unparsable address each give exactly one error.
    EXPECT_EQ(CommandLine::parse({"--server"}).errors.size(), 1u);
    EXPECT_EQ(CommandLine::parse({"--server", "nope"}).errors.size(), 1u);
}

namespace rr::app {
namespace {

// A path given to --print-to is kept as given, and --login's user is read alongside the original
// "-prod".
TEST(CommandLine, PrintToAndOneTimeLogin) {
    auto o = CommandLine::parse({"--headless", "--print-to", "/tmp/out", "--login", "DEMO", "-prod"});
    EXPECT_EQ(o.printTo, std::filesystem::path("/tmp/out"));
    EXPECT_EQ(o.loginUser, "DEMO");
    EXPECT_TRUE(o.prod);
    EXPECT_TRUE(o.errors.empty());
    // The restarted program prints where this one did, without logging in again.
    EXPECT_EQ(o.ownSwitches(), (std::vector<std::string>{"--headless", "--print-to", "/tmp/out"}));
    // A trailing --print-to or --login without its value gives one error each.
    EXPECT_EQ(CommandLine::parse({"--print-to"}).errors.size(), 1u);
    EXPECT_EQ(CommandLine::parse({"--login"}).errors.size(), 1u);
}

} // namespace
} // namespace rr::app
