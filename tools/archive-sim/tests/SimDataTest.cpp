// The data folder, the Windows-1252 conversion of its texts, and the program's command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "SimCommandLine.h"
#include "SimData.h"
#include "SimFixture.h"
#include "WireText.h"
#include "net/Cipher.h"

namespace rr::sim::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own empty folder under the temp directory, named with the process id and
// removed in TearDown.
class SimDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("archive-sim-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps "\r\n" line ends exactly as written, so the loader has to cope with
        // them.
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(SimDataFolder, UnusableLinesAreSkippedAndNamed) {
    // Only 001 and 002 remain. "01" is skipped for its length and the second 001 as a duplicate,
    // while the over-long name is kept and only reported.
    write("companies.tsv", "company\tname\r\n001\tGood AS\r\n01\tShort number\r\n001\tTwice\r\n"
                           "002\tA company name that is much longer than thirty\r\n");
    // "boss" is stored upper-cased as BOSS, so the next line is the duplicate. GHOST, the
    // 18-character id and NOPASS are skipped, which leaves two users.
    write("users.tsv", "master\tuser\tpassword\tcompany\n" // columns found by name
                       "Y\tboss\tpw\t001\n"                // upper-cased id
                       "N\tBOSS\tother\t001\n"             // listed twice
                       "N\tGHOST\tpw\t009\n"               // unknown company
                       "N\tTOO-LONG-USER-ID-X\tpw\t001\n"  // 18 characters
                       "N\tNOPASS\t\t001\n"                //
                       "\n"                                // empty lines are passed over
                       "\tLONGNAME\tpw\t002\n");           // no master column value: not master
    // Only the config row and textDate survive. The single value "soon" is not a number, "build"
    // is no known server value and "other" is no kind.
    write("values.tsv", "kind\tname\tvalue\nconfig\treportSearchMaxDays\t30\nsingle\tALIVETIME\tsoon\n"
                        "server\ttextDate\t2023-01-01\nserver\tbuild\t12345\nother\tx\t1\n");
    std::vector<std::string> problems;
    const SimData d = SimData::load(dir, problems);

    ASSERT_EQ(d.users.size(), 2u);
    EXPECT_EQ(d.users[0].id, "BOSS");
    EXPECT_TRUE(d.users[0].master);
    // findUser answers "longname" with the user stored as LONGNAME, and the empty master column
    // reads as not master.
    EXPECT_EQ(d.findUser("longname")->company, "002");
    EXPECT_FALSE(d.findUser("LONGNAME")->master);
    EXPECT_EQ(d.companies.size(), 2u);
    ASSERT_EQ(d.config.size(), 1u);
    EXPECT_EQ(d.config[0].number, 30);
    EXPECT_TRUE(d.singles.empty());
    EXPECT_EQ(d.textDate, "2023-01-01");

    const std::vector<std::string> expected = {
        "companies.tsv line 3: company number \"01\" is not 3 characters; skipped",
        "companies.tsv line 4: company 001 is listed twice; second entry skipped",
        "companies.tsv line 5: company name longer than 30 characters; the reply shows its first 30",
        "users.tsv line 3: user BOSS is listed twice; second entry skipped",
        "users.tsv line 4: user GHOST names unknown company \"009\"; skipped",
        "users.tsv line 5: user id must be 1-16 characters without blanks; skipped",
        "users.tsv line 6: password of user NOPASS must be 1-64 characters; skipped",
        "values.tsv line 3: single value needs a name of 1-10 characters and a number; skipped",
        "values.tsv line 5: unknown or malformed server value \"build\"; skipped",
        "values.tsv line 6: kind must be config, single or server; skipped",
    };
    EXPECT_EQ(problems, expected);
}

TEST_F(SimDataFolder, MissingFolderOrUserFileIsAnError) {
    std::vector<std::string> problems;
    // A folder that does not exist throws, and so does the fresh empty folder, which has no
    // users.tsv.
    EXPECT_THROW(SimData::load(dir / "nowhere", problems), std::runtime_error);
    EXPECT_THROW(SimData::load(dir, problems), std::runtime_error);
}

// The demo data must load without a single problem and include a master user and a user whose id
// starts with "#REP".
TEST(SimDemoData, LoadsCleanlyAndTheDemoLoginWorks) {
    std::vector<std::string> problems;
    SimData d = SimData::load(RR_SIM_DEMO_DATA, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_NE(d.findUser("DEMO"), nullptr);
    EXPECT_EQ(d.findUser("DEMO")->company, "001");
    EXPECT_GE(d.companies.size(), 3u);
    EXPECT_TRUE(std::any_of(d.users.begin(), d.users.end(), [](const SimUser& u) { return u.master; }));
    EXPECT_TRUE(std::any_of(d.users.begin(), d.users.end(),
                            [](const SimUser& u) { return u.id.rfind("#REP", 0) == 0; }));
    EXPECT_TRUE(fs::is_directory(d.folder / "folders"));

    ArchiveSim sim(std::move(d));
    sim.start();
    RawClient c(sim.port());
    c.handshake();
    c.send(loginRequest("DEMO", "demo"));
    const auto r = c.frame();
    EXPECT_EQ(r.code(), "000");
    // The DEMO login answer carries the user's company, 001, in its three characters at offset 39.
    EXPECT_EQ(at(r.text(), 39, 3), "001");
}

TEST(SimWireText, Utf8ToWindows1252) {
    const struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"Plain ASCII", "Plain ASCII"},
        {"Økonomi Ærlig Åsen", "\xD8konomi \xC6rlig \xC5sen"},
        {"Müller Straße", "M\xFCller Stra\xDF"
                          "e"},
        {"5 €", "5 \x80"}, // from the 0x80-0x9F block
        {"„quoted“ – ok", "\x84quoted\x93 \x96 ok"},
        {"日本", "??"},                     // not in Windows-1252
        {"bad \xC3 byte", "bad \xC3 byte"}, // broken UTF-8 is kept byte by byte
    };
    for (const auto& k : cases)
        EXPECT_EQ(utf8ToCp1252(k.utf8), k.cp1252) << k.utf8;
}

TEST(SimCommandLineTest, OptionsAndMistakes) {
    // The program name is put in front as argv[0], as a real command line has it.
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "archive-sim");
        return SimCommandLine::parse(static_cast<int>(args.size()), args.data());
    };
    // Options take their value either as the next argument or after '='.
    const auto all = parse({"--data", "d", "--port=7010", "--listen", "::1", "--key-mask", "mask",
                            "--verbose", "--no-greeting", "--getalive", "30", "--key-length", "8"});
    EXPECT_TRUE(all.error.empty()) << all.error;
    EXPECT_EQ(all.data, "d");
    EXPECT_EQ(all.options.port, 7010);
    EXPECT_EQ(all.options.listenAddress, "::1");
    EXPECT_EQ(all.options.keyMask, "mask");
    EXPECT_TRUE(all.options.verbose);
    EXPECT_TRUE(all.options.greeting.empty());
    EXPECT_EQ(all.options.getAliveInterval, std::chrono::seconds(30));
    EXPECT_EQ(all.options.keyLength, 8u);

    const auto tls = parse({"--tls-cert", "c.pem", "--tls-key=k.pem"});
    EXPECT_TRUE(tls.error.empty()) << tls.error;
    EXPECT_EQ(tls.options.tlsCertFile, "c.pem");
    EXPECT_EQ(tls.options.tlsKeyFile, "k.pem");
    EXPECT_EQ(parse({"--tls-make-cert", "dir"}).tlsMakeCert, "dir");
    // A certificate needs its key and a key needs its certificate, and making a certificate cannot
    // be combined with giving one.
    EXPECT_FALSE(parse({"--tls-cert", "c.pem"}).error.empty());
    EXPECT_FALSE(parse({"--tls-key", "k.pem"}).error.empty());
    EXPECT_FALSE(parse({"--tls-make-cert", "d", "--tls-cert", "c.pem", "--tls-key", "k.pem"}).error.empty());

    const auto defaults = parse({});
    EXPECT_EQ(defaults.options.port, 0);
    EXPECT_EQ(defaults.options.listenAddress, "127.0.0.1");
    EXPECT_EQ(defaults.options.keyMask, net::kDefaultKeyMask);
    EXPECT_TRUE(parse({"--help"}).help);

    // Refused: a port above 65535, a negative or missing port, an empty mask, a key length of 0,
    // an unknown option and a value on a plain flag.
    for (const auto& bad : std::vector<std::vector<const char*>>{{"--port", "70000"},
                                                                 {"--port", "-1"},
                                                                 {"--port"},
                                                                 {"--key-mask", ""},
                                                                 {"--key-length", "0"},
                                                                 {"--frobnicate"},
                                                                 {"--verbose=yes"}}) {
        EXPECT_FALSE(parse(bad).error.empty()) << bad[0];
    }
}

TEST(SimListen, Ipv6LoopbackAndABusyPort) {
    SimOptions o;
    o.listenAddress = "::1";
    ArchiveSim v6(testData(), o);
    // start throws runtime_error when it cannot listen, so a host without IPv6 loopback skips the
    // test instead of failing it.
    try {
        v6.start();
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    // An IPv6 address is shown in brackets before the port.
    EXPECT_EQ(v6.address(), "[::1]:" + std::to_string(v6.port()));

    ArchiveSim first(testData());
    first.start();
    SimOptions same;
    same.port = first.port();
    // A second server asked for the port the first already holds must fail to start.
    ArchiveSim second(testData(), same);
    EXPECT_THROW(second.start(), std::runtime_error);
}

} // namespace
} // namespace rr::sim::test
