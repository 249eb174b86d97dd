/*
 * Runs the login session. The replies and server commands registered in attach call
 * loginSucceeded, loginFollowUp, loginRefused, onMasterAnswer, logoff and serverAutologin, while
 * the core's connection callbacks drive the login controls and the two timers. A connect arms the
 * close timer. The session key starts automatic login, which retries on the autologin timer until
 * a login reply names a user or the attempts run out. Every change is shown through the view,
 * which defaults to a shared do-nothing view, and is broadcast as SessionEvents to the subscribed
 * listeners in subscription order.
 */
#include "session/Session.h"

#include <system_error>
#include <utility>

#include "common/DateTime.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "core/Registry.h"
#include "net/Frame.h"
#include "net/LogCommands.h"
#include "session/SessionReplies.h"
#include "session/SessionRequests.h"

namespace rr::session {

namespace {
constexpr std::string_view kPassiveText = "*** passive mode ***";

// Counts UTF-8 characters, not bytes. An empty or unreadable token fails the check and sends the
// user to the login window instead of an automatic login.
bool isTwelveCharacters(std::string_view token) {
    return utf8Length(token) == 12;
}

// One shared do-nothing view for the whole program, so view() always has a target.
NullSessionView& nullView() {
    static NullSessionView v;
    return v;
}

} // namespace

Session::Session(const core::FeatureContext& context, core::UpdateSchedule& updates, TokenStore& tokens,
                 Config config)
    : sender_(context.sender), settings_(context.settings), host_(context.host), updates_(updates),
      clock_(context.clock), tokens_(tokens), instance_(context.instance), config_(std::move(config)),
      view_(&nullView()) {}

// A null pointer falls back to the shared empty view instead of being stored.
void Session::setView(SessionView* view) {
    view_ = view ? view : &nullView();
}

void Session::attach(core::Registry& registry) {
    // Registered with a 1000 ms interval, but startAutomaticLogin sets 500 ms before each start,
    // and every tick switches to 2500 ms.
    autologinTimer_ = &registry.timer("autologin", 1000, [this] { autologinTimerTimer(); });
    // Armed on every connect and stopped on disconnect; a tick ends the client when nobody is
    // logged in by then.
    closeTimer_ = &registry.timer("close", kCloseAfterMs, [this] { closeTimerTimer(); });
    // An accepted manual login; an automatic one is accepted with code 3. The follow-up runs for
    // every OK reply to a login.
    registry.okReply("LOGIN", [this](int, std::string_view text) {
        loginSucceeded(text);
        loginFollowUp(text);
    });
    registry.okReply("AUTOLOGIN", [this](int code, std::string_view text) {
        // Other OK codes skip the lamp, token and control steps, but still run the follow-up,
        // which sets the logged-in user.
        if (code == 3) loginSucceeded(text);
        loginFollowUp(text);
    });
    registry.errorReply("LOGIN", [this](int, std::string_view text) { loginRefused(text); });
    registry.errorReply("AUTOLOGIN", [this](int, std::string_view text) { loginRefused(text); });
    // The handler gets the frame's command text, whose positions 21-23 hold the answer.
    registry.command("CHECK", "ISMASTER",
                     [this](std::string_view frame) { onMasterAnswer(net::commandText(frame)); });
    registry.command("LOGOFF", [this](std::string_view) { logoff(); });
    registry.command("AUTOLOGIN", [this](std::string_view) { serverAutologin(); });
}

void Session::onStart() {
    // The flag is read before showState, so the checkbox shows the result.
    initAutologin(config_.firstArgument);
    showState();
}

void Session::subscribe(std::function<void(SessionEvent)> listener) {
    listeners_.push_back(std::move(listener));
}

void Session::notify(SessionEvent e) {
    for (const auto& l : listeners_)
        l(e);
}

void Session::initAutologin(std::string_view firstArgument) {
    // Any stored value other than "N" leaves automatic login on.
    autologinEnabled_ = settings_.readSetting("Autologin", SettingsStore::kRunningCount) != "N";
    if (firstArgument.starts_with("$$")) {
        autologinEnabled_ = false;
        // The whole argument, "$$" included, goes into the hidden user id edit.
        view().setHiddenUserId(firstArgument);
    }
    view().setAutologinChecked(autologinEnabled_);
}

void Session::showState() {
    // The lamp follows only whether a user name is held, not the connection.
    view().setLoginLamp(loggedInUser_.empty() ? kLampRed : kLampGreen);
    // Passive mode paints the header blue and shows the passive text; normal mode paints it grey
    // with white and no text.
    view().setHeader(passiveMode_ ? kHeaderPassive : kHeaderNormal, passiveMode_ ? kPassiveText : "",
                     passiveMode_ ? kHeaderPassive : kWhite);
    view().enableControls(tabsEnabled_);
    view().setLoginControls(controls_);
    view().setPassiveSwitchVisible(isMaster_);
    view().setAutologinChecked(autologinEnabled_);
}

// ---------------------------------------------------------------------------------------------
// The user

void Session::showLogin() {
    view().showLoginWindow();
}

void Session::sendLogin(std::string_view userId, std::string_view password) {
    send(loginRequest(userId, password, config_.identity));
}

void Session::logoff() {
    // Stopping the timer first keeps a pending automatic login from logging the user straight back
    // in.
    autologinTimer_->stop();
    autologinPending_ = false;
    send(logoffRequest());
    view().setLoginLamp(kLampRed);
    view().setUserInfo("");
    // Once the name is cleared, onTerminating sends no logoff and the close timer treats the
    // client as unattended.
    loggedInUser_.clear();
    // A logged-off window does not name the last user in its caption.
    view().setWindowCaption(captionWithoutUser(view().windowCaption()));
    // The header's user and password edits stay hidden: the login window that opens below is the
    // one login form (two at once would ask the user twice).
    controls_.userIdVisible = false;
    controls_.passwordVisible = false;
    controls_.logoffVisible = false;
    pushControls();
    // Leaves passive mode, empties the report lists and disables the tabs before the master flag
    // goes.
    onLogoffDoing();
    clearMaster();
    host_.announceLoggedOff();
    // The server's session is not waited for: the login window comes at once.
    showLogin();
}

void Session::onLogoffDoing() {
    setPassiveMode(false);
    notify(SessionEvent::ReportsCleared);
    enableControls(false);
    // The company list empties and hides its selector when it hears the logoff; until then no
    // request uses a company of the user who left.
    companySelectorVisible_ = false;
    companySelectorEntry_.clear();
}

void Session::setPassiveMode(bool on) {
    passiveMode_ = on;
    if (on)
        view().setHeader(kHeaderPassive, kPassiveText, kHeaderPassive);
    else
        view().setHeader(kHeaderNormal, "", kWhite);
    // Sent even when the mode did not change, so every caller empties the report lists.
    notify(SessionEvent::ReportsCleared);
}

void Session::switchPassiveMode(bool checked) {
    // Remembered so that checkMaster knows it has to uncheck the switch.
    passiveSwitchChecked_ = checked;
    setPassiveMode(checked);
    // The passive request goes out first, then the company list for the same user.
    send(passiveSwitchRequest());
    send(companyListRequest(loggedInUser_));
}

void Session::checkMaster() {
    send(masterCheckRequest(loggedInUser_));
    // Unchecking the switch leaves passive mode through its change handler, as a click would.
    if (passiveSwitchChecked_) {
        view().setPassiveSwitchChecked(false);
        switchPassiveMode(false);
    }
}

void Session::setAutologin(bool checked) {
    // Stored at once, so the next start reads the new choice in initAutologin.
    settings_.writeSetting("Autologin", SettingsStore::kRunningCount, checked ? "Y" : "N");
    autologinEnabled_ = checked;
}

void Session::requestProfile() {
    send(profileRequest(loggedInUser_));
    notify(SessionEvent::ProfileRequested);
}

void Session::companyChosen() {
    // ReportsCleared comes first, so the lists are empty before listeners ask for the new
    // company's tree.
    notify(SessionEvent::ReportsCleared);
    notify(SessionEvent::CompanyChanged);
}

void Session::setCompanySelector(bool visible, std::string_view selectedEntry) {
    companySelectorVisible_ = visible;
    companySelectorEntry_ = std::string(selectedEntry);
}

std::string Session::usedCompany() const {
    // With the selector offered, an entry "012 Acme" gives "012", and a shorter entry is padded to
    // 3 characters. With the selector hidden, the company from the login reply is used.
    if (companySelectorVisible_) return padText(firstCharacters(companySelectorEntry_, 3), 3);
    return companyNr_;
}

// ---------------------------------------------------------------------------------------------
// Answers from the server

void Session::loginSucceeded(std::string_view commandText) {
    const LoginOkReply reply = parseLoginOk(commandText);
    // A short reply is logged but still handled; its missing fields come back empty.
    if (!reply.complete)
        host_.exceptLog("login reply of " + std::to_string(commandText.size()) +
                        " characters lacks the company fields");
    view().setLoginLamp(kLampGreen);
    // For example, user "U01", company "Acme" and number "012" show as "U01, Acme (012)".
    view().setUserInfo(reply.userId + ", " + reply.companyName + " (" + reply.companyNr + ")");
    companyName_ = reply.companyName;
    companyNr_ = reply.companyNr;
    view().setHiddenUserId(reply.userId);
    // The token is stored per program instance; startAutomaticLogin and the autologin timer read
    // it back for later automatic logins.
    tokens_.writeToken(reply.token, instance_);
    controls_.userIdVisible = false;
    controls_.passwordVisible = false;
    controls_.connectVisible = false;
    controls_.logoffVisible = true;
    pushControls();
    // Once a reply is accepted, no automatic login counts as running.
    autologinPending_ = false;
    if (view().loginWindowVisible()) view().closeLoginWindow();
}

void Session::loginFollowUp(std::string_view commandText) {
    const LoginOkReply reply = parseLoginOk(commandText);
    // Any command word other than exactly "AUTOLOGIN" counts as a manual login.
    const std::string_view kind = reply.word == "AUTOLOGIN" ? "AUTOLOGIN" : "LOGIN";
    removeLeftover(config_.tempProgramCopy);
    // Set before the master check, because that request carries the user.
    loggedInUser_ = reply.userId;
    send(masterCheckRequest(loggedInUser_));
    send(textDateCheckRequest());
    // The old user suffix is cut first, so "Client (u1)" becomes "Client (u2)" on the next login
    // instead of stacking suffixes.
    view().setWindowCaption(captionWithoutUser(view().windowCaption()) + " (" + loggedInUser_ + ")");
    updateProgramVersion_ = reply.updateProgramVersion;
    settings_.writeSetting("Loginuser", SettingsStore::kRunningCount, loggedInUser_);
    // The login time is the clock's current time converted to local time.
    settings_.writeSetting("Logintime", SettingsStore::kRunningCount, formatDateTime(toLocal(clock_.now())));
    settings_.writeSetting("Loginttype", SettingsStore::kRunningCount, kind);
    view().setErrorMessage("");
    onLoginDoing();
    host_.status("logged in as " + loggedInUser_);
    host_.announceLoggedIn();
}

void Session::onLoginDoing() {
    // Each self-update leftover is removed after a login: the temp copy in the follow-up, the
    // "-new" copy here.
    removeLeftover(config_.newProgramCopy);
    if (view().loginWindowVisible()) view().closeLoginWindow();
    enableControls(true);
    updates_.scheduleUpdateCheck(kCheckUpdateAfterLogin);
    // Users whose id begins with "#REP" work in passive mode. setPassiveMode runs only on a
    // change, because it always clears the report lists.
    const bool wantPassive = loggedInUser_.starts_with("#REP");
    if (passiveMode_ != wantPassive) setPassiveMode(wantPassive);
    // The profile, values, company list and message list are requested for the new user.
    send(profileRequest(loggedInUser_));
    send(valuesRequest());
    send(companyListRequest(loggedInUser_));
    send(messageListRequest(loggedInUser_));
    view().relayout();
}

void Session::loginRefused(std::string_view commandText) {
    // For example, number "012" with text "bad password" is shown as "012 bad password".
    const LoginErrorReply reply = parseLoginError(commandText);
    const std::string shown = reply.display();
    // The login window gets the error only while it is open; the main error label always gets it.
    if (view().loginWindowVisible()) view().setLoginWindowError(shown);
    view().setErrorMessage(shown);
    view().setLoginLamp(kLampRed);
    host_.status("login refused");
}

void Session::onMasterAnswer(std::string_view commandText) {
    // Only "YES" changes anything: another answer never takes back a master flag.
    if (!isMasterAnswerYes(commandText)) return;
    isMaster_ = true;
    view().setPassiveSwitchVisible(true);
    notify(SessionEvent::MasterConfirmed);
}

void Session::serverAutologin() {
    // Answers with the stored token exactly as read, without the 12-character check that the timer
    // makes.
    send(autologinRequest(tokens_.readToken(instance_), config_.identity));
}

// ---------------------------------------------------------------------------------------------
// The connection and the timers

void Session::onConnected() {
    // Each connection restarts the two-hour wait and gives automatic login a fresh attempt count.
    closeTimer_->start();
    autologinAttempts_ = 0;
    // The login edits stay disabled until the session key arrives, when startAutomaticLogin
    // enables them.
    controls_.userIdEnabled = false;
    controls_.passwordEnabled = false;
    controls_.loginEnabled = false;
    controls_.logoffEnabled = true;
    pushControls();
}

void Session::onKeySet() {
    startAutomaticLogin();
}

void Session::onTerminating() {
    // Sends a logoff only when online and a non-blank user is held; a name of only blanks counts
    // as nobody.
    if (host_.isOnline() && !trim(loggedInUser_).empty()) send(logoffCommand());
}

void Session::startAutomaticLogin() {
    controls_.loginVisible = true;
    controls_.loginEnabled = true;
    controls_.userIdEnabled = true;
    controls_.passwordEnabled = true;
    pushControls();
    // This instance's stored token decides between automatic login and the login window.
    const std::string token = tokens_.readToken(instance_);
    if (autologinEnabled_ && isTwelveCharacters(token)) {
        // Cleared so that the first tick does not take an old name for a finished login and stop.
        loggedInUser_.clear();
        autologinPending_ = true;
        // The first attempt comes after 500 ms; every later tick waits 2500 ms.
        autologinTimer_->setInterval(kAutologinFirstInterval);
        autologinTimer_->start();
    } else {
        autologinPending_ = false;
        showLogin();
    }
}

void Session::autologinTimerTimer() {
    // A login reply has set the user, so the retries end.
    if (!trim(loggedInUser_).empty()) {
        autologinTimer_->stop();
        autologinAttempts_ = 0;
        autologinPending_ = false;
        return;
    }
    // A tick without the main connection or a 12-character token sends nothing, but still counts
    // as an attempt.
    if (autologinEnabled_ && host_.mainConnected()) {
        const std::string token = tokens_.readToken(instance_);
        if (isTwelveCharacters(token)) send(autologinRequest(token, config_.identity));
    }
    autologinTimer_->setInterval(kAutologinRetryInterval);
    ++autologinAttempts_;
    // With the maximum of 1, the second tick gives up: tick one raises the count to 1, and tick
    // two raises it to 2, which exceeds 1. The failure is then reported and the login window
    // opens.
    if (autologinAttempts_ > autologinMaxAttempts_) {
        autologinTimer_->stop();
        autologinPending_ = false;
        send(failedAutologinReport(config_.identity));
        showLogin();
    }
}

void Session::closeTimerTimer() {
    // Only an online client with nobody logged in is ended; otherwise the tick does nothing.
    if (!host_.isOnline() || !trim(loggedInUser_).empty()) return;
    send(net::LogCommands::closeClientTimeoutLogin(config_.identity.userName, config_.identity.computerName));
    host_.status("nobody logged in for two hours: ending");
    host_.terminateClient();
}

void Session::onDisconnected() {
    // Stopped because the two-hour wait applies only to a connected client.
    closeTimer_->stop();
    view().setUserInfo("");
    view().setLoginLamp(kLampRed);
    controls_.userIdEnabled = true;
    controls_.passwordEnabled = true;
    controls_.loginVisible = true;
    controls_.loginEnabled = true;
    controls_.logoffEnabled = false;
    pushControls();
    // The master flag and its passive switch go; the master check after the next login can set
    // them again.
    clearMaster();
    view().setWindowCaption(captionWithoutUser(view().windowCaption()));
    enableControls(false);
}

// ---------------------------------------------------------------------------------------------

void Session::enableControls(bool enabled) {
    // Remembered so that showState can repeat it.
    tabsEnabled_ = enabled;
    view().enableControls(enabled);
}

void Session::pushControls() {
    view().setLoginControls(controls_);
}

void Session::clearMaster() {
    isMaster_ = false;
    // The passive switch belongs to master users; it goes with the master flag.
    view().setPassiveSwitchVisible(false);
}

void Session::send(const std::string& commandText) {
    // Every request goes out through the core's sender as TCP data.
    sender_.sendTcpData(commandText);
}

void Session::removeLeftover(const std::filesystem::path& file) {
    // An empty path means no leftover was configured.
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::remove(file, ec); // a file that cannot be deleted is passed over
}

std::string Session::captionWithoutUser(std::string_view caption) {
    // A caption without "(" comes back unchanged.
    const std::size_t paren = caption.find('(');
    if (paren == std::string_view::npos) return std::string(caption);
    // Steps back one whole character before the "(", skipping UTF-8 continuation bytes (10xxxxxx),
    // so a multibyte character is never split. For example, in "Reports (u1)" the "(" is at 8, so
    // the cut is 7, the blank, which gives "Reports". A "(" at position 0 gives an empty caption.
    std::size_t cut = paren;
    if (cut > 0) {
        --cut;
        while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return std::string(caption.substr(0, cut));
}

} // namespace rr::session
