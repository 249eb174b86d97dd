// The print agent's state file ("--status") and its messages to the service manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AgentStatus.h"
#include "app/ServiceNotifier.h"
#include "print/FinishedJob.h"
#include "print/PrintState.h"
#include "support/FakeClock.h"
#include "support/NotifySocket.h"
#include "support/TempFolder.h"

using rr::app::AgentStatus;
using rr::app::ServiceNotifier;
using rr::print::ControlBlockView;

namespace {

// Every block gets printer "Lager" and order text "ORD", which is why the last-error line reads
// "job ORD on Lager".
ControlBlockView block(int slot, std::int64_t order, int state, std::string error = {}) {
    ControlBlockView b;
    b.slot = slot;
    b.orderNumber = order;
    b.state = state;
    b.printerName = "Lager";
    b.orderText = "ORD";
    b.lastError = std::move(error);
    return b;
}

} // namespace

// The waiting count is the number of blocks in the latest jobsChanged call, whatever their state:
// 3 at first, then 1. The printed and failed counts come only from jobFinished, where a job with
// no outcome set counts as printed and GivenBack counts as failed.
TEST(AgentStatus, CountsJobsAndTellsWhereTheyWent) {
    rr::test::TempFolder dir;
    rr::test::FakeClock clock;
    AgentStatus s(AgentStatus::fileIn(dir.path()), clock);
    using namespace rr::print;
    s.jobsChanged(
        {block(1, 1, ztpsPrinting), block(2, 2, ztpsError, "printer offline"), block(3, 3, ztpsGetting)});
    EXPECT_EQ(s.waiting(), 3u);
    FinishedJob printed;
    printed.orderText = "0000000001";
    printed.kind = "label";
    printed.printerName = "\\\\PRTSRV01\\Lager";
    printed.queue = "lager_a4";
    FinishedJob givenBack = printed;
    givenBack.orderText = "0000000002";
    givenBack.queue.clear();
    givenBack.outcome = FinishedJob::Outcome::GivenBack;
    givenBack.error = "printer offline";
    s.jobFinished(printed);
    s.jobFinished(givenBack);
    s.jobsChanged({block(3, 3, ztpsGetting)});
    EXPECT_EQ(s.printed(), 1u);
    EXPECT_EQ(s.failed(), 1u);
    EXPECT_EQ(s.waiting(), 1u);
    // The queue part is left out when the queue is empty, and a given-back job carries its error
    // in parentheses. takeFinished hands each line out once, so the second call returns nothing.
    EXPECT_EQ(s.takeFinished(),
              (std::vector<std::string>{
                  "job 0000000001 (label) for printer \\\\PRTSRV01\\Lager on queue lager_a4: printed",
                  "job 0000000002 (label) for printer \\\\PRTSRV01\\Lager: given back to the server (printer "
                  "offline)"}));
    EXPECT_TRUE(s.takeFinished().empty());
    // The last-error line comes from the block in the error state, time-stamped by the fake clock.
    EXPECT_NE(s.text().find("last error: 15.12.2026 10:00:00 job ORD on Lager: printer offline"),
              std::string::npos)
        << s.text();
}

// read finds nothing until the first save. After a save the file holds the server, a user text
// with its escape byte removed or escaped, and counters starting at zero with no last error.
TEST(AgentStatus, FileIsWrittenForStatusAndShowsServerText) {
    rr::test::TempFolder dir;
    rr::test::FakeClock clock;
    const auto file = AgentStatus::fileIn(dir.path());
    EXPECT_FALSE(AgentStatus::read(file));
    AgentStatus s(file, clock);
    s.setServer("127.0.0.1:5020");
    s.setUser("DEMO\x1b[2J");
    ASSERT_TRUE(s.save());
    const auto text = AgentStatus::read(file);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("server: 127.0.0.1:5020\n"), std::string::npos);
    EXPECT_EQ(text->find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
    EXPECT_NE(text->find("jobs printed: 0\njobs failed: 0\njobs waiting: 0\nlast error: (none)\n"),
              std::string::npos)
        << *text;
}

#ifdef RR_HAVE_SYSTEMD
// The service manager's environment for the notifier under test.
class ServiceEnvironment {
public:
    // These three variables make a ServiceNotifier created while they are set see a service
    // manager. The watchdog interval is 4 000 000 microseconds, and the process id is this test
    // process. The destructor removes the variables so later tests run outside a service manager.
    explicit ServiceEnvironment(const std::filesystem::path& socket) {
        ::setenv("NOTIFY_SOCKET", socket.c_str(), 1);
        ::setenv("WATCHDOG_USEC", "4000000", 1);
        ::setenv("WATCHDOG_PID", std::to_string(::getpid()).c_str(), 1);
    }
    ~ServiceEnvironment() {
        ::unsetenv("NOTIFY_SOCKET");
        ::unsetenv("WATCHDOG_USEC");
        ::unsetenv("WATCHDOG_PID");
    }
};

// The expected stream shows READY=1 sent once, with the first status in the same message. The
// second ready call adds nothing. A line feed inside a status is escaped to "\n", so the embedded
// "READY=1" never becomes a line of its own. A 4 s interval gives a 2000 ms watchdog period.
TEST(ServiceNotifier, TellsTheServiceManagerReadinessStatusAndWatchdog) {
    rr::test::TempFolder dir;
    rr::test::NotifySocket manager(dir.path() / "notify");
    ServiceEnvironment env(dir.path() / "notify");
    ServiceNotifier n;
    ASSERT_TRUE(n.active());
    EXPECT_EQ(n.watchdogPeriod().count(), 2000); // half the interval
    n.ready("connected to 127.0.0.1:5020");
    n.ready("again"); // once only
    n.status("line one\nREADY=1");
    n.watchdog();
    n.stopping();
    EXPECT_EQ(manager.received(), "READY=1\nSTATUS=connected to 127.0.0.1:5020\n"
                                  "STATUS=line one\\nREADY=1\n"
                                  "WATCHDOG=1\n"
                                  "STOPPING=1\n");
}

// With no notify socket the notifier is inactive and reports a zero period. Its calls must still
// return without failing.
TEST(ServiceNotifier, OutsideAServiceManagerDoesNothing) {
    ::unsetenv("NOTIFY_SOCKET");
    ServiceNotifier n;
    EXPECT_FALSE(n.active());
    EXPECT_EQ(n.watchdogPeriod().count(), 0);
    n.ready("x");
    n.watchdog();
}
#endif
