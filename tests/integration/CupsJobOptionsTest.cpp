// Job options reach the scheduler: a document sent with two copies arrives twice at a raw queue's
// device (the scheduler's socket backend repeats a raw document once per copy).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "CupsScheduler.h"
#include "print/qt/CupsPrinterBackend.h"
#include "support/AppTempHome.h"

namespace rr::test {
namespace {

using namespace std::chrono_literals;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

TEST(CupsJobOptions, CopiesReachTheQueue) {
#ifdef RR_TSAN
    GTEST_SKIP() << "CUPS is not instrumented for ThreadSanitizer";
#endif
    if (!CupsScheduler::available()) GTEST_SKIP() << "cupsd is not installed";
    AppTempHome tmp;
    std::filesystem::permissions(
        tmp.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    ByteCapture device;
    CupsScheduler cups(tmp.path() / "cups", {{"RAW1", device.port(), {}}});
    ASSERT_TRUE(cups.waitRunning(15s)) << cups.errorLog();

    print::CupsPrinterBackend backend(cups.server(), tmp.path() / "spool");
    const std::string document = "<<one document>>\n";
    backend.sendJob("RAW1", "riRoridi - copies", "application/vnd.cups-raw", document,
                    {{"copies", "2"}, {"sides", "one-sided"}});
    ASSERT_TRUE(device.waitFor(document + document, 30s)) << cups.errorLog();
    EXPECT_EQ(occurrences(device.bytes(), document), 2u);
}

} // namespace
} // namespace rr::test
