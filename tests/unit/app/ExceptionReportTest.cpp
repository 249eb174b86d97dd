/*
 * Tests ExceptionReport::AppException against a temporary log, a trace ring on a fake clock and
 * recording callbacks for restart, waiting and the call stack. Each test calls AppException with
 * exception details and a context. The outcome decides whether it only traces, reports a busy
 * printer, logs an I/O error, or logs everything and then waits and restarts. Further tests cover
 * the real call stack and the weekly deletion of the exception logs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ExceptionLog.h"
#include "app/ExceptionReport.h"
#include "common/Trace.h"
#include "support/AppTempHome.h"
#include "support/FakeClock.h"

namespace fs = std::filesystem;
using namespace rr::app;
using rr::test::AppTempHome;

namespace {

// The logged texts without their 24-character time stamps, split into lines.
std::vector<std::string> loggedTexts(const fs::path& file) {
    // Lines with a time stamp have dd.mm.yyyy at the start, so position 2 holds a '.' and position
    // 19 holds the space before the milliseconds. Such lines lose their first 24 bytes. Stack and
    // blank lines pass through whole.
    std::vector<std::string> out;
    const std::string all = AppTempHome::readFile(file);
    std::size_t pos = 0;
    while (pos < all.size()) {
        const auto end = all.find('\n', pos);
        std::string line = all.substr(pos, end - pos);
        // A line that starts with a time stamp "dd.mm.yyyy hh:nn:ss zzz " carries one entry.
        out.push_back(line.size() >= 24 && line[2] == '.' && line[19] == ' ' ? line.substr(24) : line);
        // The last line may have no line feed; find then returns npos, which ends the loop.
        pos = end == std::string::npos ? all.size() : end + 1;
    }
    return out;
}

// The callbacks only record: restarts keeps each restart reason and waits keeps each wait in
// milliseconds. The stack callback asserts it is asked for 30 frames and always returns the same
// two frames, so the logged stack can be compared exactly.
class AppExceptionTest : public ::testing::Test {
protected:
    AppTempHome home;
    ExceptionLog log{home.path() / "Exception-riroridi.log", home.path() / "threadError.log"};
    rr::test::FakeClock clock;
    rr::TraceRing ring{clock};
    std::vector<std::string> restarts;
    std::vector<int> waits;
    ExceptionReport report{log, ring, [this](std::string_view r) { restarts.emplace_back(r); },
                           [this](int ms) { waits.push_back(ms); },
                           [](int max) {
                               EXPECT_EQ(max, 30);
                               return std::vector<std::string>{"0x1 main", "0x2 start"};
                           }};
    ExceptionContext ctx{true, "KARI", "001", "PC1", "01.08.02.0001"};

    // AppException writes its own trace entry last, so the ring's current slot holds it.
    std::string lastTrace() const { return ring.slot(ring.currentSlot()).text; }
};

} // namespace

TEST_F(AppExceptionTest, LogsStackAndTraceThenRestartsAfterThreeSeconds) {
    ring.insertTrace(10, "ztTCPcode", "F", "execute");
    EXPECT_EQ(report.AppException({"Access violation", false, false, 13}, ctx),
              ExceptionReport::Outcome::Restarted);
    EXPECT_EQ(lastTrace(), "(alive 0) exception: Access violation (#13)");
    EXPECT_EQ(ring.slot(ring.currentSlot()).line, 261);
    EXPECT_EQ(ring.slot(ring.currentSlot()).file, "ztcommon-procs");

    const auto lines = loggedTexts(log.exceptionLogFile());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "***ERROR zaDuraviDurodi, KARI, PC1 *** Errortype: Access violation");
    EXPECT_EQ(lines[1], "exception: KARI, 001, PC1 (01.08.02.0001)");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "0x1 main\r");
    EXPECT_EQ(lines[4], "0x2 start\r");
    EXPECT_EQ(lines[5], ""); // the stack entry ends with CR LF
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7].substr(0, 16), "001 00010(000) (");
    EXPECT_NE(lines[8].find("exception: Access violation"), std::string::npos);
    EXPECT_EQ(waits, std::vector<int>{3000});
    EXPECT_EQ(restarts, std::vector<std::string>{"Exception"});
}

// When handleExceptions is false, the report only traces. A message of " Printer is printing " or
// a set third flag gives PrinterBusy without a log. "Disk full" with its first flag set is the
// only row that writes the log. Every row still leaves an "exception: ..." trace entry.
TEST_F(AppExceptionTest, CasesThatDoNotRestart) {
    const struct {
        ExceptionDetails e;
        bool handle;
        ExceptionReport::Outcome outcome;
        bool logged;
    } cases[] = {
        {{"boom", false, false, 0}, false, ExceptionReport::Outcome::TraceOnly, false},
        {{" Printer is printing ", false, false, 0}, true, ExceptionReport::Outcome::PrinterBusy, false},
        {{"busy", false, true, 0}, true, ExceptionReport::Outcome::PrinterBusy, false},
        {{"Disk full", true, false, 28}, true, ExceptionReport::Outcome::IoErrorLogged, true},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        // The log is removed before each row, so exists() afterwards reflects that row alone.
        fs::remove(log.exceptionLogFile(), ec);
        ctx.handleExceptions = c.handle;
        ring.insertTrace(1, "test", "F", "between"); // a repeated entry would only count up
        EXPECT_EQ(report.AppException(c.e, ctx), c.outcome) << c.e.message;
        EXPECT_NE(lastTrace().find("exception: " + c.e.message), std::string::npos) << c.e.message;
        EXPECT_EQ(fs::exists(log.exceptionLogFile()), c.logged) << c.e.message;
    }
    EXPECT_TRUE(restarts.empty());
    EXPECT_TRUE(waits.empty());
    // The I/O error: the error line and the stack, nothing more.
    const auto lines = loggedTexts(log.exceptionLogFile());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "***ERROR zaDuraviDurodi, KARI, PC1 *** Errortype: Disk full");
    EXPECT_EQ(lines[1], "0x1 main\r");
}

// callStack(n) returns at most n frames, each starting with a hex address. Asking for 2 gets
// exactly 2, because the real stack here is deeper than that.
TEST(CallStack, AtMostThirtyFramesOfAddressAndSymbol) {
    const auto frames = ExceptionReport::callStack(30);
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(frames.size(), 30u);
    for (const auto& f : frames)
        EXPECT_EQ(f.rfind("0x", 0), 0u) << f;
    EXPECT_EQ(ExceptionReport::callStack(2).size(), 2u);
}

// The recorder keeps each write as instance and "key=value" and answers every read with an empty
// value.
TEST(WeeklyCleanup, DeletesExceptionLogsOnceAWeek) {
    AppTempHome home;
    const fs::path logging = home.path() / "Logging";
    const ExceptionLog log{logging / "Exception-riroridi.log", logging / "threadError.log"};
    struct Recorder final : rr::SettingsStore {
        std::vector<std::pair<int, std::string>> writes;
        std::string readSetting(std::string_view, int) override { return {}; }
        void writeSetting(std::string_view key, int instance, std::string_view value) override {
            writes.emplace_back(instance, std::string(key) + "=" + std::string(value));
        }
        void removeSetting(std::string_view, int) override {}
    } settings;
    AppTempHome::writeFile(logging / "Exception-riroridi.log", "x");
    AppTempHome::writeFile(logging / "Exception-riroridiTEST.log", "x");
    AppTempHome::writeFile(logging / "threadError.log", "x");

    // 604800 is one week in seconds. At exactly one week nothing happens; one second later both
    // Exception-riroridi logs are deleted, including the TEST one. threadError.log stays, last
    // moves to now, and the time is stored as lastExLogDelete for instance -1.
    std::int64_t last = 1'000'000;
    EXPECT_FALSE(log.weeklyCleanup(settings, last, 1'000'000 + 604800));
    EXPECT_TRUE(fs::exists(logging / "Exception-riroridi.log"));
    EXPECT_TRUE(log.weeklyCleanup(settings, last, 1'000'000 + 604801));
    EXPECT_EQ(last, 1'604'801);
    EXPECT_EQ(settings.writes, (std::vector<std::pair<int, std::string>>{{-1, "lastExLogDelete=1604801"}}));
    EXPECT_FALSE(fs::exists(logging / "Exception-riroridi.log"));
    EXPECT_FALSE(fs::exists(logging / "Exception-riroridiTEST.log"));
    EXPECT_TRUE(fs::exists(logging / "threadError.log"));
}
