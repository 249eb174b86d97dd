/*
 * Exercises the keep-alive, value-command and text-file-transfer handlers by feeding server frames
 * into a FeatureHarness and reading back its fake values, settings, sender, liveness, clock and
 * cache folder. Each handler is built into the harness with a callback that records what it
 * reports: the panel text, the number of relocations started, or the log lines. Frames are built
 * with serverFrame and cmd, so each expectation follows from the field layout written out by hand
 * in the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/ConversionError.h"
#include "common/Files.h"
#include "common/Text.h"
#include "core/KeepAlive.h"
#include "core/TextFileTransfer.h"
#include "core/ValueCommands.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

namespace fs = std::filesystem;
using rr::test::cmd;
using rr::test::serverFrame;

namespace {

class CoreHandlers : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so h and the recording members exist before
    // these handlers are added to h and before their lambdas first write through this.
    CoreHandlers()
        : keepAlive(h.add(
              std::make_unique<rr::core::KeepAlive>(h.sender, h.clock, h.liveness, h.values, "01.08.02.0001",
                                                    [this](const std::string& p) { panel = p; }))),
          values(h.add(
              std::make_unique<rr::core::ValueCommands>(h.values, h.settings, 1, [this] { ++relocations; }))),
          texts(h.add(std::make_unique<rr::core::TextFileTransfer>(
              h.sender, h.clock, h.values, h.folders.cacheFolder, "riroridi",
              [this](const std::string& l) { logLines.push_back(l); }))) {}

    void feed(const std::string& frame) { h.feed(frame); }
    // Wraps a GETTXTFILE command whose first character is the kind: the tests open a transfer with
    // S, an eight-digit field and a name padded to 99, send chunks with N and finish with E.
    static std::string textChunk(std::string_view kind, std::string_view rest) {
        return serverFrame(99, cmd("GETTXTFILE", std::string(kind) + std::string(rest)));
    }

    rr::test::FeatureHarness h;
    std::string panel;
    int relocations = 0;
    std::vector<std::string> logLines;
    rr::core::KeepAlive& keepAlive;
    rr::core::ValueCommands& values;
    rr::core::TextFileTransfer& texts;
};

TEST_F(CoreHandlers, ConfigValuesAndRelocation) {
    // Three entries; the second asks for a relocation.
    const std::string entries = std::string("19reportSearchMaxDays") + "NUM" + "002" + "90" + "0000000090" +
                                "14relocateClient" + "TXT" + "001" + "Y" + "0000000000" + "05other" + "TXT" +
                                "003" + "abc" + "0000000000";
    // Each entry is a two-digit name length, the name, a type, a three-digit text length, the text
    // and a ten-digit number, after the count 003 padded to ten; the maximum days is read from the
    // trailing ten digits, as the non-numeric test shows with text 90 and number 30.
    feed(serverFrame(99, cmd("SETVALUE", cmd("CONFIG", "003       " + entries))));
    EXPECT_EQ(h.values.reportSearchMaxDays(), 90);
    EXPECT_TRUE(h.values.relocateRequested());
    EXPECT_EQ(relocations, 1);
    feed(serverFrame(99, cmd("SETVALUE", cmd("CONFIG", "003       " + entries))));
    EXPECT_EQ(relocations, 1) << "a relocation that runs is not started again";
}

TEST_F(CoreHandlers, SingleValuesAndANewServerAddress) {
    // A pointer to the getter lets one loop check a different value per name; each name is padded
    // to ten characters, as the blank after ALIVETIME shows.
    struct Case {
        std::string name;
        int (rr::net::ServerValues::*get)() const;
    };
    const Case cases[] = {{"ALIVETIME ", &rr::net::ServerValues::maxAliveMissing},
                          {"WAITPRTQUA", &rr::net::ServerValues::printWaitA},
                          {"WAITPRTQUG", &rr::net::ServerValues::printWaitG},
                          {"WAITPRTQUS", &rr::net::ServerValues::printWaitS}};
    for (const auto& c : cases) {
        feed(serverFrame(99, cmd("SETVALUE", cmd("VALUE", c.name + "0000000120"))));
        EXPECT_EQ((h.values.*c.get)(), 120) << c.name;
    }
    // The new server address is stored as sent, padding included, in setting newServerIP under 1;
    // a VALUE command named NEWSERVIP writes the same setting.
    const std::string value = rr::padText("2026-12-15new.example.org", 74);
    feed(serverFrame(99, cmd("SETVALUE", cmd("NEWSERVIP", value))));
    EXPECT_EQ(h.settings.readSetting("newServerIP", 1), value);
    feed(serverFrame(99, cmd("SETVALUE", cmd("VALUE", "NEWSERVIP " + rr::padText("2027-01-01other", 74)))));
    EXPECT_EQ(h.settings.readSetting("newServerIP", 1), rr::padText("2027-01-01other", 74));
}

// The entries are applied in order, and feed does not catch the throw from the second entry's
// number, so the first entry's 30 stays set.
TEST_F(CoreHandlers, ANonNumericValueRaisesAndKeepsWhatWasSetBefore) {
    const std::string entries = std::string("19reportSearchMaxDays") + "NUM" + "002" + "90" + "0000000030" +
                                "19reportSearchMaxDays" + "NUM" + "002" + "90" + "00000000x0";
    EXPECT_THROW(feed(serverFrame(99, cmd("SETVALUE", cmd("CONFIG", "002       " + entries)))),
                 rr::ConversionError);
    EXPECT_EQ(h.values.reportSearchMaxDays(), 30);
}

TEST_F(CoreHandlers, KeepAliveSetsVersionOnlyWhenLongEnough) {
    // Frame length 36 (27 characters of command text) leaves the version alone; 37 sets it.
    const std::string text27 = cmd("ALIVE", "01.09.00.0001    ");
    // cmd pads ALIVE to ten characters and adds the 17-character version field, giving 27, and the
    // frame adds nine more.
    ASSERT_EQ(serverFrame(99, text27).size(), 36u);
    feed(serverFrame(99, text27));
    EXPECT_EQ(h.values.serverVersion(), "");
    EXPECT_EQ(panel, "");
    feed(serverFrame(99, text27 + " "));
    EXPECT_EQ(h.values.serverVersion(), "01.09.00.0001");
    EXPECT_EQ(h.values.serverBuild(), 0);
    // The panel joins the first three parts of the client version given to the constructor with
    // those of the server version, followed by the build in brackets.
    EXPECT_EQ(panel, "Version 01.08.02 / 01.09.00 (0)");
    // The build follows five blanks after the 13-character version: here 0042, read as 42.
    feed(serverFrame(99, cmd("ALIVE", "01.09.00.0001     0042")));
    EXPECT_EQ(h.values.serverBuild(), 42);
    // A build that is not a number keeps the last one; the keep-alive still counts.
    h.clock.advanceSeconds(5);
    EXPECT_NO_THROW(feed(serverFrame(99, cmd("ALIVE", "01.09.00.0002     00x2"))));
    EXPECT_EQ(h.values.serverBuild(), 42);
    EXPECT_EQ(h.values.serverVersion(), "01.09.00.0002");
    EXPECT_EQ(h.liveness.lastAliveTime(), h.clock.now());
}

TEST_F(CoreHandlers, GetAliveAnswersWithAKeepAlive) {
    h.clock.advanceSeconds(30);
    feed(serverFrame(99, cmd("GETALIVE")));
    // The reply is ALIVE padded to ten characters plus five zeros, and both the sent and received
    // times move to the advanced clock.
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0], "ALIVE     00000");
    EXPECT_EQ(h.liveness.lastAliveSentTime(), h.clock.now());
    EXPECT_EQ(h.liveness.lastAliveTime(), h.clock.now());
}

TEST_F(CoreHandlers, TextDateAsksForAMissingOrShortFile) {
    feed(serverFrame(99, cmd("CHECK", cmd("TEXTDATE", "2026-12-01"))));
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"GETTXTFILE"});
    EXPECT_EQ(h.values.textDate(), "2026-12-01");
    // A 100-byte file named from langText-, the name given to the constructor and the date counts
    // as present, so no second request goes out.
    std::ofstream(h.folders.cacheFolder / "langText-riroridi-2026-12-01") << std::string(100, 'x');
    feed(serverFrame(99, cmd("CHECK", cmd("TEXTDATE", "2026-12-01"))));
    EXPECT_EQ(h.sender.sent.size(), 1u);
    feed(serverFrame(99, cmd("CHECK", cmd("TEXTDATE", "../../x/.."))));
    EXPECT_EQ(h.sender.sent.size(), 1u) << "a text date that climbs out of the cache folder is refused";
}

TEST_F(CoreHandlers, TextFileTransferWritesTheChunksOfTheLastTransfer) {
    auto start = [&](const std::string& name) { feed(textChunk("S", "00000010" + rr::padText(name, 99))); };
    start("langText-riroridi-x");
    for (int i = 0; i < 5; ++i)
        feed(textChunk("N", "old" + std::to_string(i)));
    feed(textChunk("E", ""));
    // A second transfer to the same name replaces the first: the file holds only its three chunks,
    // written as sent with their own line ends and nothing added.
    start("langText-riroridi-x");
    for (int i = 0; i < 3; ++i)
        feed(textChunk("N", "new" + std::to_string(i) + "\r\n"));
    feed(textChunk("E", ""));
    EXPECT_EQ(rr::readFileBytes(h.folders.cacheFolder / "langText-riroridi-x"), "new0\r\nnew1\r\nnew2\r\n");
}

TEST_F(CoreHandlers, TextFileNamesThatLeaveTheCacheFolderAreRefused) {
    const fs::path cache = h.folders.cacheFolder;
    fs::create_directories(cache / "sub");
    // The symlink points at the cache folder's parent, so link/x resolves outside the cache
    // although the name looks like a place inside it.
    fs::create_symlink(cache.parent_path(), cache / "link");
    const std::string names[] = {"../x", "/tmp/x", "sub/../../x", "link/x",
                                 std::string("sub/x\0/../../x", 14)};
    for (const std::string& name : names) {
        feed(textChunk("S", "00000003" + rr::padText(name, 99)));
        feed(textChunk("N", "abc"));
        feed(textChunk("E", ""));
        EXPECT_FALSE(texts.state().active) << name;
    }
    EXPECT_FALSE(fs::exists(cache.parent_path() / "x"));
    EXPECT_FALSE(fs::exists(cache / "sub" / "x"));
    EXPECT_EQ(logLines.size(), 5u);
}

TEST_F(CoreHandlers, ATransferOfTooManyChunksIsAbandoned) {
    feed(textChunk("S", "00000000" + rr::padText("big", 99)));
    // One chunk more than kMaxChunks ends the transfer before E arrives, so the end writes no
    // file.
    for (std::size_t i = 0; i <= rr::core::TextFileTransfer::kMaxChunks; ++i)
        feed(textChunk("N", "x"));
    EXPECT_FALSE(texts.state().active);
    feed(textChunk("E", ""));
    EXPECT_FALSE(fs::exists(h.folders.cacheFolder / "big"));
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("abandoned"), std::string::npos);
}

} // namespace
