// Remote administration of the headless print agent, end to end against the simulator: the client
// report, the printer list of the file printer, commands run and reported (one ended at its time
// bound while a print job goes through), hostile commands refused, commands switched off, a move to
// a second simulator, and a restart that brings a new process back connected.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "AdminPayloads.h"
#include "AgentProcess.h"
#include "ArchiveSim.h"
#include "support/AppTempHome.h"

namespace rr::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Default bound for every wait on the agent, long enough for a process start, a login and, later,
// a restart.
constexpr auto kAgentWait = 30s;

// Waits for the first frame the simulator received on connection id, at or after frame index from,
// whose text passes match; gives nullopt once wait runs out.
std::optional<sim::SimFrame> answer(const sim::ArchiveSim& server, int id, std::size_t from,
                                    const std::function<bool(const std::string&)>& match,
                                    std::chrono::milliseconds wait = kAgentWait) {
    return server.waitForFrame(
        [&](const sim::SimFrame& f) {
            return f.direction == sim::SimDirection::Received && f.connection == id && match(f.text);
        },
        wait, from);
}

// Finds one command's report by its text starting with "LOGSEND   " followed by logId, then parses
// it; a timeout gives nullopt before any parsing.
std::optional<sim::AdminPayloads::CommandReport> commandReport(const sim::ArchiveSim& server, int id,
                                                               std::size_t from, const std::string& logId,
                                                               std::chrono::milliseconds wait = kAgentWait) {
    const auto f = answer(
        server, id, from, [&](const std::string& t) { return t.rfind("LOGSEND   " + logId, 0) == 0; }, wait);
    if (!f) return std::nullopt;
    return sim::AdminPayloads::parseCommandReport(f->text);
}

// True only for a report line equal to line as a whole, such as "exit status 0".
bool hasLine(const sim::AdminPayloads::CommandReport& r, const std::string& line) {
    return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end();
}

// True when any report line holds part anywhere, so a message with more text after it still
// counts.
bool contains(const sim::AdminPayloads::CommandReport& r, const std::string& part) {
    return std::any_of(r.lines.begin(), r.lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Ends, when the test ends, every process that runs with this home: the agents the restart script
// started are no children of the test.
class EndAgentsOf {
public:
    // Keeps the exact environment entry to look for, e.g. "HOME=/tmp/x/home" for a home of
    // /tmp/x/home.
    explicit EndAgentsOf(fs::path home) : entry_("HOME=" + home.string()) {}
    ~EndAgentsOf() {
        std::error_code ec;
        // Errors in listing /proc go to ec, so a missing /proc ends the scan without an exception.
        for (const auto& p : fs::directory_iterator("/proc", ec)) {
            const std::string name = p.path().filename().string();
            // Only all-digit names under /proc are processes; names such as "self" are skipped.
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const int pid = std::atoi(name.c_str());
            // Never signals the test process itself.
            if (pid == ::getpid()) continue;
            const std::string env = AppTempHome::readFile(p.path() / "environ");
            std::size_t from = 0;
            while (from < env.size()) {
                const auto end = env.find('\0', from);
                // Entries are split at NUL bytes, so "A=1\0HOME=/h\0" gives "A=1" and "HOME=/h"; a
                // last entry without a NUL runs to the end of the text.
                const std::string item =
                    env.substr(from, end == std::string::npos ? std::string::npos : end - from);
                // Each matching process gets SIGTERM, whatever program it runs.
                if (item == entry_) ::kill(pid, SIGTERM);
                if (end == std::string::npos) break;
                from = end + 1;
            }
        }
    }

private:
    std::string entry_;
};

// Puts line directly under the "[general]" header, or appends a new [general] section when the
// file has none.
void addSetting(const fs::path& ini, const std::string& line) {
    std::string text = AppTempHome::readFile(ini);
    // "[general]\n" is 10 characters, so "[general]\nremoteCommandSeconds=3\n" becomes
    // "[general]\nremoteCommands=off\nremoteCommandSeconds=3\n".
    const auto at = text.find("[general]\n");
    if (at == std::string::npos)
        text += "\n[general]\n" + line + "\n";
    else
        text.insert(at + 10, line + "\n");
    // The file is rewritten whole, in binary mode so line ends stay "\n".
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
}

// One agent goes through all steps in order; each step sets mark to the current frame count so its
// waits only see frames that came after its own request.
TEST(AdminAgent, ReportsCommandsMoveAndRestart) {
#ifdef RR_TSAN
    // Skipped in ThreadSanitizer builds, for the reason its message gives.
    GTEST_SKIP() << "the program's Qt is not instrumented for ThreadSanitizer";
#endif
    AppTempHome tmp;
    const fs::path home = tmp.path() / "home";
    // The agent's settings directory under the test's home; riroridi.ini is written there.
    const fs::path base = home / ".Quorvix" / "doZadov";
    const fs::path printed = tmp.path() / "printed";
    fs::create_directories(base);
    // Each subdirectory of the print target, here "zebra" and "lager a4", is expected back as a
    // printer of the file printer.
    fs::create_directories(printed / "zebra");
    fs::create_directories(printed / "lager a4");
    const fs::path ini = base / "riroridi.ini";
    // remoteCommandSeconds=3 is the setting under which the never-ending command below is expected
    // to be ended.
    std::ofstream(ini) << "[general]\nremoteCommandSeconds=3\n";
    // The waits of the restart are a stand-in's: "sleep" of the agent's PATH returns at once.
    const fs::path bin = tmp.path() / "bin";
    fs::create_directories(bin);
    // A "sleep" script that exits at once; the next lines put its directory first in the agent's
    // PATH, so a sleep the restart runs finds this one.
    std::ofstream(bin / "sleep") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "sleep", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Falls back to "/usr/bin:/bin" when the test itself has no PATH.
    const std::string agentPath = bin.string() + ":" + (path ? path : "/usr/bin:/bin");

    sim::SimData data = sim::SimData::sample();
    sim::ArchiveSim server(data);
    server.start();
    // Built from the same data; it is used only as the target of the server move at the end.
    sim::ArchiveSim second(data);
    second.start();

    // Declared before agent, so destroyed after it: the agent's own stop runs first, then any
    // remaining process with this home, such as the restarted agent, gets SIGTERM.
    EndAgentsOf cleanup(home);
    // Logs in as DEMO with the default password "demo" given on standard input.
    AgentProcess agent(home,
                       {"--server", server.address(), "--print-to", printed.string(), "--login", "DEMO"},
                       {{"PATH", agentPath}});
    // Reads agent.log anew on each call, so a failure message shows the log as it stands at that
    // moment.
    const auto log = [&] { return AppTempHome::readFile(home / "agent.log"); };
    // Connection 1 is the agent's first connection; every request goes to it until the restart.
    ASSERT_TRUE(server.waitForConnections(1, kAgentWait)) << log();
    ASSERT_TRUE(server.waitForLogin(1, kAgentWait)) << log();

    // The client report: every label in order, no backslash, a final "|".
    std::size_t mark = server.frameCount();
    ASSERT_TRUE(server.sendCommand(1, sim::AdminPayloads::clientInfoRequest("INFO000001")));
    // The acknowledgement and the report are both searched from the same mark, so their order
    // relative to each other is not checked.
    ASSERT_TRUE(answer(server, 1, mark, [](const std::string& t) { return t == "000OKGETCLNINF2"; }))
        << log();
    const auto infoFrame =
        answer(server, 1, mark, [](const std::string& t) { return t.rfind("RPTCLNINF2", 0) == 0; });
    ASSERT_TRUE(infoFrame) << log();
    const auto info = sim::AdminPayloads::parseClientInfo(infoFrame->text);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->complete);
    EXPECT_EQ(info->requestId, "INFO000001");
    // The report frame must hold no backslash anywhere.
    EXPECT_EQ(infoFrame->text.find('\\'), std::string::npos);
    std::vector<std::string> labels;
    // Only fields whose label ends in ':' are compared, in the order they were received.
    for (const auto& [label, value] : info->fields)
        if (!label.empty() && label.back() == ':') labels.push_back(label);
    const std::vector<std::string> expected = {"Autostart:",
                                               "Autologin:",
                                               "ProcessId:",
                                               "Token:",
                                               "Client time:",
                                               "LastReceive:",
                                               "LastCheckUpdate:",
                                               "Programpath:",
                                               "Commonpath:",
                                               "Temppath:",
                                               "Operatingsystem:",
                                               "Virus scanner:",
                                               "Bios:",
                                               "Processor:",
                                               "Processorcount:",
                                               "Timezone:",
                                               "Language:",
                                               "PrintThreads:",
                                               "      1:",
                                               "InMsgQueue:",
                                               "Threads:",
                                               "Heap status:",
                                               "    TotalAddrSpace:",
                                               "    TotalUncommitted:",
                                               "    TotalCommitted:",
                                               "    TotalAllocated:",
                                               "    TotalFree:",
                                               "    HeapErrorCode:"};
    EXPECT_EQ(labels, expected) << infoFrame->text;
    EXPECT_EQ(info->value("Programpath:"), std::string(RR_PROGRAM));
    EXPECT_EQ(info->value("PrintThreads:"), "1");
    // Kept to show later that the restart brings up a different process.
    const std::string firstPid = info->value("ProcessId:").value_or("");

    // The printers of the file printer.
    mark = server.frameCount();
    ASSERT_TRUE(server.sendCommand(1, sim::AdminPayloads::printerListRequest("PRT0000001")));
    const auto prtFrame =
        answer(server, 1, mark, [](const std::string& t) { return t.rfind("REPCLNPRT ", 0) == 0; });
    ASSERT_TRUE(prtFrame) << log();
    auto printers = sim::AdminPayloads::parsePrinterReport(prtFrame->text);
    ASSERT_TRUE(printers) << prtFrame->text;
    // Directory order is not fixed, so the names are sorted before comparing.
    std::sort(printers->printers.begin(), printers->printers.end());
    EXPECT_EQ(printers->printers, (std::vector<std::string>{"lager a4", "zebra"}));

    // A command with output and errors.
    mark = server.frameCount();
    // Output on stderr is expected in the same report as output on stdout.
    ASSERT_TRUE(server.sendCommand(1, sim::AdminPayloads::command("L0001", "echo hello; echo err >&2")));
    const auto hello = commandReport(server, 1, mark, "L0001");
    ASSERT_TRUE(hello) << log();
    EXPECT_TRUE(hasLine(*hello, "hello"));
    EXPECT_TRUE(hasLine(*hello, "err"));
    EXPECT_TRUE(hasLine(*hello, "exit status 0"));

    // A command that never ends is ended at its bound; a label job meanwhile is printed at once.
    mark = server.frameCount();
    // "exec" makes tail the shell process itself, which never ends on its own.
    ASSERT_TRUE(server.sendCommand(1, sim::AdminPayloads::command("L0002", "exec tail -f /dev/null")));
    sim::SimPrintJob label;
    label.name = "label";
    label.kind = sim::SimPrintJob::Kind::Label;
    label.label = sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 7301, "zebra", 1, "", "", "", "^XA^XZ"};
    // Pushed right after the command, while the command still runs.
    ASSERT_TRUE(server.pushPrintJob(1, label));
    const auto printedOk =
        answer(server, 1, mark, [](const std::string& t) { return t == "PRTPCLOK  20000007301"; });
    ASSERT_TRUE(printedOk) << log();
    const auto bounded = commandReport(server, 1, mark, "L0002");
    ASSERT_TRUE(bounded) << log();
    EXPECT_TRUE(contains(*bounded, "did not end in time"));
    // The print answer must come before the first LOGSEND after mark, so the label did not wait
    // for the command to end; a short wait suffices because that report was already found above.
    EXPECT_LT(printedOk->index, server.waitForReceived("LOGSEND", 1s, 1, mark)->index);

    // Hostile input: refused or ignored with a log line, and the agent goes on answering.
    mark = server.frameCount();
    // The NUL byte stays inside the std::string and so inside the command text.
    ASSERT_TRUE(
        server.sendCommand(1, sim::AdminPayloads::command("L0003", std::string("echo a") + '\0' + "b")));
    const auto nul = commandReport(server, 1, mark, "L0003");
    ASSERT_TRUE(nul) << log();
    EXPECT_TRUE(contains(*nul, "command refused on this machine"));
    // Two unreadable CHNGSERV requests; the agent is expected to log them, as checked below, and
    // stay on its connection.
    ASSERT_TRUE(server.sendCommand(1, "CHNGSERV  9x9x9127.0.0.1"));
    ASSERT_TRUE(server.sendCommand(1, "CHNGSERV  99999127.0.0.1"));
    ASSERT_TRUE(server.sendCommand(1, "GETCLNINFO"));
    ASSERT_TRUE(server.sendCommand(1, "GETCLNPRT 1"));
    // A COMMAND with nothing after its name; its report is found under a log id of five spaces and
    // still ends with exit status 0.
    ASSERT_TRUE(server.sendCommand(1, "COMMAND   "));
    const auto shortCommand = commandReport(server, 1, mark, "     ");
    ASSERT_TRUE(shortCommand) << log();
    EXPECT_TRUE(hasLine(*shortCommand, "exit status 0"));
    // The answer to "GETCLNPRT 1"; either order of the two printers is accepted.
    EXPECT_TRUE(answer(server, 1, mark, [](const std::string& t) {
        return t == "REPCLNPRT 1         0002008lager a4005zebra" ||
               t == "REPCLNPRT 1         0002005zebra008lager a4";
    }));
    // Shows that neither CHNGSERV moved the agent and that no request broke the connection.
    EXPECT_EQ(server.connections().size(), 1u); // still on its first connection

    // Commands switched off by the operator: refused, and the server is told.
    addSetting(ini, "remoteCommands=off");
    const fs::path marker = tmp.path() / "ran";
    mark = server.frameCount();
    ASSERT_TRUE(
        server.sendCommand(1, sim::AdminPayloads::command("L0004", "touch '" + marker.string() + "'")));
    const auto off = commandReport(server, 1, mark, "L0004");
    ASSERT_TRUE(off) << log();
    EXPECT_TRUE(contains(*off, "command refused on this machine: remoteCommands=off"));
    // The marker file would exist had the command run.
    EXPECT_FALSE(fs::exists(marker));
    const std::string agentLog = log();
    // The log is read only now, so lines from the hostile step are all in it.
    EXPECT_NE(agentLog.find("command L0003 of the server refused"), std::string::npos) << agentLog;
    EXPECT_NE(agentLog.find("CHNGSERV: unreadable server"), std::string::npos) << agentLog;

    // A restart: this process ends, the restart script starts a new one that connects again and
    // logs in with the stored token.
    mark = server.frameCount();
    // WRITELOGX is the first frame awaited after the restart request, and its text must name the
    // restart.
    ASSERT_TRUE(server.sendCommand(1, sim::AdminPayloads::restart()));
    const auto restartLine = server.waitForReceived("WRITELOGX", kAgentWait, 1, mark);
    ASSERT_TRUE(restartLine) << log();
    EXPECT_NE(restartLine->text.find("restart client ("), std::string::npos);
    EXPECT_TRUE(server.waitForClosed(1, kAgentWait));
    ASSERT_TRUE(server.waitForConnections(2, kAgentWait)) << log();
    // The newest connection belongs to the restarted agent.
    const int again = server.connections().back().id;
    ASSERT_TRUE(server.waitForLogin(again, kAgentWait)) << log();
    mark = server.frameCount();
    ASSERT_TRUE(server.sendCommand(again, sim::AdminPayloads::clientInfoRequest("INFO000002")));
    const auto infoAgain =
        answer(server, again, mark, [](const std::string& t) { return t.rfind("RPTCLNINF2", 0) == 0; });
    ASSERT_TRUE(infoAgain);
    // Only ProcessId is taken from this second report.
    const std::string newPid =
        sim::AdminPayloads::parseClientInfo(infoAgain->text)->value("ProcessId:").value_or("");
    EXPECT_NE(newPid, firstPid);
    // atoi gives 0 for a missing or unreadable id, which the next check rejects.
    const int pid = std::atoi(newPid.c_str());
    ASSERT_GT(pid, 1);

    // A move to the second simulator, its address with the IPv4-mapped prefix.
    ASSERT_TRUE(
        server.sendCommand(again, sim::AdminPayloads::changeServer(second.port(), "::ffff:127.0.0.1")));
    EXPECT_TRUE(second.waitForConnections(1, kAgentWait));
    // The move gave the second simulator's port and the IPv4-mapped IPv6 form of the loopback
    // address; INITC on that simulator's connection 1 shows the agent began its session there.
    EXPECT_TRUE(second.waitForReceived("INITC", kAgentWait, 1));
    // The restarted agent is no child of this test: ended by its process id, as a service would be.
    ::kill(pid, SIGTERM);
    // The closing of that connection shows the signal ended the agent; AgentProcess holds only the
    // first process id, so the restarted one is ended by pid here.
    EXPECT_TRUE(second.waitForClosed(1, kAgentWait));
}

} // namespace
} // namespace rr::test
