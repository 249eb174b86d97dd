#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/ConversionError.h"
#include "common/Files.h"
#include "net/Dispatcher.h"
#include "support/AppTempHome.h"
#include "support/FakeClock.h"
#include "support/FakeEventSink.h"
#include "support/FakeSender.h"
#include "support/WireFrames.h"

namespace fs = std::filesystem;
using rr::test::cmd;
using rr::test::serverFrame;

namespace {

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache = home.path() / "cache";
        fs::create_directories(cache);
        d.setCacheFolder(cache, "riroridi");
        d.mainConnected = [this] { return connected; };
        d.disconnectMain = [this] { ++disconnects; };
        d.onLoginAccepted = [this](int, std::string_view) { ++loginsAccepted; };
        d.loginFollowUp = [this](std::string_view t) { followUps.emplace_back(t); };
        d.onLoginRefused = [this](std::string_view t) { refusals.emplace_back(t); };
        d.startRelocation = [this] { ++relocations; };
        d.log = [this](const std::string& l) { logLines.push_back(l); };
    }

    void feed(const std::string& frame) { d.processFrame(frame); }

    rr::test::AppTempHome home;
    rr::test::FakeEventSink sink;
    rr::net::TProcessMessagesThread queue{sink, false};
    rr::net::ConnectionLink link;
    rr::test::FakeSender sender;
    rr::test::FakeClock clock;
    rr::net::Dispatcher d{queue, link, sender, clock};
    fs::path cache;
    bool connected = true;
    int disconnects = 0, loginsAccepted = 0, relocations = 0;
    std::vector<std::string> followUps, refusals, logLines;
};

TEST_F(DispatcherTest, MoreThanTwentyErrorRepliesInARowTakeTheConnectionDown) {
    for (int i = 0; i < 20; ++i)
        feed(serverFrame(101, cmd("GETREPLIST", "001no such folder")));
    EXPECT_EQ(disconnects, 0);
    feed(serverFrame(101, cmd("GETREPLIST", "001no such folder")));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(DispatcherTest, AnOkReplyOrCommandResetsTheErrorCount) {
    for (int i = 0; i < 20; ++i)
        feed(serverFrame(150, cmd("X")));
    feed(serverFrame(0, cmd("INITC")));
    for (int i = 0; i < 20; ++i)
        feed(serverFrame(150, cmd("X")));
    EXPECT_EQ(disconnects, 0);
    feed(serverFrame(99, cmd("CLEARPTQUE")));
    EXPECT_EQ(d.errorReplyCount, 0);
}

TEST_F(DispatcherTest, LoginRepliesReachTheSession) {
    // Code 3 with AUTOLOGIN: an automatic login was accepted even though the last request sent
    // was a keep-alive.
    link.setLastCommand("ALIVE");
    feed(serverFrame(3, cmd("AUTOLOGIN", "DEMO")));
    EXPECT_EQ(loginsAccepted, 1);
    ASSERT_EQ(followUps.size(), 1u);
    EXPECT_EQ(followUps[0].substr(0, 14), "AUTOLOGIN DEMO");

    feed(serverFrame(0, cmd("INITC")));
    EXPECT_EQ(followUps.size(), 1u) << "an OK reply to the greeting is not a login";

    feed(serverFrame(120, cmd("LOGIN", "017wrong password")));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "LOGIN     017wrong password");
    EXPECT_EQ(link.lastCommand(), "");
}

TEST_F(DispatcherTest, ConfigValuesAndRelocation) {
    // Three entries; the second asks for a relocation.
    const std::string entries = std::string("19reportSearchMaxDays") + "NUM" + "002" + "90" + "0000000090" +
                                "14relocateClient" + "TXT" + "001" + "Y" + "0000000000" + "05other" + "TXT" +
                                "003" + "abc" + "0000000000";
    feed(serverFrame(99, cmd("SETVALUE", cmd("CONFIG", "003       " + entries))));
    EXPECT_EQ(d.reportSearchMaxDays, 90);
    EXPECT_TRUE(d.relocateRequested);
    EXPECT_EQ(relocations, 1);
}

TEST_F(DispatcherTest, SingleValues) {
    struct Case {
        std::string name;
        int rr::net::Dispatcher::*field;
    };
    const Case cases[] = {{"ALIVETIME ", &rr::net::Dispatcher::maxAliveMissing},
                          {"WAITPRTQUA", &rr::net::Dispatcher::printWaitA},
                          {"WAITPRTQUG", &rr::net::Dispatcher::printWaitG},
                          {"WAITPRTQUS", &rr::net::Dispatcher::printWaitS}};
    for (const auto& c : cases) {
        feed(serverFrame(99, cmd("SETVALUE", cmd("VALUE", c.name + "0000000120"))));
        EXPECT_EQ(d.*c.field, 120) << c.name;
    }
    std::string written;
    d.writeNewServerIP = [&](const std::string& v) { written = v; };
    const std::string value = rr::padText("2026-12-15new.example.org", 74);
    feed(serverFrame(99, cmd("SETVALUE", cmd("NEWSERVIP", value))));
    EXPECT_EQ(written, value);
}

TEST_F(DispatcherTest, ANonNumericValueRaisesAndKeepsWhatWasSetBefore) {
    const std::string entries = std::string("19reportSearchMaxDays") + "NUM" + "002" + "90" + "0000000030" +
                                "19reportSearchMaxDays" + "NUM" + "002" + "90" + "00000000x0";
    EXPECT_THROW(feed(serverFrame(99, cmd("SETVALUE", cmd("CONFIG", "002       " + entries)))),
                 rr::ConversionError);
    EXPECT_EQ(d.reportSearchMaxDays, 30);
}

TEST_F(DispatcherTest, AnExceptionInAHandlerStillFreesTheRecord) {
    const std::string frame = serverFrame(99, cmd("SETVALUE", cmd("VALUE", "ALIVETIME xx")));
    queue.addMessage(frame.data(), frame.size(), 99, "SETVALUE  ");
    queue.dispatchPass();
    const auto ev = sink.waitForCode(rr::net::EvProcessMessage);
    ASSERT_TRUE(ev);
    EXPECT_THROW(d.processNormalMessage(static_cast<int>(ev->arg1), static_cast<std::size_t>(ev->arg2)),
                 rr::ConversionError);
    EXPECT_EQ(queue.copyRecord(static_cast<int>(ev->arg1))->state, 3);
}

TEST_F(DispatcherTest, KeepAliveSetsVersionOnlyWhenLongEnough) {
    // Frame length 36 (27 characters of command text) leaves the version alone; 37 sets it.
    const std::string text27 = cmd("ALIVE", "01.09.00.0001    ");
    ASSERT_EQ(serverFrame(99, text27).size(), 36u);
    feed(serverFrame(99, text27));
    EXPECT_EQ(d.serverVersion, "");
    std::string panel;
    d.onVersionPanel = [&](const std::string& p) { panel = p; };
    feed(serverFrame(99, text27 + " "));
    EXPECT_EQ(d.serverVersion, "01.09.00.0001");
    EXPECT_EQ(d.serverBuild, 0);
    EXPECT_EQ(panel, "Version 01.08.02 / 01.09.00 (0)");
    feed(serverFrame(99, cmd("ALIVE", "01.09.00.0001     0042")));
    EXPECT_EQ(d.serverBuild, 42);
}

TEST_F(DispatcherTest, GetAliveAnswersWithAKeepAlive) {
    feed(serverFrame(99, cmd("GETALIVE")));
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], "ALIVE     00000");
}

TEST_F(DispatcherTest, TextDateAsksForAMissingOrShortFile) {
    feed(serverFrame(99, cmd("CHECK", cmd("TEXTDATE", "2026-12-01"))));
    EXPECT_EQ(sender.sent, std::vector<std::string>{"GETTXTFILE"});
    std::ofstream(cache / "langText-riroridi-2026-12-01") << std::string(100, 'x');
    feed(serverFrame(99, cmd("CHECK", cmd("TEXTDATE", "2026-12-01"))));
    EXPECT_EQ(sender.sent.size(), 1u);
    feed(serverFrame(99, cmd("CHECK", cmd("TEXTDATE", "../../x/.."))));
    EXPECT_EQ(sender.sent.size(), 1u) << "a text date that climbs out of the cache folder is refused";
}

std::string textChunk(std::string_view kind, std::string_view rest) {
    return cmd("GETTXTFILE", std::string(kind) + std::string(rest));
}

TEST_F(DispatcherTest, TextFileTransferWritesTheChunksOfTheLastTransfer) {
    auto start = [&](const std::string& name) {
        feed(serverFrame(99, textChunk("S", "00000010" + rr::padText(name, 99))));
    };
    start("langText-riroridi-x");
    for (int i = 0; i < 5; ++i)
        feed(serverFrame(99, textChunk("N", "old" + std::to_string(i))));
    feed(serverFrame(99, textChunk("E", "")));
    start("langText-riroridi-x");
    for (int i = 0; i < 3; ++i)
        feed(serverFrame(99, textChunk("N", "new" + std::to_string(i) + "\r\n")));
    feed(serverFrame(99, textChunk("E", "")));
    EXPECT_EQ(rr::readFileBytes(cache / "langText-riroridi-x"), "new0\r\nnew1\r\nnew2\r\n");
}

TEST_F(DispatcherTest, TextFileNamesThatLeaveTheCacheFolderAreRefused) {
    fs::create_directories(cache / "sub");
    fs::create_symlink(cache.parent_path(), cache / "link");
    for (const std::string name : {"../x", "/tmp/x", "sub/../../x", "link/x"}) {
        feed(serverFrame(99, textChunk("S", "00000003" + rr::padText(name, 99))));
        feed(serverFrame(99, textChunk("N", "abc")));
        feed(serverFrame(99, textChunk("E", "")));
        EXPECT_FALSE(d.textFileTransfer().active) << name;
    }
    EXPECT_FALSE(fs::exists(cache.parent_path() / "x"));
    EXPECT_EQ(logLines.size(), 4u);
}

TEST_F(DispatcherTest, ATransferOfTooManyChunksIsAbandoned) {
    feed(serverFrame(99, textChunk("S", "00000000" + rr::padText("big", 99))));
    for (std::size_t i = 0; i <= rr::net::Dispatcher::kMaxTextFileChunks; ++i)
        feed(serverFrame(99, textChunk("N", "x")));
    EXPECT_FALSE(d.textFileTransfer().active);
    feed(serverFrame(99, textChunk("E", "")));
    EXPECT_FALSE(fs::exists(cache / "big"));
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("abandoned"), std::string::npos);
}

TEST_F(DispatcherTest, RoutesAndCommandsReachTheirHandlers) {
    std::string list, file;
    int waitClosed = 0, killed = 0;
    d.closeWaitWindow = [&] { ++waitClosed; };
    d.registerRoute("RIRORIDI", "GETREPLIST", [&](std::string_view p) { list = p; });
    d.registerRoute(
        "RIRORIDI", "GETFOLDERS", [&](std::string_view) {}, false, true);
    d.registerRoute(
        "RIRORIDI", "REPORTFILE", [&](std::string_view p) { file = p; }, true);
    d.registerCommand("KILLCLIENT", [&](std::string_view) { ++killed; });

    feed(serverFrame(99, cmd("RIRORIDI", cmd("GETREPLIST", "S003abc"))));
    EXPECT_EQ(list, "S003abc");
    feed(serverFrame(99, cmd("RIRORIDI", cmd("GETFOLDERS", "S"))));
    EXPECT_EQ(waitClosed, 1);
    const std::string whole = serverFrame(99, cmd("RIRORIDI", cmd("REPORTFILE", "N...")));
    feed(whole);
    EXPECT_EQ(file, whole);
    feed(serverFrame(99, cmd("KILLCLIENT")));
    EXPECT_EQ(killed, 1);
    feed(serverFrame(99, cmd("CLEARPTQUE")));
    feed(serverFrame(99, cmd("NOSUCHWORD")));
    EXPECT_EQ(d.incomingCommandCount, 6);
}

} // namespace
