// The print agent as a systemd service, end to end: "riroridi --headless" under a stand-in notify
// socket says READY and feeds the watchdog, maps the server's UNC printer name to its queue by the
// settings section [printers], and keeps its state for "riroridi --status".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "AgentProcess.h"
#include "ArchiveSim.h"
#include "support/AppTempHome.h"
#include "support/NotifySocket.h"
#include "unit/localprint/PdfProbe.h"

namespace rr::test {
namespace {

using namespace std::chrono_literals;

TEST(AgentService, ReadyWatchdogPrinterMapAndStatus) {
#ifdef RR_TSAN
    GTEST_SKIP() << "the program's Qt is not instrumented for ThreadSanitizer";
#endif
    AppTempHome tmp;
    const auto home = tmp.path() / "home";
    const auto base = home / ".Quorvix" / "doZadov";
    std::filesystem::create_directories(base);
    // In C++ source "\\\\" is two backslashes, so the key reads \\PRTSRV01\Lager-Etikett and maps
    // to the queue zebra.
    std::ofstream(base / "riroridi.ini") << "[printers]\n\\\\PRTSRV01\\Lager-Etikett=zebra\n";

    sim::SimData data = sim::SimData::sample();
    sim::SimPrintJob label;
    label.name = "label";
    label.kind = sim::SimPrintJob::Kind::Label;
    // The job names the printer in other letter case, \\PRTSRV01\lager-etikett; the log check at
    // the end still expects it on queue zebra.
    label.label = sim::SimLabelJob{sim::SimLabelJob::Variant::Normal,
                                   7101,
                                   "\\\\PRTSRV01\\lager-etikett",
                                   1,
                                   "",
                                   "",
                                   "",
                                   "^XA^FDmapped^FS^XZ"};
    data.printJobs = {label};
    sim::SimOptions options;
    // The simulator sends this job to the agent by itself, with no request from the test.
    options.pushPrintJobs = true;
    sim::ArchiveSim server(std::move(data), options);
    server.start();

    NotifySocket manager(tmp.path() / "notify");
    // WATCHDOG_USEC of 2000000 is a 2 s watchdog; the two empty values remove WATCHDOG_PID and
    // JOURNAL_STREAM from the agent's environment.
    AgentProcess agent(
        home,
        {"--server", server.address(), "--print-to", (tmp.path() / "printed").string(), "--login", "DEMO"},
        {{"NOTIFY_SOCKET", (tmp.path() / "notify").string()},
         {"WATCHDOG_USEC", "2000000"},
         {"WATCHDOG_PID", ""},
         {"JOURNAL_STREAM", ""}});
    // The waits run one after another, up to 30 s for READY and then up to 10 s for a watchdog
    // message; results are checked only after the agent stops, so failures can show its log.
    const bool ready = manager.waitFor("READY=1", 30s);
    const bool fed = manager.waitFor("WATCHDOG=1", 10s);
    const auto ok = server.waitForFrame(
        [](const sim::SimFrame& f) {
            return f.direction == sim::SimDirection::Received && f.text == "PRTPCLOK  20000007101";
        },
        30s);
    // The state file is written once a second.
    std::string status;
    // Runs "riroridi --status" under the agent's home up to 100 times, 50 ms apart, until it
    // reports one printed job.
    for (int i = 0; i < 100 && status.find("jobs printed: 1") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        status = pdfcheck::run("HOME=" + home.string() + " " + RR_PROGRAM + " --status");
    }
    // Stopped before the log is read, so the log holds everything the agent wrote.
    agent.stop();
    const std::string log = AppTempHome::readFile(home / "agent.log");
    EXPECT_TRUE(ready) << manager.received() << log;
    EXPECT_TRUE(fed) << manager.received();
    EXPECT_NE(manager.received().find("STATUS="), std::string::npos);
    EXPECT_TRUE(ok.has_value()) << log;
    int labels = 0;
    // A missing zebra directory leaves the count at zero instead of throwing.
    std::error_code ec;
    // Counts .prn files whose content is the job's data with "^XZ" before and after it; exactly
    // one must exist.
    for (const auto& f : std::filesystem::directory_iterator(tmp.path() / "printed" / "zebra", ec))
        labels +=
            f.path().extension() == ".prn" && AppTempHome::readFile(f.path()) == "^XZ^XA^FDmapped^FS^XZ^XZ";
    EXPECT_EQ(labels, 1) << log;
    EXPECT_NE(status.find("user: DEMO\n"), std::string::npos) << status;
    EXPECT_NE(status.find("server: " + server.address()), std::string::npos) << status;
    EXPECT_NE(status.find("jobs printed: 1\n"), std::string::npos) << status;
    // The log must name the job number, the printer as the server sent it, and the mapped queue.
    EXPECT_NE(
        log.find(
            "job 0000007101 (label) for printer \\\\PRTSRV01\\lager-etikett on queue zebra: printed into "),
        std::string::npos)
        << log;
}

} // namespace
} // namespace rr::test
