#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "admin/Administration.h"
#include "common/Files.h"
#include "common/Process.h"
#include "support/FeatureHarness.h"
#include "support/TempFolder.h"
#include "support/WireFrames.h"

namespace rr::admin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string frame(std::string_view commandText) {
    return test::serverFrame(99, commandText);
}

struct Launch {
    fs::path program;
    std::vector<std::string> args;
    fs::path log;
};

class AdministrationTest : public ::testing::Test {
protected:
    AdministrationTest() {
        context.threadList = &h.link;
        sources.token = [] { return std::string("TOKEN1234567"); };
        sources.lastReceive = [this] { return h.clock.now(); };
        sources.printers = [this] { return printers; };
        sources.printWorkers = [] {
            return std::vector<std::pair<std::string, std::string>>{{"(singlePrinter)", "singlePrinter"}};
        };
        sources.launch = [this](const fs::path& p, const std::vector<std::string>& a, const fs::path& l) {
            launches.push_back({p, a, l});
            return true;
        };
        sources.programFile = h.folders.programFolder / "riroridi";
        sources.baseFolder = h.folders.userFolder.parent_path();
        sources.restartArgs = {"--headless"};
        sources.documentsFolder = [this] { return (docs.path() / "Documents").string() + "/"; };
    }
    Administration& add() { return h.add(std::make_unique<Administration>(context, sources)); }

    // Collects ended commands until none runs (each runs a real shell).
    static bool waitForCommands(Administration& a) {
        for (int i = 0; i < 3000 && a.runningCommands() > 0; ++i) {
            a.collectCommands();
            if (a.runningCommands() > 0) std::this_thread::sleep_for(10ms);
        }
        return a.runningCommands() == 0;
    }

    test::FeatureHarness h;
    core::FeatureContext context = h.context();
    AdminSources sources;
    std::vector<std::string> printers;
    std::vector<Launch> launches;
    test::TempFolder docs;
};

TEST_F(AdministrationTest, ClientReportFollowsItsAcknowledgement) {
    auto& a = add();
    h.link.addThread("00004711 thread print (singlePrinter)");
    h.feed(frame("GETCLNINFOREQ0000042"));
    ASSERT_EQ(h.sender.sent.size(), 2u);
    EXPECT_EQ(h.sender.sent[0], "000OKGETCLNINF2");
    const std::string& r = h.sender.sent[1];
    EXPECT_EQ(r.rfind("RPTCLNINF2REQ0000042Autostart:|Yes|Autologin:|Yes|ProcessId:|" +
                          std::to_string(::getpid()) + "|Token:|TOKEN1234567|Client time:|",
                      0),
              0u)
        << r;
    std::size_t at = 0;
    for (const char* label : {"|LastReceive:|",
                              "|LastCheckUpdate:|",
                              "|Programpath:|",
                              "|Commonpath:|",
                              "|Temppath:|",
                              "|Operatingsystem:|",
                              "|Virus scanner:|(unknown or none)",
                              "|Bios:|",
                              "|Processor:|",
                              "|Processorcount:|",
                              "|Timezone:|",
                              "|Language:|",
                              "|PrintThreads:|1|      1:|(singlePrinter) (singlePrinter)",
                              "|InMsgQueue:|0",
                              "|Threads:|1|    00004711|thread print (singlePrinter)",
                              "|Heap status:|",
                              "|    TotalAddrSpace:|",
                              "|    TotalUncommitted:|",
                              "|    TotalCommitted:|",
                              "|    TotalAllocated:|",
                              "|    TotalFree:|",
                              "|    HeapErrorCode:|"}) {
        const auto found = r.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << " in " << r;
        at = found;
    }
    EXPECT_EQ(r.back(), '|');
    EXPECT_EQ(r.find('\\'), std::string::npos);
    // The stored values that say "N" report "No".
    h.settings.put(h.settings.sectionOf(SettingsStore::kRunningCount), "Autologin", "N");
    h.settings.put("general", "Autostart", "N");
    EXPECT_NE(a.clientInfoText("X").find("Autostart:|No|Autologin:|No|"), std::string::npos);
}

TEST_F(AdministrationTest, PrinterReport) {
    add();
    h.feed(frame("GETCLNPRT ID00000007"));
    printers = {"zebra", "lager a4"};
    h.feed(frame("GETCLNPRT ID00000008"));
    ASSERT_EQ(h.sender.sent.size(), 2u);
    EXPECT_EQ(h.sender.sent[0], "REPCLNPRT ID000000070000");
    EXPECT_EQ(h.sender.sent[1], "REPCLNPRT ID000000080002005zebra008lager a4");
}

TEST_F(AdministrationTest, PrinterListThatCannotBeReadIsReportedEmptyAndLogged) {
    sources.printers = []() -> std::vector<std::string> { throw std::runtime_error("no scheduler"); };
    add();
    h.feed(frame("GETCLNPRT ID00000009"));
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0], "REPCLNPRT ID000000090000");
    ASSERT_FALSE(h.host.logged.empty());
    EXPECT_NE(h.host.logged.back().find("no scheduler"), std::string::npos);
}

TEST_F(AdministrationTest, CommandOutputAndErrorsAreReportedAndLogged) {
    auto& a = add();
    h.feed(frame("COMMAND   L0001echo hello; echo err >&2; exit 3"));
    ASSERT_TRUE(waitForCommands(a));
    ASSERT_EQ(h.sender.sent.size(), 1u);
    const std::string& r = h.sender.sent[0];
    EXPECT_EQ(r.rfind("LOGSEND   L0001", 0), 0u);
    EXPECT_NE(r.find(" command: echo hello; echo err >&2; exit 3\\"), std::string::npos) << r;
    EXPECT_NE(r.find("\\hello\\"), std::string::npos) << r;
    EXPECT_NE(r.find("\\err\\"), std::string::npos) << r;
    EXPECT_NE(r.find("\\exit status 3\\"), std::string::npos) << r;
    EXPECT_NE(r.find(" ------------- Commandlog end -----------\\"), std::string::npos) << r;
    const std::string end = "------------- Commandlog end -----------";
    EXPECT_EQ(r.substr(r.size() - end.size()), end);
    // The command log file keeps the same, mode 0600.
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(h.folders.loggingFolder))
        if (e.path().filename().string().rfind("commandlog-", 0) == 0) logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = readFileBytes(logs[0]);
    EXPECT_NE(text.find("hello\n"), std::string::npos);
    EXPECT_NE(text.find("err\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(logs[0].c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Before and after: the command line with its log id, then its exit status.
    ASSERT_GE(h.host.logged.size(), 2u);
    EXPECT_NE(h.host.logged[0].find("command L0001 of the server runs"), std::string::npos);
    EXPECT_NE(h.host.logged[0].find("echo hello"), std::string::npos);
    EXPECT_NE(h.host.logged[1].find("exit status 3"), std::string::npos);
}

TEST_F(AdministrationTest, CommandThatDoesNotEndIsEndedAtItsBound) {
    h.settings.put("general", "remoteCommandSeconds", "1");
    auto& a = add();
    // The shell and what it started: the whole group ends.
    h.feed(frame("COMMAND   L0002echo started; sleep 1000 & sleep 1000"));
    ASSERT_TRUE(waitForCommands(a));
    ASSERT_EQ(h.sender.sent.size(), 1u);
    const std::string& r = h.sender.sent[0];
    EXPECT_NE(r.find("\\started\\"), std::string::npos) << r;
    EXPECT_NE(r.find("did not end in time: its process group was ended"), std::string::npos) << r;
    EXPECT_NE(h.host.logged.back().find("ended at its time bound"), std::string::npos);
}

TEST_F(AdministrationTest, RefusedCommandsRunNothingAndAreStillReported) {
    struct Case {
        const char* name;
        std::string setting;
        std::string command;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"switchedOff", "off", "COMMAND   L0003touch ", "remoteCommands=off"},
        {"nulByte", "", std::string("COMMAND   L0004touch ") + '\0' + " ", "NUL byte"},
    };
    for (const auto& c : cases) {
        h.sender.clear();
        h.settings.put("general", "remoteCommands", c.setting);
        Administration a(h.context(), sources);
        const fs::path marker = docs.path() / c.name;
        a.doCommand(c.command + marker.string());
        EXPECT_EQ(a.runningCommands(), 0u) << c.name;
        ASSERT_EQ(h.sender.sent.size(), 1u) << c.name;
        EXPECT_NE(h.sender.sent[0].find("command refused on this machine: "), std::string::npos);
        EXPECT_NE(h.sender.sent[0].find(c.why), std::string::npos) << h.sender.sent[0];
        EXPECT_FALSE(fs::exists(marker)) << c.name;
        EXPECT_NE(h.host.logged.back().find("refused"), std::string::npos) << c.name;
    }
}

TEST_F(AdministrationTest, RelocateForcedWritesTheScriptStartsItAndEnds) {
    add();
    h.feed(frame("RELOCATE  "));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, "/bin/sh");
    ASSERT_EQ(launches[0].args.size(), 1u);
    const fs::path script = launches[0].args[0];
    EXPECT_EQ(script, h.folders.tempFolder / "zaDuraviDurodi-relocate.sh");
    EXPECT_EQ(launches[0].log, h.folders.tempFolder / "zaDuraviDurodi-relocate-error.log");
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(readFileBytes(script).find(shellQuote((docs.path() / "Documents" / "riroridi").string())),
              std::string::npos);
    EXPECT_EQ(h.host.terminations, 1);
}

TEST_F(AdministrationTest, ConfiguredRelocationOnlyWhenTheProgramFolderIsNotWritable) {
    auto& a = add();
    a.relocateClient(false); // the harness's program folder is writable
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(h.host.terminations, 0);
    // A folder nobody can write into, whoever runs the test: one that is not there.
    core::Folders folders = h.folders;
    folders.programFolder = h.folders.programFolder / "gone";
    const core::FeatureContext unwritable{context.sender,   context.clock,     context.settings,
                                          folders,          context.values,    context.host,
                                          context.instance, context.threadList};
    Administration again(unwritable, sources);
    again.relocateClient(false);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(h.host.terminations, 1);
}

// The relocation script run for real: a stand-in program in a folder whose name holds a quote, a
// blank and a line feed is copied into such a documents folder and started there.
TEST(RelocationScript, CopiesAndStartsTheProgramWhateverItsPath) {
    test::TempFolder root;
    const fs::path odd = root.path() / "it's a\nfolder $(x)";
    fs::create_directories(odd);
    const fs::path marker = root.path() / "started";
    const fs::path program = odd / "riroridi";
    {
        std::ofstream(program) << "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$1\" > " + shellQuote(marker.string()) +
                                      "\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const std::string documents = (root.path() / "Docs \"x\"\n").string() + "/";
    const fs::path errorLog = root.path() / "relocate-error.log";
    const std::string text =
        Administration::relocationScript(program, documents, "riroridi", {"--print-to", "a b'c"}, errorLog);
    const fs::path script = root.path() / "relocate.sh";
    std::ofstream(script) << text;
    // The script's wait is a stand-in's: "sleep" of this PATH returns at once.
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "sleep") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "sleep", fs::perms::owner_all);
    const auto end = startWatchedProgram(
        "/usr/bin/env", {"PATH=" + bin.string() + ":/usr/bin:/bin", "/bin/sh", script.string()}, errorLog);
    ASSERT_TRUE(end);
    for (int i = 0; i < 1000 && readFileBytes(marker).empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(readFileBytes(marker), (root.path() / "Docs \"x\"\n" / "riroridi").string() + "|--print-to")
        << readFileBytes(errorLog);
}

} // namespace
} // namespace rr::admin
