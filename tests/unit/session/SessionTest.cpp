/*
 * Drives a Session through a FeatureHarness whose fakes record sent requests, timers, settings,
 * the host and a view recorder. Each test replays what the dispatcher and supervision would do:
 * connect, set the key, feed server replies or call the session's handlers, then advance fake
 * timers. It then checks the lamp, controls, caption, stored tokens and settings sections, and the
 * exact follow-up requests. The fixture attaches the view and an event subscriber before the
 * harness starts, so start-up state is already recorded. Tokens and settings are read from and
 * written to both a "general" section and the harness instance's "instance-02" section.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/DateTime.h"
#include "session/Session.h"
#include "session/SessionRequests.h"
#include "support/FakeSender.h"
#include "support/FakeSettings.h"
#include "support/FakeTimers.h"
#include "support/FakeTokenStore.h"
#include "support/FeatureHarness.h"
#include "support/SessionViewRecorder.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::session;

namespace {

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

const ClientIdentity kId{"PC-07", "kari", "123456789"};

// Builds a full-length OK reply with the same widths as the parser test, ending in six blanks and
// a version, so the follow-up can read the program version.
std::string okReply(const std::string& word, const std::string& user,
                    const std::string& token = "ABCDEFGHIJKL", const std::string& nr = "001",
                    const std::string& name = "Firma AS") {
    auto pad = [](std::string s, std::size_t n) {
        s.resize(std::max(n, s.size()), ' ');
        return s;
    };
    return pad(word, 10) + pad(user, 16) + pad(token, 12) + pad(nr, 3) + pad(name, 30) + "      " +
           "01.09.00.0007";
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        // The view and the subscriber must be in place before h.start(), or the start-up lamp,
        // header and autologin checkbox would not be recorded.
        session.setView(&view);
        session.subscribe([this](SessionEvent e) {
            if (e == SessionEvent::ReportsCleared) ++reportClears;
        });
        // Set before start() so that the start-up code reads this value.
        h.settings.runningCount = 2;
        h.start();
    }

    // Connection up, then the key: what supervision does before a login.
    void connectAndKey() {
        h.connected();
        h.keySet();
    }

    // A whole accepted login as the dispatcher hands it over.
    void acceptLogin(const std::string& word, const std::string& user) {
        // The reply goes through the harness as a framed server message, so the dispatcher runs
        // both login steps, as it would in use.
        h.feed(test::serverFrame(word == "AUTOLOGIN" ? 3 : 0, okReply(word, user)));
    }

    // The harness is declared before session and the references, since members are initialised in
    // declaration order and session is built from h.context() and h.host.
    test::FeatureHarness h{2};
    test::FakeSender& sender = h.sender;
    test::FakeTimerService& timers = h.timers;
    test::FakeSettings& settings = h.settings;
    test::FakeClock& clock = h.clock;
    test::FakeTokenStore tokens;
    test::SessionViewRecorder view;
    int reportClears = 0;
    // h.add hands ownership to the harness and returns a reference; the Config carries the
    // identity plus empty values for the other three entries.
    Session& session =
        h.add(std::make_unique<Session>(h.context(), h.host, tokens, Session::Config{kId, {}, {}, {}}));
};

TEST_F(SessionTest, StartsLoggedOutWithRedLampAndDisabledTabs) {
    EXPECT_EQ(view.loginLamp, kLampRed);
    EXPECT_FALSE(view.tabsEnabled);
    EXPECT_EQ(view.headerColor, rgb(192, 192, 192));
    EXPECT_TRUE(session.autologinEnabled());
    EXPECT_TRUE(view.autologinChecked);
    EXPECT_EQ(session.autologinMaxAttempts(), 1);
}

// With no stored token, connecting and setting the key opens the login window instead of starting
// automatic login.
TEST_F(SessionTest, ManualLoginSendsRequestAndAcceptedLoginFollowsUp) {
    connectAndKey(); // no token: the login window
    EXPECT_TRUE(view.loginWindowShown);
    session.sendLogin("OLA", "secret");
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], loginRequest("OLA", "secret", kId));
    // The login request goes out with the "-none-" key selector.
    EXPECT_EQ(sender.keySelectors[0], "-none-");
    sender.clear();

    const std::string reply = okReply("LOGIN", "OLA", "TOKEN6789012", "017", "Bl\xE5 Bil");
    // loginSucceeded updates the lamp, user info, company and tokens, and hides the header's login
    // controls; the settings, caption, error clearing and follow-up requests come only with
    // loginFollowUp below.
    session.loginSucceeded(reply);
    EXPECT_EQ(view.loginLamp, kLampGreen);
    // User info takes the form "user, company name (company number)", with the name converted to
    // UTF-8.
    EXPECT_EQ(view.userInfo, "OLA, Bl\xC3\xA5 Bil (017)");
    EXPECT_EQ(session.companyNr(), "017");
    EXPECT_EQ(session.companyName(), "Bl\xC3\xA5 Bil");
    EXPECT_EQ(view.eduserid, "OLA");
    EXPECT_EQ(tokens.stored["general"], "TOKEN6789012");
    EXPECT_EQ(tokens.stored["instance-02"], "TOKEN6789012");
    EXPECT_FALSE(view.controls.userIdVisible);
    EXPECT_FALSE(view.controls.passwordVisible);
    EXPECT_FALSE(view.controls.connectVisible);
    EXPECT_TRUE(view.controls.logoffVisible);
    EXPECT_FALSE(view.loginWindowShown);

    view.errmsg = "old error";
    session.loginFollowUp(reply);
    EXPECT_EQ(session.loggedInUser(), "OLA");
    EXPECT_EQ(view.caption, "riRoridi (OLA)");
    EXPECT_EQ(session.updateProgramVersion(), "01.09.00.0007");
    EXPECT_EQ(settings.get("general", "Loginuser"), "OLA");
    EXPECT_EQ(settings.get("instance-02", "Loginuser"), "OLA");
    EXPECT_EQ(settings.get("instance-02", "Logintime"), formatDateTime(toLocal(clock.now())));
    EXPECT_EQ(settings.get("instance-02", "Loginttype"), "LOGIN");
    EXPECT_EQ(view.errmsg, "");
    EXPECT_TRUE(view.tabsEnabled);
    EXPECT_EQ(h.host.updateChecks, std::vector<int>{2000});
    EXPECT_EQ(h.host.loggedIn, 1);
    EXPECT_GE(view.relayouts, 1);
    // The six follow-up requests are expected in exactly this order, the last three keyed by the
    // logged-in user.
    const std::vector<std::string> expected{"CHECK     ISMASTER  OLA" + blanks(13),
                                            "CHECK     TEXTDATE  ",
                                            "PROFILE   GET       RIRORIDI  OLA" + blanks(13),
                                            "GETVALUES ",
                                            "RIRORIDI  GETCOMPLSTOLA" + blanks(13),
                                            "MESSAGES  GETLIST   RIRORIDI        OLA" + blanks(13)};
    EXPECT_EQ(sender.sent, expected);
}

// Each login strips the old " (user)" suffix through captionWithoutUser before adding the new one,
// so suffixes do not pile up.
TEST_F(SessionTest, SecondLoginReplacesTheCaptionSuffix) {
    view.caption = "riRoridi *** prod ***";
    acceptLogin("LOGIN", "OLA");
    acceptLogin("LOGIN", "KARI");
    EXPECT_EQ(view.caption, "riRoridi *** prod *** (KARI)");
}

TEST(SessionCaption, CutsOneCharacterBeforeTheFirstParenthesis) {
    // The cut is one character before the first "(", which also drops the space in front of it.
    EXPECT_EQ(Session::captionWithoutUser("riRoridi (OLA)"), "riRoridi");
    EXPECT_EQ(Session::captionWithoutUser("riRoridi"), "riRoridi");
    EXPECT_EQ(Session::captionWithoutUser("(OLA)"), "");
    // The "(" is at byte 3; stepping back one character removes the whole two-byte ø, leaving "S".
    EXPECT_EQ(Session::captionWithoutUser("S\xC3\xB8(x)"), "S"); // never half a character
}

TEST_F(SessionTest, AutologinReplyRecordsItsKind) {
    acceptLogin("AUTOLOGIN", "OLA");
    // The setting key is spelled "Loginttype" throughout, and the value is the reply's word.
    EXPECT_EQ(settings.get("general", "Loginttype"), "AUTOLOGIN");
}

struct RefusedCase {
    const char* name;
    bool loginWindowOpen;
};

class SessionRefused : public SessionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SessionRefused, ShowsErrorInBothLabelsAndTurnsLampRed) {
    connectAndKey();
    view.loginWindowShown = GetParam().loginWindowOpen;
    view.loginLamp = kLampGreen;
    // The error reply is converted to UTF-8 and shown in display() form, "number text".
    session.loginRefused("LOGIN     017Feil passord \xF8");
    EXPECT_EQ(view.errmsg, "017 Feil passord \xC3\xB8");
    EXPECT_EQ(view.loginWindowError, GetParam().loginWindowOpen ? "017 Feil passord \xC3\xB8" : "");
    EXPECT_EQ(view.loginLamp, kLampRed);
    // The login window's visibility is left as it was; a refusal does not open it.
    EXPECT_EQ(view.loginWindowShown, GetParam().loginWindowOpen); // never reopened
    EXPECT_TRUE(session.loggedInUser().empty());
}

INSTANTIATE_TEST_SUITE_P(Both, SessionRefused,
                         ::testing::Values(RefusedCase{"windowOpen", true},
                                           RefusedCase{"windowClosed", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SessionTest, TwelveCharacterTokenStartsAutologinTimerThenSendsRequest) {
    tokens.writeToken("ABCDEFGHIJKL", 2);
    connectAndKey();
    EXPECT_FALSE(view.loginWindowShown);
    EXPECT_TRUE(session.autologinPending());
    // The close timer is started with the connection, before the autologin timer.
    ASSERT_EQ(timers.starts.size(), 2u); // the close timer with the connection, then the autologin timer
    EXPECT_EQ(timers.starts[0].name, "close");
    EXPECT_EQ(timers.starts[1].name, "autologin");
    EXPECT_EQ(timers.starts[1].interval, 500);
    EXPECT_TRUE(sender.sent.empty());

    session.autologinTimerTimer();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], autologinRequest("ABCDEFGHIJKL", kId));
    // After the first request the timer stays active, with its interval raised from 500 to 2500 ms
    // to wait for the answer.
    EXPECT_EQ(timers.interval("autologin"), 2500);
    EXPECT_TRUE(timers.isActive("autologin"));
    EXPECT_FALSE(view.loginWindowShown);

    // The answer arrives: the next tick stops the timer and resets the attempts.
    acceptLogin("AUTOLOGIN", "OLA");
    // The tick after an accepted autologin stops the timer and resets the attempt count instead of
    // sending again.
    session.autologinTimerTimer();
    EXPECT_FALSE(timers.isActive("autologin"));
    EXPECT_EQ(session.autologinAttempts(), 0);
    EXPECT_FALSE(session.autologinPending());
}

TEST_F(SessionTest, SecondTickSendsAgainThenReportsFailureAndShowsLoginWindow) {
    tokens.writeToken("ABCDEFGHIJKL", 2);
    connectAndKey();
    // With the default maximum of one attempt, the second tick sends once more, then reports the
    // failure to the server, stops the timer and opens the login window.
    session.autologinTimerTimer();
    session.autologinTimerTimer();
    const std::vector<std::string> expected{autologinRequest("ABCDEFGHIJKL", kId),
                                            autologinRequest("ABCDEFGHIJKL", kId),
                                            "WRITELOGX WYB       Autologin doesnt work (kari,PC-07)"};
    EXPECT_EQ(sender.sent, expected);
    EXPECT_FALSE(timers.isActive("autologin"));
    EXPECT_TRUE(view.loginWindowShown);
    EXPECT_FALSE(session.autologinPending());
}

TEST_F(SessionTest, NoRequestWhileDisconnectedButAttemptsCount) {
    tokens.writeToken("ABCDEFGHIJKL", 2);
    connectAndKey();
    h.host.connected = false;
    // A tick while the host is disconnected sends nothing but still counts an attempt; a new
    // connection sets the count back to zero.
    session.autologinTimerTimer();
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(session.autologinAttempts(), 1);
    h.connected();
    EXPECT_EQ(session.autologinAttempts(), 0);
}

struct TokenCase {
    const char* name;
    std::string token;
    bool autologinOn;
};

class SessionNoAutologin : public SessionTest, public ::testing::WithParamInterface<TokenCase> {};

// Automatic login needs a token of exactly twelve characters and the switch turned on; otherwise
// the login window opens as soon as the key is set.
TEST_P(SessionNoAutologin, ShowsLoginWindowAtOnceAndNeverSendsAutologin) {
    tokens.writeToken(GetParam().token, 2);
    if (!GetParam().autologinOn) session.setAutologin(false);
    connectAndKey();
    EXPECT_TRUE(view.loginWindowShown);
    EXPECT_FALSE(session.autologinPending());
    EXPECT_FALSE(timers.isActive("autologin"));
    session.autologinTimerTimer(); // even a stray tick sends nothing for it
    EXPECT_TRUE(sender.startingWith("AUTOLOGIN").empty());
}

INSTANTIATE_TEST_SUITE_P(Tokens, SessionNoAutologin,
                         ::testing::Values(TokenCase{"eleven", "ABCDEFGHIJK", true},
                                           TokenCase{"thirteen", "ABCDEFGHIJKLM", true},
                                           TokenCase{"none", "", true},
                                           TokenCase{"switchedOff", "ABCDEFGHIJKL", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SessionTest, AutologinSwitchWritesSettingAndStartUpReadsIt) {
    session.setAutologin(false);
    // The switch is written as "N" or "Y" to both the general and the instance section.
    EXPECT_EQ(settings.get("general", "Autologin"), "N");
    EXPECT_EQ(settings.get("instance-02", "Autologin"), "N");
    EXPECT_FALSE(session.autologinEnabled());
    session.initAutologin();
    EXPECT_FALSE(session.autologinEnabled());
    EXPECT_FALSE(view.autologinChecked);
    session.setAutologin(true);
    EXPECT_EQ(settings.get("instance-02", "Autologin"), "Y");
    // "$$" switches automatic login off whatever the settings say.
    session.initAutologin("$$OLA");
    EXPECT_FALSE(session.autologinEnabled());
    EXPECT_EQ(view.eduserid, "$$OLA");
}

TEST_F(SessionTest, ServerAutologinRequestSendsStoredToken) {
    tokens.writeToken("ABCDEFGHIJKL", 2);
    // A server-requested autologin sends the stored token at once, without the timer or a
    // connection and key.
    session.serverAutologin();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], autologinRequest("ABCDEFGHIJKL", kId));
}

TEST_F(SessionTest, RepUserSwitchesPassiveModeOnAndTheNextUserOff) {
    // A user starting with "#REP" (four characters are checked) turns passive mode on and colours
    // the header blue.
    acceptLogin("LOGIN", "#REP0001");
    EXPECT_TRUE(session.passiveMode());
    EXPECT_EQ(view.headerColor, rgb(0, 0, 255));
    EXPECT_EQ(view.headerLabel, "*** passive mode ***");
    EXPECT_EQ(view.headerLabelColor, rgb(0, 0, 255));
    const int clears = reportClears;
    acceptLogin("LOGIN", "OLA");
    EXPECT_FALSE(session.passiveMode());
    EXPECT_EQ(view.headerColor, rgb(192, 192, 192));
    EXPECT_EQ(view.headerLabel, "");
    EXPECT_EQ(view.headerLabelColor, rgb(255, 255, 255));
    // Leaving passive mode raises ReportsCleared, which the fixture's subscriber counts.
    EXPECT_GT(reportClears, clears);
    acceptLogin("LOGIN", "#RE"); // fewer than four characters is no "#REP"
    EXPECT_FALSE(session.passiveMode());
}

TEST_F(SessionTest, LogoffReturnsToLoginWindow) {
    connectAndKey();
    acceptLogin("LOGIN", "#REP0001");
    session.onMasterAnswer("CHECK     ISMASTER  YES");
    session.setCompanySelector(true, "002 Annen AS");
    // The autologin timer is started by hand so the test can show that logoff stops it.
    timers.timer("autologin").start();
    sender.clear();
    view.loginWindowShown = false;

    session.logoff();
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], "LOGOFF  ");
    EXPECT_FALSE(timers.isActive("autologin"));
    EXPECT_EQ(view.loginLamp, kLampRed);
    EXPECT_EQ(view.userInfo, "");
    EXPECT_TRUE(session.loggedInUser().empty());
    // The login window is the one login form: the header's edits stay hidden.
    EXPECT_FALSE(view.controls.userIdVisible);
    EXPECT_FALSE(view.controls.passwordVisible);
    EXPECT_FALSE(view.controls.logoffVisible);
    EXPECT_FALSE(session.passiveMode());
    EXPECT_FALSE(session.isMaster());
    EXPECT_FALSE(view.passiveSwitchVisible);
    EXPECT_FALSE(view.tabsEnabled);
    // Logoff resets the company selector, so the used company is the login company again.
    EXPECT_EQ(session.usedCompany(), "001");
    EXPECT_EQ(view.caption, "riRoridi");
    EXPECT_TRUE(view.loginWindowShown);
}

TEST_F(SessionTest, MasterCheckYesSetsAndOtherAnswersLeaveIt) {
    acceptLogin("LOGIN", "OLA");
    int confirmed = 0;
    session.subscribe([&](SessionEvent e) { confirmed += e == SessionEvent::MasterConfirmed; });
    session.onMasterAnswer("CHECK     ISMASTER  NO ");
    EXPECT_FALSE(session.isMaster());
    EXPECT_EQ(confirmed, 0);
    session.onMasterAnswer("CHECK     ISMASTER  YES");
    EXPECT_TRUE(session.isMaster());
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(view.passiveSwitchVisible);
    session.onMasterAnswer("CHECK     ISMASTER  NO ");
    // A later "NO" does not clear the master flag; only a disconnect clears it and hides the
    // passive switch.
    EXPECT_TRUE(session.isMaster());
    h.disconnected();
    EXPECT_FALSE(session.isMaster());
    EXPECT_FALSE(view.passiveSwitchVisible);
}

TEST_F(SessionTest, LogoClickChecksMasterAndLeavesPassiveMode) {
    acceptLogin("LOGIN", "OLA");
    session.onMasterAnswer("CHECK     ISMASTER  YES");
    session.switchPassiveMode(true);
    EXPECT_TRUE(session.passiveMode());
    sender.clear();
    view.passiveSwitchChecked = true;

    session.checkMaster();
    // With the passive switch on, checkMaster turns passive mode off, sends the switch request and
    // asks for the company list again, after the master check.
    EXPECT_FALSE(session.passiveMode());
    EXPECT_FALSE(view.passiveSwitchChecked);
    const std::vector<std::string> expected{"CHECK     ISMASTER  OLA" + blanks(13), "RIRORIDI  SWITCHPAS ",
                                            "RIRORIDI  GETCOMPLSTOLA" + blanks(13)};
    EXPECT_EQ(sender.sent, expected);

    sender.clear();
    session.checkMaster(); // switch already off: only the master check
    EXPECT_EQ(sender.sent, std::vector<std::string>{"CHECK     ISMASTER  OLA" + blanks(13)});
}

TEST_F(SessionTest, UsedCompanyFollowsTheVisibleSelector) {
    acceptLogin("LOGIN", "OLA");
    EXPECT_EQ(session.usedCompany(), "001");
    session.setCompanySelector(true, "*");
    // A visible selector gives the first three characters of its text, padded with blanks: "*"
    // becomes "*  ".
    EXPECT_EQ(session.usedCompany(), "*  ");
    session.setCompanySelector(true, "042 Firma");
    EXPECT_EQ(session.usedCompany(), "042");
    session.setCompanySelector(false, "042 Firma");
    // A hidden selector falls back to the login company, whatever text it holds.
    EXPECT_EQ(session.usedCompany(), "001");
}

TEST_F(SessionTest, ControlStatesFollowTheConnection) {
    h.connected();
    // Right after connecting, the login controls stay disabled until automatic login is started or
    // given up.
    EXPECT_FALSE(view.controls.loginEnabled);
    EXPECT_FALSE(view.controls.userIdEnabled);
    EXPECT_FALSE(view.controls.passwordEnabled);
    EXPECT_TRUE(view.controls.logoffEnabled);
    session.startAutomaticLogin();
    EXPECT_TRUE(view.controls.loginEnabled);
    EXPECT_TRUE(view.controls.loginVisible);
    acceptLogin("LOGIN", "OLA");
    EXPECT_TRUE(view.tabsEnabled);
    h.disconnected();
    EXPECT_TRUE(view.controls.loginEnabled);
    EXPECT_FALSE(view.controls.logoffEnabled);
    EXPECT_FALSE(view.tabsEnabled);
    EXPECT_EQ(view.loginLamp, kLampRed);
    EXPECT_EQ(view.userInfo, "");
    EXPECT_EQ(view.caption, "riRoridi");
}

TEST_F(SessionTest, LoginDeletesSelfUpdateLeftovers) {
    // The process id makes the temporary directory unique to this run.
    const auto dir = std::filesystem::temp_directory_path() / ("rr-session-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto tempCopy = dir / "riroridi";
    const auto newCopy = dir / "riroridi-new";
    std::ofstream(tempCopy) << "x";
    std::ofstream(newCopy) << "x";
    test::FeatureHarness other;
    // A separate harness is used so that the two leftover paths can be passed as the Config's
    // second and third entries; it is not started, and loginSucceeded and loginFollowUp are called
    // directly.
    Session& s = other.add(std::make_unique<Session>(other.context(), other.host, tokens,
                                                     Session::Config{kId, tempCopy, newCopy, {}}));
    const std::string reply = okReply("LOGIN", "OLA");
    s.loginSucceeded(reply);
    s.loginFollowUp(reply);
    // Both leftover files are gone once the login has been followed up.
    EXPECT_FALSE(std::filesystem::exists(tempCopy));
    EXPECT_FALSE(std::filesystem::exists(newCopy));
    std::filesystem::remove_all(dir);
}

TEST_F(SessionTest, ShortLoginReplyIsLoggedAndLosesNothing) {
    // A 13-character reply goes through the normal dispatch: the user is read, the short length is
    // logged, and no token is kept.
    h.feed(test::serverFrame(0, "LOGIN     OLA"));
    EXPECT_EQ(session.loggedInUser(), "OLA");
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("13 characters"), std::string::npos);
    EXPECT_EQ(tokens.stored["general"], ""); // no token came, none is kept
}

} // namespace

// Two hours after a connect, a client nobody has logged in to ends itself (the print agent too, so
// that its service unit starts it afresh); a logged-in session, or a client offline, is left alone.
TEST_F(SessionTest, CloseTimerEndsAConnectedClientNobodyLoggedInTo) {
    struct Case {
        const char* name;
        bool online;
        bool loggedIn;
        bool ends;
    };
    const Case cases[] = {{"nobodyLoggedIn", true, false, true},
                          {"loggedIn", true, true, false},
                          {"offline", false, false, false}};
    // Each case builds its own harness and token store, so timers and terminations do not carry
    // over between cases.
    for (const auto& c : cases) {
        test::FeatureHarness fh{2};
        test::FakeTokenStore store;
        const auto& fresh =
            fh.add(std::make_unique<Session>(fh.context(), fh.host, store, Session::Config{kId, {}, {}, {}}));
        // start() follows add() so that the session is in the harness when it starts.
        fh.start();
        fh.connected();
        EXPECT_TRUE(fh.timers.isActive("close")) << c.name;
        EXPECT_EQ(fh.timers.interval("close"), Session::kCloseAfterMs) << c.name;
        if (c.loggedIn) fh.feed(test::serverFrame(0, okReply("LOGIN", "OLA")));
        EXPECT_EQ(fresh.loggedInUser().empty(), !c.loggedIn) << c.name;
        // Online state is set after the login, just before the timer runs out.
        fh.host.online = c.online;
        fh.sender.clear();
        // One second short of kCloseAfterMs nothing happens; the final second fires the close
        // timer.
        fh.timers.advance(std::chrono::milliseconds(Session::kCloseAfterMs - 1000));
        EXPECT_EQ(fh.host.terminations, 0) << c.name;
        fh.timers.advance(std::chrono::seconds(1));
        EXPECT_EQ(fh.host.terminations, c.ends ? 1 : 0) << c.name;
        const auto closing = fh.sender.startingWith("WRITELOGX WYB       close client (");
        ASSERT_EQ(closing.size(), c.ends ? 1u : 0u) << c.name;
        if (c.ends) {
            // The log line names the identity's second and first fields before the process ends.
            EXPECT_EQ(closing[0], "WRITELOGX WYB       close client (kari,PC-07) because of timeout login");
        }
    }
}

TEST_F(SessionTest, CloseTimerStopsWithTheConnection) {
    h.connected();
    // A disconnect stops the close timer, so a full kCloseAfterMs later nothing ends.
    h.disconnected();
    EXPECT_FALSE(timers.isActive("close"));
    timers.advance(std::chrono::milliseconds(Session::kCloseAfterMs));
    EXPECT_EQ(h.host.terminations, 0);
}
