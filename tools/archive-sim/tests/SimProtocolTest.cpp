// The simulator's answers, checked byte by byte against the wire layouts with a raw client.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SimFixture.h"

namespace rr::sim::test {
namespace {

using SimProtocol = SimTest;

// Cast to unsigned char so bytes above 127 do not give std::isalnum a negative argument; an empty
// string counts as alphanumeric.
bool alphanumeric(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

TEST_F(SimProtocol, GreetingLineInitcReplyAndMaskedKey) {
    RawClient c(sim->port());
    EXPECT_EQ(c.readGreetingLine(), kGreeting);
    c.send(initc());
    // Before the key everything is plain: "000013" + "000" + "INITC     ".
    EXPECT_EQ(c.readBytes(19), "000013000INITC     ");
    // The SETCKEY frame: 6-digit length, 3-digit code, 10-character word and the 16-character
    // masked key, 35 bytes in all; its length field "000029" counts 3 + 10 + 16.
    const std::string setckey = c.readBytes(6 + 3 + 10 + 16);
    EXPECT_EQ(setckey.substr(0, 19), "000029099SETCKEY   ");
    // Unmasking with the default mask must give back the key the simulator holds for its first
    // connection.
    const std::string key = unmask(setckey.substr(19), kDefaultKeyMask);
    // Waits until the simulator has registered the connection, so that connectionKey(1) and
    // connection(1) can be read.
    ASSERT_TRUE(sim->waitForConnections(1, kWait));
    EXPECT_EQ(key, sim->connectionKey(1));
    EXPECT_EQ(key.size(), 16u);

    // Every later frame is enciphered with that key, in both directions.
    c.setKey(key);
    // A 10-character word and a 5-digit port; "01234" reappears below as listenPort 1234.
    c.send("ALIVE     01234");
    const auto alive = c.frame();
    // 1-10 "ALIVE"; 11-23 server version; 24-28 server port; 29-32 build (frame length above 40).
    EXPECT_EQ(alive.code(), "099");
    char port[8];
    // The server port is written as 5 zero-padded digits, e.g. 8080 becomes "08080", to match
    // positions 24-28 of the reply.
    std::snprintf(port, sizeof port, "%05d", sim->port());
    EXPECT_EQ(alive.text(), std::string("ALIVE     4.2.0.0      ") + port + "0017");
    EXPECT_GT(alive.frame.size(), 40u);

    const auto info = sim->connection(1);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->session.greeted);
    EXPECT_EQ(info->session.client.computer, "PC-TEST");
    EXPECT_EQ(info->session.client.listenPort, 1234);
}

TEST_F(SimProtocol, LoginOkReplyFieldByField) {
    RawClient c(sim->port());
    const auto r = login(c, "ANNE", "s3cret-pass");
    const std::string t = r.text();
    EXPECT_EQ(r.code(), "000");
    // The login reply is 90 characters: word 10, user 16, token 12, company 3, company name 30, 6
    // blanks, version 13.
    ASSERT_EQ(t.size(), 90u);
    EXPECT_EQ(at(t, 1, 10), "LOGIN     ");
    EXPECT_EQ(at(t, 11, 16), "ANNE            ");
    const std::string token = at(t, 27, 12);
    EXPECT_TRUE(alphanumeric(token)) << token;
    EXPECT_EQ(at(t, 39, 3), "002");
    // Ø is the single byte 0xD8 here, so the name still fills exactly 30 positions.
    EXPECT_EQ(at(t, 42, 30), "Nordlys \xD8konomi AS            "); // Windows-1252
    EXPECT_EQ(at(t, 72, 6), "      ");
    EXPECT_EQ(at(t, 78, 13), "1.3.0.2      ");

    // The session is updated by the server, so the test waits for the login before reading it.
    ASSERT_TRUE(sim->waitForLogin(1, kWait));
    const auto s = sim->connection(1)->session;
    EXPECT_EQ(s.user, "ANNE");
    EXPECT_EQ(s.company, "002");
    EXPECT_EQ(s.token, token);
}

TEST_F(SimProtocol, UserIdIsMatchedWithoutRegardToCase) {
    RawClient c(sim->port());
    const auto r = login(c, "demo", "demo");
    EXPECT_EQ(r.code(), "000");
    EXPECT_EQ(at(r.text(), 11, 16), "DEMO            ");
}

TEST_F(SimProtocol, RefusedLoginGivesErrorNumberAndText) {
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{"DEMO", "Demo"},   {"DEMO", "dem"}, {"DEMO", "demo1"},
                 {"NOBODY", "demo"}, {"", ""},        {"DEMO", ""}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.user) + "/" + k.password);
        RawClient c(sim->port());
        const auto r = login(c, k.user, k.password);
        EXPECT_EQ(r.code(), "100");
        // 1-10 command word, 11-13 error number, 14 on the text.
        EXPECT_EQ(r.text(), "LOGIN     001Unknown user or wrong password");
    }
    // No connection may hold a user after any of these attempts.
    for (const auto& info : sim->connections())
        EXPECT_TRUE(info.session.user.empty());
}

TEST_F(SimProtocol, LoginBeforeTheKeyIsRefused) {
    RawClient c(sim->port());
    c.readGreetingLine();
    // The login is sent right after the greeting line, with no INITC and no key exchange, and is
    // refused with error 003.
    c.send(loginRequest("DEMO", "demo"));
    const auto r = c.frame();
    EXPECT_EQ(r.code(), "100");
    EXPECT_EQ(at(r.text(), 1, 13), "LOGIN     003");
}

TEST_F(SimProtocol, AutologinWithIssuedTokenIsAcceptedWithCode003) {
    std::string token;
    {
        RawClient first(sim->port());
        // The first connection closes at the end of this scope; its token must still be accepted
        // on the next connection.
        token = at(login(first, "DEMO", "demo").text(), 27, 12);
    }
    RawClient c(sim->port());
    c.handshake();
    c.send(autologinRequest(token));
    const auto r = c.frame();
    const std::string t = r.text();
    // A successful autologin answers with code 003 rather than the 000 of a password login, and
    // the reply keeps the same 90-character layout.
    EXPECT_EQ(r.code(), "003");
    ASSERT_EQ(t.size(), 90u);
    EXPECT_EQ(at(t, 1, 10), "AUTOLOGIN ");
    EXPECT_EQ(at(t, 11, 16), "DEMO            ");
    EXPECT_EQ(at(t, 27, 12), token);
    EXPECT_EQ(at(t, 39, 3), "001");
    EXPECT_EQ(at(t, 42, 30), "Demo Company AS               ");
    EXPECT_EQ(at(t, 78, 13), "1.3.0.2      ");
}

TEST_F(SimProtocol, AutologinIsRefusedForUnknownTokensAndOtherMachines) {
    std::string token;
    {
        RawClient first(sim->port());
        token = at(login(first, "DEMO", "demo").text(), 27, 12);
    }
    Machine other;
    other.computer = "PC-OTHER";
    const struct {
        std::string token;
        Machine machine;
    } cases[] = {{token, other}, {"AAAAAAAAAAAA", {}}, {token.substr(0, 11), {}}, {"", {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.token + " " + k.machine.computer);
        RawClient c(sim->port());
        c.handshake();
        c.send(autologinRequest(k.token, k.machine));
        const auto r = c.frame();
        EXPECT_EQ(r.code(), "100");
        EXPECT_EQ(r.text(), "AUTOLOGIN 002Automatic login refused");
    }
}

TEST_F(SimProtocol, TokenAddedByTheTestIsAcceptedFromAnyMachine) {
    // A token added directly is tied to no machine, so autologin accepts it from a computer the
    // simulator has never seen.
    sim->tokens().add("TESTTOKEN123", "MASTER");
    RawClient c(sim->port());
    c.handshake();
    c.send(autologinRequest("TESTTOKEN123", Machine{"ANY", "one", "X"}));
    const auto r = c.frame();
    EXPECT_EQ(r.code(), "003");
    EXPECT_EQ(at(r.text(), 11, 16), "MASTER          ");
}

TEST_F(SimProtocol, LogoffEndsTheSessionAndOnlyTheUsersLogoffItsToken) {
    // The logoff button sends "LOGOFF  "; the program's end the padded word, which keeps the
    // token for the next start.
    const struct {
        std::string form;
        bool tokenEnds;
    } cases[] = {{"LOGOFF  ", true}, {"LOGOFF    ", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE("\"" + k.form + "\"");
        RawClient c(sim->port());
        const std::string token = at(login(c, "DEMO", "demo").text(), 27, 12);
        // The newest connection is the one just logged in; connection() is called with its id as
        // an int.
        const int id = static_cast<int>(sim->connections().back().id);
        c.send(k.form);
        const auto r = c.frame();
        EXPECT_EQ(r.code(), "000");
        EXPECT_EQ(r.text(), "LOGOFF    ");
        // The user is cleared while the connection stays open, so the autologin below runs on the
        // same connection.
        EXPECT_TRUE(sim->connection(id)->session.user.empty());

        c.send(autologinRequest(token));
        // The 8-character "LOGOFF  " revokes the token and the autologin is refused (100); the
        // 10-character form keeps it (003).
        EXPECT_EQ(c.frame().code(), k.tokenEnds ? "100" : "003");
    }
}

TEST(SimTokenFile, TokensOutliveTheStoreThatWroteThem) {
    // The process id and a random number keep parallel runs from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sim-tokens-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tokens";
    const SimMachine pc{"PC-TEST", "tester", "1234-ABCD"};
    std::string kept, revoked;
    {
        TokenStore first;
        ASSERT_TRUE(first.keepIn(file));
        kept = first.issue("DEMO", pc);
        revoked = first.issue("ANNE", pc);
        first.add("TESTTOKEN123", "MASTER");
    }
    // Once the first store is gone its file must be readable and writable by the owner only.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        TokenStore second;
        ASSERT_TRUE(second.keepIn(file));
        // A token matches only with the machine it was issued to; the added one matches any.
        EXPECT_EQ(second.check(kept, pc), std::optional<std::string>("DEMO"));
        EXPECT_EQ(second.check(kept, SimMachine{"OTHER", "tester", "1234-ABCD"}), std::nullopt);
        EXPECT_EQ(second.check("TESTTOKEN123", SimMachine{"ANY", "x", "y"}),
                  std::optional<std::string>("MASTER"));
        // The revocation must reach the file, since the third store reads only the file.
        second.revoke(revoked);
    }
    // A line that cannot be read is passed over.
    { std::ofstream(file, std::ios::app) << "short\tDEMO\n"; }
    TokenStore third;
    ASSERT_TRUE(third.keepIn(file));
    // Of the three tokens only kept and TESTTOKEN123 remain; the revoked one is gone and the
    // "short" line is skipped.
    EXPECT_EQ(third.all().size(), 2u);
    EXPECT_EQ(third.check(revoked, pc), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST_F(SimProtocol, GetValuesAnswersConfigAndSingleValues) {
    RawClient c(sim->port());
    c.handshake();
    // No login is needed; the answer is three frames, the CONFIG list and then two single values.
    c.send("GETVALUES ");
    const auto config = c.frame();
    const std::string t = config.text();
    EXPECT_EQ(config.code(), "099");
    EXPECT_EQ(at(t, 1, 20), "SETVALUE  CONFIG    ");
    ASSERT_EQ(at(t, 21, 3), "002");
    // From position 31: key length (2), key, type (3), value length (3), value, number (10).
    struct Entry {
        std::string key, value, number;
    };
    std::vector<Entry> entries;
    // Walk for the first entry: key length 19 at 31, p = 31 + 2 + 19 + 3 = 55; value length 2
    // ("90") at 55, p = 55 + 3 + 2 = 60; number at 60-69, p = 70.
    std::size_t p = 31;
    for (int i = 0; i < 2; ++i) {
        const auto kl = static_cast<std::size_t>(std::stoi(at(t, p, 2)));
        Entry e;
        e.key = at(t, p + 2, kl);
        p += 2 + kl + 3;
        const auto vl = static_cast<std::size_t>(std::stoi(at(t, p, 3)));
        e.value = at(t, p + 3, vl);
        p += 3 + vl;
        e.number = at(t, p, 10);
        p += 10;
        entries.push_back(e);
    }
    // p ends as the 1-based position just past the text, so equality means nothing follows the two
    // entries.
    EXPECT_EQ(p, t.size() + 1);
    EXPECT_EQ(entries[0].key, "reportSearchMaxDays");
    EXPECT_EQ(entries[0].value, "90");
    EXPECT_EQ(entries[0].number, "0000000090");
    EXPECT_EQ(entries[1].key, "relocateClient");
    EXPECT_EQ(entries[1].value, "N");

    // Single values: 21-30 the name, 31-40 the number.
    const auto alive = c.frame();
    EXPECT_EQ(alive.code(), "099");
    EXPECT_EQ(at(alive.text(), 1, 10), "SETVALUE  ");
    // A 10-character name and a 10-digit number, e.g. ALIVETIME 300 as "0000000300"; the frame is
    // exactly 40 characters.
    EXPECT_EQ(at(alive.text(), 21, 20), "ALIVETIME 0000000300");
    EXPECT_EQ(alive.text().size(), 40u);
    EXPECT_EQ(at(c.frame().text(), 21, 20), "WAITPRTQUG0000000080");
}

TEST_F(SimProtocol, MasterCheckAnswersForTheSessionUser) {
    const struct {
        const char* user;
        const char* password;
        const char* asked;
        const char* answer;
    } cases[] = {{"MASTER", "master", "MASTER", "YES"},
                 {"DEMO", "demo", "DEMO", "NO "},
                 {"DEMO", "demo", "MASTER", "NO "},    // another user's rights are not for asking
                 {"MASTER", "master", "DEMO", "NO "}}; // nor is a lesser user's answer
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.user) + " asks for " + k.asked);
        RawClient c(sim->port());
        login(c, k.user, k.password);
        c.send("CHECK     ISMASTER  " + pad(k.asked, 16));
        const auto r = c.frame();
        EXPECT_EQ(r.code(), "099");
        EXPECT_EQ(r.text(), std::string("CHECK     ISMASTER  ") + k.answer);
    }
    // Without a login the answer is "NO " even when MASTER is asked for.
    RawClient anonymous(sim->port());
    anonymous.handshake();
    anonymous.send("CHECK     ISMASTER  " + pad("MASTER", 16));
    EXPECT_EQ(at(anonymous.frame().text(), 21, 3), "NO ");
}

TEST_F(SimProtocol, TextDateCheck) {
    RawClient c(sim->port());
    c.handshake();
    c.send("CHECK     TEXTDATE  ");
    const auto r = c.frame();
    EXPECT_EQ(r.code(), "099");
    // The simulator answers a fixed date for this check.
    EXPECT_EQ(r.text(), "CHECK     TEXTDATE  2024-05-02");
}

TEST_F(SimProtocol, ClientDisconnectEndsTheConnection) {
    {
        RawClient c(sim->port());
        c.handshake();
        c.send("DISCONNECT");
        // After DISCONNECT the server closes the socket and the client reads end of stream.
        EXPECT_TRUE(c.atEnd());
    }
    // The closing is seen by the server on its own side, so the test waits for it before checking
    // open.
    EXPECT_TRUE(sim->waitForClosed(1, kWait));
    EXPECT_FALSE(sim->connection(1)->open);
}

TEST_F(SimProtocol, EveryGreetingGetsAFreshKey) {
    RawClient a(sim->port());
    RawClient b(sim->port());
    const std::string ka = a.handshake();
    const std::string kb = b.handshake();
    // Two connections greeted one after the other must get different keys.
    EXPECT_NE(ka, kb);
    EXPECT_EQ(sim->connections().size(), 2u);
}

class SimOwnMask : public SimTest {
protected:
    SimOptions options() override {
        SimOptions o;
        o.keyMask = "abcdefghijklm";
        // A 13-character mask covers a 30-character key by repeating from its start.
        o.keyLength = 30; // longer than the mask: the mask wraps
        // An empty greeting means the server sends no greeting line at all.
        o.greeting.clear();
        return o;
    }
};

TEST_F(SimOwnMask, KeyIsMaskedWithTheConfiguredMaskAndNoGreetingLineIsSent) {
    RawClient c(sim->port());
    // The client unmasks with the same 13-character mask, and false lets it proceed without
    // reading a greeting line.
    const std::string key = c.handshake("abcdefghijklm", false);
    ASSERT_TRUE(sim->waitForConnections(1, kWait));
    EXPECT_EQ(key, sim->connectionKey(1));
    EXPECT_EQ(key.size(), 30u);
    c.send("CHECK     TEXTDATE  ");
    EXPECT_EQ(c.frame().text(), "CHECK     TEXTDATE  2024-05-02");
}

} // namespace
} // namespace rr::sim::test

namespace rr::sim::test {
namespace {

// Every request the server knows has one length; one character more or less is refused with an
// error reply, so a field that moved is caught rather than read shifted.
TEST_F(SimProtocol, RequestsOfTheWrongLengthAreRefused) {
    struct Case {
        const char* name;
        std::string good;
    };
    const Case cases[] = {
        {"greeting", initc()},
        {"login", loginRequest("ANNE", "s3cret-pass")},
        {"autologin", autologinRequest("ABCDEFGHIJKL")},
        {"keep-alive", "ALIVE     01234"},
        {"values", "GETVALUES "},
        {"master check", "CHECK     ISMASTER  " + pad("ANNE", 16)},
        {"text date check", "CHECK     TEXTDATE  "},
    };
    // The builders' lengths are pinned here so a change to them fails before the length checks.
    ASSERT_EQ(initc().size(), 119u);
    ASSERT_EQ(loginRequest("ANNE", "x").size(), 185u);
    ASSERT_EQ(autologinRequest("ABCDEFGHIJKL").size(), 98u);
    for (const auto& c : cases) {
        // Each request is tried with one trailing space added and with its last character removed.
        for (const std::string& bad : {c.good + " ", c.good.substr(0, c.good.size() - 1)}) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(bad.size()));
            RawClient raw(sim->port());
            raw.handshake();
            raw.send(bad);
            const auto r = raw.frame();
            EXPECT_EQ(r.code(), "100");
            EXPECT_EQ(at(r.text(), 11, 3), "004");
            // Error 004 sits at 11-13 and the text starts at 14, e.g. a login of 186 gets "Request
            // of 186 characters, 185 expected".
            EXPECT_EQ(r.text().substr(13), "Request of " + std::to_string(bad.size()) + " characters, " +
                                               std::to_string(c.good.size()) + " expected");
        }
    }
    // A user name of two-byte letters moves every field behind it: refused, not logged in.
    RawClient raw(sim->port());
    raw.handshake();
    Machine m;
    // "Bjørn Åsen" is 10 letters but 12 bytes in UTF-8.
    m.user = "Bj\xC3\xB8rn \xC3\x85sen";
    // The user field is padded as if 10 bytes wide, 22 spaces, so it takes 34 bytes instead of 32
    // and the request is 187 instead of 185.
    raw.send("LOGIN     -V2" + pad("ANNE", 32) + pad("s3cret-pass", 64) + pad(m.computer, 32) + m.user +
             std::string(32 - 10, ' ') + pad(m.serial, 12));
    EXPECT_EQ(raw.frame().code(), "100");
    // The newest connection is the one that sent the shifted login; it must hold no user.
    const auto id = sim->connections().back().id;
    EXPECT_TRUE(sim->connection(id)->session.user.empty());
}

} // namespace
} // namespace rr::sim::test
