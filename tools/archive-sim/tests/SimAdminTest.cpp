/*
 * Checks both halves of the admin payload helpers. Console lines are turned into fixed-width
 * command texts, or refused with a reason. The client's answers (client info, printer report and
 * command log) are read back into fields. Each table case checks the produced text and that the
 * reason is filled exactly when no text comes out.
 */
#include <gtest/gtest.h>

#include "AdminPayloads.h"

namespace rr::sim {
namespace {

TEST(SimAdmin, ConsoleLinesBecomeCommands) {
    struct Case {
        const char* line;
        std::optional<std::string> text;
    };
    // Padding as the table shows it: "info" alone gets request id "0000000001", "REQ7" is
    // blank-padded to 10 characters, the port 7010 becomes "07010" and log id "L1" becomes "L1
    // ". A port of 99999, a non-numeric port, a missing host, an over-long log id, a missing
    // command and extra words after restart all give no text.
    const Case cases[] = {
        {"info", "GETCLNINFO0000000001"},
        {"info REQ7", "GETCLNINFOREQ7      "},
        {"printers P1", "GETCLNPRT P1        "},
        {"command L0001 echo hello; echo err >&2", "COMMAND   L0001echo hello; echo err >&2"},
        {"command L1 ls", "COMMAND   L1   ls"},
        {"chngserv 7010 ::ffff:127.0.0.1", "CHNGSERV  07010::ffff:127.0.0.1"},
        {"relocate", "RELOCATE  "},
        {"restart", "RESTARTCLN"},
        // Bad numbers and unknown lines are refused, never sent.
        {"chngserv 99999 host", std::nullopt},
        {"chngserv x1 host", std::nullopt},
        {"chngserv 7010", std::nullopt},
        {"command TOOLONGID ls", std::nullopt},
        {"command L1", std::nullopt},
        {"restart now", std::nullopt},
        {"format c:", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(AdminPayloads::consoleCommand(c.line, why), c.text) << c.line;
        // A refusal must always carry a reason, and a success must leave the reason empty.
        EXPECT_EQ(why.empty(), c.text.has_value()) << c.line;
    }
}

TEST(SimAdmin, AnswersAreRead) {
    // After "RPTCLNINF2" and the 10-character request id come label|value pairs; value() finds
    // "TotalFree:" although the text has it after four blanks.
    const auto info = AdminPayloads::parseClientInfo(
        "RPTCLNINF2REQ0000001Autostart:|Yes|Threads:|1|    00000001|x|Heap status:||    TotalFree:|1.024|");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->complete);
    EXPECT_EQ(info->requestId, "REQ0000001");
    EXPECT_EQ(info->value("Autostart:"), "Yes");
    EXPECT_EQ(info->value("TotalFree:"), "1.024");
    // A text cut off after a value still parses but is not complete; one too short to hold the
    // request id gives nothing.
    EXPECT_FALSE(AdminPayloads::parseClientInfo("RPTCLNINF2REQ0000001Autostart:|Yes")->complete);
    EXPECT_FALSE(AdminPayloads::parseClientInfo("RPTCLNINF2short"));

    // After the code and the 10-character id "ID00000001" come a 4-digit count (0002), then a
    // 3-digit length and a name for each printer: 005 "zebra", 008 "Lager A4".
    const auto printers = AdminPayloads::parsePrinterReport("REPCLNPRT ID000000010002005zebra008Lager A4");
    ASSERT_TRUE(printers);
    EXPECT_EQ(printers->printers, (std::vector<std::string>{"zebra", "Lager A4"}));
    // A count of zero with nothing after it is read. A length of 009 for the 5 characters "zebra"
    // and a non-numeric count are refused.
    EXPECT_TRUE(AdminPayloads::parsePrinterReport("REPCLNPRT ID000000010000"));
    EXPECT_FALSE(AdminPayloads::parsePrinterReport("REPCLNPRT ID000000010001009zebra"));
    EXPECT_FALSE(AdminPayloads::parsePrinterReport("REPCLNPRT ID00000001x001"));

    // After "LOGSEND   " comes the 5-character log id, then the output lines separated by
    // backslashes.
    const auto report = AdminPayloads::parseCommandReport("LOGSEND   L0001head\\hello\\err\\end");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->logId, "L0001");
    EXPECT_EQ(report->lines, (std::vector<std::string>{"head", "hello", "err", "end"}));
    // A LOGSEND whose id part starts with "CLNTEXCEPT" is not a command report, and isAnswer
    // rejects it as it rejects a keep-alive.
    EXPECT_FALSE(AdminPayloads::parseCommandReport("LOGSEND   CLNTEXCEPTS00000100name"));
    EXPECT_TRUE(AdminPayloads::isAnswer("LOGSEND   L0001x"));
    EXPECT_FALSE(AdminPayloads::isAnswer("LOGSEND   CLNTEXCEPTE"));
    EXPECT_FALSE(AdminPayloads::isAnswer("ALIVE     "));
}

} // namespace
} // namespace rr::sim
