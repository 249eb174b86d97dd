// Passwords, tokens and keys never reach a trace or a log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ExceptionLog.h"
#include "app/ExceptionReport.h"
#include "app/ExceptionUpload.h"
#include "app/LogRedaction.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "support/AppRecordingSender.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using namespace rr::app;
using rr::test::AppTempHome;

namespace {

// Distinct texts found nowhere else, so any hit when searching the output can only be a leak.
const std::string kPassword = "Pw-9f3kQz!secret";
const std::string kToken = "TOK3N7x9q2Lm";
const std::string kKey = "k3yMaterial42";

// Builds a login frame: a ten-character command word followed by fields padded by padText to fixed
// widths, the password in the 64-wide one.
std::string loginText() {
    return "LOGIN     -V2" + rr::padText("KARI", 32) + rr::padText(kPassword, 64) + rr::padText("PC1", 32) +
           rr::padText("kari", 32) + rr::padText("12345", 12);
}
// An autologin frame carries the token right after the command word.
std::string autologinText() {
    return "AUTOLOGIN " + kToken + rr::padText("PC1", 32) + rr::padText("kari", 32) +
           rr::padText("12345", 12);
}
// A greeting frame ends with the token, after its fixed-width fields.
std::string greetingText() {
    return "INITC     REP01.08.02.0001" + rr::padText("PC1", 32) + rr::padText("kari", 32) + "12810" +
           rr::padText("12345", 12) + kToken;
}

} // namespace

TEST(Secrets, NeverReachTraceOrLogFiles) {
    AppTempHome home;
    const ExceptionLog log{home.path() / "Logging/Exception-riroridi.log",
                           home.path() / "Logging/threadError.log"};
    fs::create_directories(home.path() / "Logging");
    rr::TraceRing ring;
    // Both callbacks do nothing, so the report writes only to the log files and the trace ring.
    ExceptionReport report{log, ring, [](std::string_view) {}, [](int) {}};
    const ExceptionContext ctx{true, "KARI", "001", "PC1", "01.08.02.0001"};

    // Each text hides a secret behind a different command word or label: bare frames, frames after
    // a prefix, a frame followed by a second line, both key commands and a labelled token.
    const std::vector<std::string> texts = {
        loginText(),
        "senddata: " + autologinText(),
        "received 099" + greetingText() + "\r\nnext line stays",
        "SETCKEY   " + kKey,
        "SETNEWCKEY" + kKey,
        "|Autologin:|Yes|Token:|" + kToken + "|Client time:|x",
    };
    for (const auto& t : texts) {
        log.ExceptLog("incoming wrong data: " + t);
        log.threadError(t);
        report.AppException({"bad frame " + t, false, false, 0}, ctx); // trace entry, log lines, trace dump
        report.AppException({t, true, false, 5}, ctx);
    }
    // The ring is dumped into the log too, so the trace lines are part of what is searched.
    log.writeTraceLog(ring);

    // What is written keeps the command word, and the line after a line break.
    const std::string written = AppTempHome::readFile(log.exceptionLogFile());
    // The command word stays, and all after it on the line becomes <hidden>, set off by one extra
    // blank.
    EXPECT_NE(written.find("incoming wrong data: LOGIN      <hidden>"), std::string::npos);
    EXPECT_NE(written.find("next line stays"), std::string::npos);

    // The upload sends only what the files hold.
    rr::test::AppRecordingSender sender;
    fs::copy_file(log.exceptionLogFile(), home.path() / "copy.log");
    ExceptionUpload::sendExceptionLog(home.path() / "copy.log", home.path() / "none.log",
                                      {"v", "PC1", "kari"}, true, sender, 1);
    ASSERT_FALSE(sender.sent.empty());

    std::string everything;
    for (const auto& m : sender.sent)
        everything += m;
    // The sent messages, every file under the temp home and the ring's lines are joined into one
    // text, so a secret in any of them is found.
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        if (e.is_regular_file()) everything += AppTempHome::readFile(e.path());
    for (const auto& l : ring.traceLines())
        everything += l;
    // Guards against a search that finds nothing because nothing was written: the report's own
    // text must be present.
    ASSERT_NE(everything.find("exception: bad frame"), std::string::npos);
    for (const auto& secret : {kPassword, kToken, kKey})
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

// Redaction starts only at the exact padded command word, ten characters wide, with more text
// after it on the line. 'LOGIN     ' alone has nothing to hide, and 'LOGIN refused' stays because
// the word is followed by a single blank, not padding.
TEST(Secrets, RedactionKeepsTheCommandWordAndOtherLines) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"LOGIN     ", "LOGIN     "},
        {"LOGIN     -V2KARI", "LOGIN      <hidden>"},
        {"a AUTOLOGIN tok\nb SETCKEY   k\r\nc", "a AUTOLOGIN  <hidden>\nb SETCKEY    <hidden>\r\nc"},
        {"LOGIN refused", "LOGIN refused"},
        {"nothing here", "nothing here"},
    };
    // Line ends stay: in the third case each line keeps its text up to its command word, and the
    // \r\n after the hidden part.
    for (const auto& c : cases)
        EXPECT_EQ(LogRedaction::hideSecrets(c.in), c.out) << c.in;
}
