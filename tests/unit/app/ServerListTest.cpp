/*
 * Checks how the numbered server entries are filled from the command line, the build kind and the
 * built-in addresses, and which entry a start picks. setHostAndPort fills hosts in a repeating
 * pattern and ports in a cycle of 15. indexFor turns a time into an entry number from 1 to 30, and
 * a --server switch overrides every entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/IniSettings.h"
#include "app/ServerList.h"
#include "support/AppTempHome.h"

using namespace rr::app;

namespace {

// One-letter host names, so the sequence of hosts reads as a string.
const BuiltInServers kServers{"A", "B", "C", "T"};
const rr::DateTime kNow{2024, 3, 1, 12, 0, 0, 7};

// Joins the hosts of entries 1 to count; entry numbers start at 1.
std::string hosts(const ServerList& l, int count) {
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += l.entry(i).host;
    return s;
}

} // namespace

TEST(ServerList, HostCyclesByBuildAndFirstArgument) {
    const struct {
        bool testBuild;
        std::vector<std::string> args;
        const char* first9;
        bool testMode;
        const char* caption;
    } cases[] = {
        {false, {}, "ABAABAABA", false, ""},
        {true, {}, "TTTTTTTTT", true, ""},
        {true, {"-prod"}, "ABAABAABA", false, " *** prod ***"},
        {true, {"-newprod"}, "ABCABCABC", false, " *** prod ***"},
        {false, {"-newprod"}, "ABCABCABC", false, " *** prod ***"},
        {false, {"-prod"}, "ABAABAABA", false, " *** prod ***"},
    };
    for (const auto& c : cases) {
        ServerList l;
        l.setHostAndPort(CommandLine::parse(c.args), c.testBuild, kServers, kNow);
        const std::string what = (c.testBuild ? "TEST " : "") + (c.args.empty() ? std::string() : c.args[0]);
        EXPECT_EQ(hosts(l, 9), c.first9) << what;
        // Entry 30 follows the same three-step pattern: (30 - 1) % 3 is 2, the third letter.
        EXPECT_EQ(l.entry(30).host, std::string(1, c.first9[(30 - 1) % 3])) << what;
        EXPECT_EQ(l.testMode(), c.testMode) << what;
        EXPECT_EQ(l.captionSuffix(), c.caption) << what;
    }
}

TEST(ServerList, PortsRepeatTheCycleOf15) {
    ServerList l;
    l.setHostAndPort(CommandLine::parse({"-newprod"}), false, kServers, kNow);
    const int want[15] = {12810, 12810, 12810, 12816, 12816, 12816, 12817, 12817,
                          12817, 12818, 12818, 12818, 12819, 12819, 12819};
    // Each port holds for three entries and entry i uses want[(i - 1) % 15], so entry 16 is back
    // at 12810.
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(l.entry(i).port, want[(i - 1) % 15]) << i;
    EXPECT_EQ(l.entry(16).port, 12810);
    EXPECT_EQ(l.entry(16).host, "A");
}

TEST(ServerList, IndexSpreadsByMillisecondsSince1899) {
    // 1899-12-30 00:00:00.000 is 0 ms: entry 1; 29 ms later: entry 30; 30 ms: entry 1 again.
    EXPECT_EQ(ServerList::indexFor({1899, 12, 30, 0, 0, 0, 0}), 1);
    EXPECT_EQ(ServerList::indexFor({1899, 12, 30, 0, 0, 0, 29}), 30);
    EXPECT_EQ(ServerList::indexFor({1899, 12, 30, 0, 0, 0, 30}), 1);
    ServerList l;
    l.setHostAndPort({}, false, kServers, kNow);
    // kNow lies far from the epoch, so the expected number is its millisecond count modulo 30,
    // plus 1.
    EXPECT_EQ(l.serverIndex(), static_cast<int>(rr::millisSince1899(kNow) % 30) + 1);
    // An index past 30 wraps: 31 becomes 1.
    l.setServerIndex(31);
    EXPECT_EQ(l.serverIndex(), 1);
}

TEST(ServerList, ServerSwitchFillsEveryEntry) {
    ServerList l;
    // --server wins over -newprod and over the test build: every entry gets the given host and
    // port.
    l.setHostAndPort(CommandLine::parse({"-newprod", "--server", "127.0.0.1:4000"}), true, kServers, kNow);
    for (const auto& e : l.entries())
        EXPECT_EQ(e, (ServerEntry{"127.0.0.1", 4000}));
}

TEST(ServerList, BuiltInAddressesComeFromSettingsWhenSet) {
    rr::test::AppTempHome home;
    const auto file =
        rr::test::AppTempHome::writeFile(home.path() / "s.ini", "[general]\nserverA=10.1.1.1\n"
                                                                "serverB=\nserverT= test.example \n");
    // The second argument yields the running count given to the settings object, here always 1.
    IniSettings settings(file, [] { return 1; });
    const BuiltInServers s = BuiltInServers::fromSettings(settings);
    EXPECT_EQ(s.a, "10.1.1.1");
    // An empty value falls back to the built-in default, and blanks around a value are cut.
    EXPECT_EQ(s.b, BuiltInServers{}.b);
    EXPECT_EQ(s.t, "test.example");
}
