// The test interface: the recording, pushed frames, rules, the handler and the frame log.
#include <gtest/gtest.h>

#include <mutex>

#include "SimFixture.h"

namespace rr::sim::test {
namespace {

using SimScript = SimTest;

// received(1) yields only the two frames the client sent on connection 1, while frames() logs both
// directions on every connection, six frames here.
TEST_F(SimScript, RecordsEveryFrameDecipheredInWireOrder) {
    RawClient c(sim->port());
    login(c, "DEMO", "demo");
    const auto in = sim->received(1);
    ASSERT_EQ(in.size(), 2u);
    // The recorded bytes are the frame after deciphering, so they equal the plain text the test
    // built behind its six-digit length prefix.
    EXPECT_EQ(in[0].bytes, "000119" + initc());
    EXPECT_EQ(in[0].word, "INITC");
    EXPECT_EQ(in[1].bytes, "000185" + loginRequest("DEMO", "demo")); // deciphered
    EXPECT_EQ(in[1].text, loginRequest("DEMO", "demo"));

    const auto all = sim->frames();
    ASSERT_EQ(all.size(), 6u); // greeting line, INITC, OK, SETCKEY, LOGIN, OK
    EXPECT_TRUE(all[0].raw);
    EXPECT_EQ(all[0].bytes, kGreeting);
    // Answers carry their code in the three digits after the length prefix: "000" here is read
    // back as code 0.
    EXPECT_EQ(all[2].code, 0);
    EXPECT_EQ(all[2].bytes, "000013000INITC     ");
    EXPECT_EQ(all[3].word, "SETCKEY");
    EXPECT_EQ(all[5].word, "LOGIN");
    EXPECT_EQ(all[5].code, 0);
    // Indexes count from 0 in record order, and the time stamps of recorded frames never go
    // backwards.
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].index, i);
        EXPECT_EQ(all[i].connection, 1);
        if (i > 0) {
            EXPECT_LE(all[i - 1].at, all[i].at);
        }
    }

    // clearFrames empties the log but leaves the running count alone, so frames recorded later do
    // not restart at index 0.
    sim->clearFrames();
    EXPECT_TRUE(sim->frames().empty());
    EXPECT_EQ(sim->frameCount(), 6u); // indexes go on counting
}

// send(connection, code, text) adds the length prefix and the code, so 99 shows as "099" and 150
// as "150" in the frame the client reads.
TEST_F(SimScript, PushedFramesAndRawBytes) {
    RawClient c(sim->port());
    c.handshake();
    ASSERT_TRUE(sim->send(1, 99, "MESSAGES  GET       hello"));
    EXPECT_EQ(c.frame().frame, "000028099MESSAGES  GET       hello");
    ASSERT_TRUE(sim->send(1, 150, "PRINT     042Printer jammed"));
    EXPECT_EQ(c.frame().code(), "150");

    // sendRaw adds no prefix and no ciphering, so the test writes the whole frame itself and
    // enciphers it in place with the key the client got in the handshake.
    std::string raw = "000013099GETALIVE  ";
    net::cryptBuffer(raw, c.key()); // raw bytes go out exactly as given
    ASSERT_TRUE(sim->sendRaw(1, raw));
    EXPECT_EQ(c.frame().text(), "GETALIVE  ");
}

TEST_F(SimScript, RulesReplaceOrAddToTheOwnAnswer) {
    // With replace set and a count of 1, the rule stands in for the own answer of CHECK TEXTDATE
    // the first time only.
    sim->addRule({"CHECK", "TEXTDATE", {{99, "CHECK     TEXTDATE  1999-12-31"}}, true, 1});
    // With replace false, the rule's frame follows the whole own answer rather than taking its
    // place.
    sim->addRule({"GETVALUES", "", {{99, "SETVALUE  VALUE     WAITPRTQUS0000000009"}}, false, -1});
    // A rule may answer with several frames, sent in the order given; with the flags left at their
    // defaults the client reads the rule's "S" frame first.
    sim->addRule(
        {"RIRORIDI", "GETFOLDERS", {{99, "RIRORIDI  GETFOLDERSS000"}, {99, "RIRORIDI  GETFOLDERSE000"}}});
    RawClient c(sim->port());
    c.handshake();

    c.send("CHECK     TEXTDATE  ");
    EXPECT_EQ(c.frame().text(), "CHECK     TEXTDATE  1999-12-31");
    c.send("CHECK     TEXTDATE  "); // the rule fired once; the own answer is back
    EXPECT_EQ(c.frame().text(), "CHECK     TEXTDATE  2024-05-02");

    c.send("GETVALUES ");
    EXPECT_EQ(at(c.frame().text(), 11, 6), "CONFIG");
    // The own answer to GETVALUES takes three frames here; the two after the first are read and
    // dropped so that the fourth, the rule's, is checked.
    c.frame();
    c.frame();
    EXPECT_EQ(at(c.frame().text(), 21, 10), "WAITPRTQUS"); // added after the own answer

    c.send("RIRORIDI  GETFOLDERS" + pad("DEMO", 16) + "001");
    EXPECT_EQ(at(c.frame().text(), 21, 1), "S");
    EXPECT_EQ(at(c.frame().text(), 21, 1), "E");

    // clearRules drops every rule, so even CHECK TEXTDATE gets the simulator's own answer again.
    sim->clearRules();
    c.send("CHECK     TEXTDATE  ");
    EXPECT_EQ(c.frame().text(), "CHECK     TEXTDATE  2024-05-02");
}

TEST_F(SimScript, HandlerSeesFramesFirstAndCanAnswerThem) {
    // The handler gets each frame before rules and own answers; returning true ends its handling,
    // and false passes it on to the own answer.
    sim->setHandler([](SimConnection& conn, const SimFrame& f) {
        if (f.word != "RIRORIDI") return false;
        conn.send(99, "RIRORIDI  " + f.sub + " handled");
        return true;
    });
    RawClient c(sim->port());
    c.handshake();
    c.send("RIRORIDI  GETCOMPLST" + pad("DEMO", 16));
    EXPECT_EQ(c.frame().text(), "RIRORIDI  GETCOMPLST handled");
    c.send("CHECK     TEXTDATE  "); // not taken: the own answer
    EXPECT_EQ(at(c.frame().text(), 1, 10), "CHECK     ");
}

TEST_F(SimScript, WaitsEndAtTheirTimeOutWhenNothingComes) {
    // Each wait gives up after its time out and reports that with an empty optional or false; 20
    // ms keeps the test short.
    EXPECT_FALSE(sim->waitForReceived("NEVER", std::chrono::milliseconds(20)).has_value());
    EXPECT_FALSE(sim->waitForConnections(1, std::chrono::milliseconds(20)));
    EXPECT_FALSE(sim->waitForLogin(1, std::chrono::milliseconds(20)));
}

// Turns verbose logging on and collects every log line the simulator writes through the callback.
class SimVerboseLog : public SimTest {
protected:
    SimOptions options() override {
        SimOptions o;
        o.verbose = true;
        o.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        return o;
    }
    // Hands out a copy, so callers can loop over the lines without holding the lock while the
    // callback appends.
    std::vector<std::string> logged() {
        std::lock_guard lock(mutex);
        return lines;
    }
    // Guards lines between the log callback and logged().
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(SimVerboseLog, PasswordsTokensAndKeysNeverReachTheLog) {
    std::string token;
    {
        RawClient c(sim->port());
        // The first client logs in and is closed at the end of the scope; the stored token is read
        // from the login answer, 12 characters from position 27.
        token = at(login(c, "ANNE", "s3cret-pass").text(), 27, 12);
    }
    RawClient c(sim->port());
    c.send(initc(token)); // the greeting carries the stored token too
    c.readGreetingLine();
    // Drops the answer to INITC; the frame after it is SETCKEY.
    c.frame();
    // SETCKEY carries the masked key after its 10-character command word; unmasking it gives the
    // key the client uses from then on.
    c.setKey(unmask(c.frame().text().substr(10), kDefaultKeyMask));
    c.send(autologinRequest(token));
    EXPECT_EQ(c.frame().code(), "003");
    ASSERT_TRUE(sim->waitForConnections(2, kWait));

    bool sawLogin = false;
    for (const auto& line : logged()) {
        EXPECT_EQ(line.find("s3cret-pass"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        if (line.find("<- LOGIN     -V2ANNE") != std::string::npos) {
            sawLogin = true;
            // The password field of the LOGIN line must show as 64 asterisks.
            EXPECT_NE(line.find(std::string(64, '*')), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(sawLogin);
    // The log line of a key frame shows the command word and no key byte.
    for (const auto& line : logged()) {
        if (line.find("SETCKEY") != std::string::npos) {
            EXPECT_NE(line.find("SETCKEY   " + std::string(16, '*')), std::string::npos) << line;
        }
    }
}

} // namespace
} // namespace rr::sim::test
