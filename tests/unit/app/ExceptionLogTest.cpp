#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ExceptionLog.h"
#include "common/Text.h"
#include "support/AppTempHome.h"

using rr::app::ExceptionLog;
using rr::test::AppTempHome;

namespace {

std::vector<std::string> fileLines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto nl = text.find('\n', start);
        out.push_back(text.substr(start, nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Text from the server (a user id, an error text) cannot forge a log line or steer a terminal
// that shows the log.
TEST(ExceptionLogTest, ServerTextCannotForgeLinesInTheLogs) {
    AppTempHome home;
    const ExceptionLog log(home.path() / "Exception-riroridi.log", home.path() / "threadError.log");
    const std::string hostile = "USER1\n15.12.2026 10:00:00 000 restart client: forged\x1b[2J";
    log.ExceptLog("***ERROR riroridi, " + hostile + ", PC1 *** Errortype: x");
    log.threadError("refused file name \"a\r\nb\"");
    log.ExceptLogEntry({"0x1 frame one", "0x2 frame\ntwo"});

    const auto lines = fileLines(AppTempHome::readFile(home.path() / "Exception-riroridi.log"));
    ASSERT_EQ(lines.size(), 4u); // the line, the entry's two lines, the end of the entry
    EXPECT_NE(lines[0].find("USER1\\n15.12.2026 10:00:00 000 restart client: forged\\x1b[2J, PC1"),
              std::string::npos)
        << lines[0];
    // A backtrace stays one entry whose lines end in carriage return and line feed.
    EXPECT_NE(lines[1].find(" 0x1 frame one\r"), std::string::npos) << lines[1];
    const auto threadLines = fileLines(AppTempHome::readFile(home.path() / "threadError.log"));
    ASSERT_EQ(threadLines.size(), 1u);
    EXPECT_NE(threadLines[0].find("refused file name \"a\\r\\nb\""), std::string::npos);
    // The second backtrace line was escaped inside the entry.
    const std::string all = AppTempHome::readFile(home.path() / "Exception-riroridi.log");
    EXPECT_NE(all.find("0x2 frame\\ntwo\r\n"), std::string::npos);
}

} // namespace
