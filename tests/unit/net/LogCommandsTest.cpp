/*
 * Checks that each LogCommands builder yields the exact log command text the server parses, with
 * the command word and category padded to fixed widths. The flag on printError switches to the
 * too-many-errors wording and keeps the same bracketed job details.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/LogCommands.h"

using rr::net::LogCommands;

TEST(LogCommands, ComposedTextsAsTheServerReadsThem) {
    const struct {
        std::string got, want;
    } cases[] = {
        {LogCommands::tooMuchDataReceived(70000, 99999),
         "WRITELOG  ERROR: too much data received (70000 /  99999)"},
        {LogCommands::restartClient("kari", "PC1", "restart timer"),
         "WRITELOGX WYB       restart client (kari,PC1) restart timer"},
        {LogCommands::closeClientTimeoutLogin("kari", "PC1"),
         "WRITELOGX WYB       close client (kari,PC1) because of timeout login"},
        {LogCommands::autologinDoesntWork("kari", "PC1"),
         "WRITELOGX WYB       Autologin doesnt work (kari,PC1)"},
        {LogCommands::printError(false, "42", "kari", "(distributor)", "distribut", "no paper"),
         "WRITELOGX WYT       Print error (42/kari/(distributor)/distribut): no paper"},
        {LogCommands::printError(true, "42", "kari", "a", "b", "order canceled"),
         "WRITELOGX WYT       too many print errors (42/kari/a/b): order canceled"},
        {LogCommands::usedControlBlocks(3, 50), "WRITELOGX DN      used ControlBlocks:|3 / 50"},
    };
    // Each case compares a built text with its literal, so any changed padding width shows as a
    // mismatch here.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}
