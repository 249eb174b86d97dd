/*
 * Keeps the user's login state and mirrors it into a SessionView. That state covers the logged-in
 * user, login controls, passive mode, the master flag, the company selector and automatic login
 * with a stored 12-character token on a retry timer. User clicks and server answers change the
 * fields, send command texts through the sender, and call optional hooks (clearReports,
 * reloadActiveTree, reloadTexts, showProfileWindow, log) that each call checks before use. Hooks
 * set after an event miss that event. loggedInUser_ is set only by loginFollowUp, and
 * autologinTimerTimer reads it to know the login has succeeded.
 */
#include "browse/Session.h"

#include <system_error>
#include <utility>

#include "browse/SessionReplies.h"
#include "browse/SessionRequests.h"
#include "common/DateTime.h"
#include "common/Text.h"
#include "common/Trace.h"

namespace rr::browse {

namespace {
// This text is shown in the header while passive mode is on.
constexpr std::string_view kPassiveText = "*** passive mode ***";

bool isTwelveCharacters(std::string_view token) {
    // The token's length is measured by utf8Length. Any length other than 12, including an empty
    // token, means no automatic login.
    return utf8Length(token) == 12;
}

// The first n UTF-8 characters of a text.
std::string firstCharacters(std::string_view text, std::size_t n) {
    // For "Ä12x" with n = 3, the loop stops at the fourth lead byte and returns "Ä12". A
    // continuation byte never starts a character, so no character is cut in half.
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == n) break;
            ++count;
        }
    }
    return std::string(text.substr(0, i));
}
} // namespace

Session::Session(net::CommandSender& sender, TimerControl& timers, SettingsStore& settings,
                 TokenStore& tokens, SessionView& view, std::function<bool()> connectionUp,
                 const Clock& clock, Config config)
    : sender_(sender), timers_(timers), settings_(settings), tokens_(tokens), view_(view),
      connectionUp_(std::move(connectionUp)), clock_(clock), config_(std::move(config)) {}

void Session::setHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
}

void Session::initAutologin(std::string_view firstArgument) {
    // Any stored value other than "N" turns automatic login on.
    autologinEnabled_ = settings_.readSetting("Autologin", SettingsStore::kRunningCount) != "N";
    // A first argument beginning with "$$" turns automatic login off for this run and is passed to
    // the view as the hidden user id.
    if (firstArgument.starts_with("$$")) {
        autologinEnabled_ = false;
        view_.setHiddenUserId(firstArgument);
    }
    view_.setAutologinChecked(autologinEnabled_);
}

void Session::showState() {
    // Everything is redrawn from the fields, so calling this again after any change gives the same
    // screen.
    view_.setLoginLamp(loggedInUser_.empty() ? kLampRed : kLampGreen);
    view_.setHeader(passiveMode_ ? kHeaderPassive : kHeaderNormal, passiveMode_ ? kPassiveText : "",
                    passiveMode_ ? kHeaderPassive : kWhite);
    view_.enableControls(tabsEnabled_);
    view_.setLoginControls(controls_);
    view_.setCompanyLabelVisible(false);
    view_.setPassiveSwitchVisible(isMaster_);
    view_.setAutologinChecked(autologinEnabled_);
}

// ---------------------------------------------------------------------------------------------
// The user

void Session::loginClick() {
    view_.showLoginWindow();
}

void Session::sendLogin(std::string_view userId, std::string_view password) {
    send(loginRequest(userId, password, config_.identity));
}

void Session::logoffClick() {
    // The timer is stopped first, so a pending automatic login cannot log the user back in after
    // the logoff request.
    timers_.stop(TimerId::Autologin);
    autologinPending_ = false;
    send(logoffRequest());
    view_.setLoginLamp(kLampRed);
    view_.setUserInfo("");
    loggedInUser_.clear();
    // A logged-off window does not name the last user in its caption.
    view_.setWindowCaption(captionWithoutUser(view_.windowCaption()));
    controls_.userIdVisible = true;
    controls_.passwordVisible = true;
    controls_.logoffVisible = false;
    pushControls();
    // Passive mode ends and the clearReports hook runs twice, once through setPassiveMode and once
    // directly.
    onLogoffDoing();
    clearMaster();
    // The server's session is not waited for: the login window comes at once.
    loginClick();
}

void Session::onLogoffDoing() {
    setPassiveMode(false);
    if (hooks_.clearReports) hooks_.clearReports();
    enableControls(false);
    companySelectorVisible_ = false;
    companySelectorEntry_.clear();
    view_.clearCompanySelector();
    view_.setCompanyLabelVisible(false);
}

void Session::setPassiveMode(bool on) {
    // The report lists are cleared even when the mode does not change. Callers that want to avoid
    // that, like onLoginDoing, compare first.
    passiveMode_ = on;
    if (on)
        view_.setHeader(kHeaderPassive, kPassiveText, kHeaderPassive);
    else
        view_.setHeader(kHeaderNormal, "", kWhite);
    if (hooks_.clearReports) hooks_.clearReports();
}

void Session::cbPassiveModeChange(bool checked) {
    // The switch's state is kept so Image1Click can tell whether passive mode must be left.
    passiveSwitchChecked_ = checked;
    setPassiveMode(checked);
    send(passiveSwitchRequest());
    // The company list is asked for again after every switch change.
    send(companyListRequest(loggedInUser_));
}

void Session::Image1Click() {
    send(masterCheckRequest(loggedInUser_));
    // Unchecking the switch leaves passive mode through its change handler, as a click would.
    if (passiveSwitchChecked_) {
        // The view's switch is unchecked before the handler runs, so the screen and
        // passiveSwitchChecked_ agree. The handler then sends the switch and company list requests
        // as a user click would.
        view_.setPassiveSwitchChecked(false);
        cbPassiveModeChange(false);
    }
}

void Session::cbAutologinChange(bool checked) {
    // The setting is written at once. initAutologin reads it on the next start, and the timer
    // reads autologinEnabled_ on each tick.
    settings_.writeSetting("Autologin", SettingsStore::kRunningCount, checked ? "Y" : "N");
    autologinEnabled_ = checked;
}

void Session::imgMenuClick() {
    send(profileRequest(loggedInUser_));
    if (hooks_.showProfileWindow) hooks_.showProfileWindow();
}

void Session::cbCompanyListCloseUp() {
    // The lists are emptied before the tree reloads, so no old company's reports stay beside the
    // new company's folders.
    if (hooks_.clearReports) hooks_.clearReports();
    if (hooks_.reloadActiveTree) hooks_.reloadActiveTree();
}

void Session::setCompanySelector(bool visible, std::string_view selectedEntry) {
    companySelectorVisible_ = visible;
    companySelectorEntry_ = std::string(selectedEntry);
}

std::string Session::usedCompany() const {
    // With the selector shown, the first three UTF-8 characters of the entry go through padText
    // with width 3, so "ABC Company" gives "ABC". Otherwise the result is the company number from
    // the login reply.
    if (companySelectorVisible_) return padText(firstCharacters(companySelectorEntry_, 3), 3);
    return companyNr_;
}

// ---------------------------------------------------------------------------------------------
// Answers from the server

void Session::loginSucceeded(std::string_view commandText) {
    const LoginOkReply reply = parseLoginOk(commandText);
    // An incomplete reply is only logged. The fields it has are still used below.
    if (!reply.complete)
        log("login reply of " + std::to_string(commandText.size()) + " characters lacks the company fields");
    view_.setLoginLamp(kLampGreen);
    view_.setUserInfo(reply.userId + ", " + reply.companyName + " (" + reply.companyNr + ")");
    companyName_ = reply.companyName;
    companyNr_ = reply.companyNr;
    view_.setHiddenUserId(reply.userId);
    // The token is stored for this instance; startAutomaticLogin and the autologin timer read it
    // back.
    tokens_.writeToken(reply.token, config_.instance);
    controls_.userIdVisible = false;
    controls_.passwordVisible = false;
    controls_.connectVisible = false;
    controls_.logoffVisible = true;
    pushControls();
    // The timer keeps running here. It stops on its next tick once loginFollowUp has set
    // loggedInUser_.
    autologinPending_ = false;
    if (view_.loginWindowVisible()) view_.closeLoginWindow();
}

void Session::loginFollowUp(std::string_view commandText) {
    const LoginOkReply reply = parseLoginOk(commandText);
    // Only the reply word "AUTOLOGIN" is recorded as such in "Loginttype". Every other word is
    // recorded as "LOGIN".
    const std::string_view kind = reply.word == "AUTOLOGIN" ? "AUTOLOGIN" : "LOGIN";
    removeLeftover(config_.tempProgramCopy);
    loggedInUser_ = reply.userId;
    send(masterCheckRequest(loggedInUser_));
    send(textDateCheckRequest());
    // Any earlier user is cut from the caption before the new one is added, so "App (old)" becomes
    // "App (bob)".
    view_.setWindowCaption(captionWithoutUser(view_.windowCaption()) + " (" + loggedInUser_ + ")");
    updateProgramVersion_ = reply.updateProgramVersion;
    settings_.writeSetting("Loginuser", SettingsStore::kRunningCount, loggedInUser_);
    settings_.writeSetting("Logintime", SettingsStore::kRunningCount, formatDateTime(toLocal(clock_.now())));
    settings_.writeSetting("Loginttype", SettingsStore::kRunningCount, kind);
    view_.setErrorMessage("");
    onLoginDoing();
    if (hooks_.reloadTexts) hooks_.reloadTexts();
}

void Session::onLoginDoing() {
    removeLeftover(config_.newProgramCopy);
    view_.setCompanyLabelVisible(false);
    if (view_.loginWindowVisible()) view_.closeLoginWindow();
    enableControls(true);
    timers_.setInterval(TimerId::CheckUpdate, kCheckUpdateAfterLogin);
    // A user id beginning with "#REP" runs in passive mode. The comparison avoids clearing the
    // lists when the mode is already right.
    const bool wantPassive = loggedInUser_.starts_with("#REP");
    if (passiveMode_ != wantPassive) setPassiveMode(wantPassive);
    send(profileRequest(loggedInUser_));
    send(valuesRequest());
    send(companyListRequest(loggedInUser_));
    send(messageListRequest(loggedInUser_));
    view_.relayout();
}

void Session::loginRefused(std::string_view commandText) {
    const LoginErrorReply reply = parseLoginError(commandText);
    const std::string shown = reply.display();
    if (view_.loginWindowVisible()) view_.setLoginWindowError(shown);
    view_.setErrorMessage(shown);
    view_.setLoginLamp(kLampRed);
}

void Session::onMasterAnswer(std::string_view commandText) {
    // Only "YES" changes anything: another answer never takes back a master flag.
    if (!isMasterAnswerYes(commandText)) return;
    isMaster_ = true;
    view_.setCompanyLabelVisible(true);
    view_.setPassiveSwitchVisible(true);
}

void Session::serverAutologin() {
    send(autologinRequest(tokens_.readToken(config_.instance), config_.identity));
}

// ---------------------------------------------------------------------------------------------
// Supervision

void Session::onConnected() {
    // A new connection starts the automatic login attempts from zero.
    autologinAttempts_ = 0;
    controls_.userIdEnabled = false;
    controls_.passwordEnabled = false;
    controls_.loginEnabled = false;
    controls_.logoffEnabled = true;
    pushControls();
}

void Session::startAutomaticLogin() {
    controls_.loginVisible = true;
    controls_.loginEnabled = true;
    controls_.userIdEnabled = true;
    controls_.passwordEnabled = true;
    pushControls();
    const std::string token = tokens_.readToken(config_.instance);
    if (autologinEnabled_ && isTwelveCharacters(token)) {
        // The user is cleared so the first timer tick does not take an earlier user as a finished
        // login and stop.
        loggedInUser_.clear();
        autologinPending_ = true;
        timers_.setInterval(TimerId::Autologin, kAutologinFirstInterval);
        timers_.start(TimerId::Autologin);
    } else {
        autologinPending_ = false;
        loginClick();
    }
}

void Session::autologinTimerTimer() {
    if (!trim(loggedInUser_).empty()) {
        timers_.stop(TimerId::Autologin);
        autologinAttempts_ = 0;
        autologinPending_ = false;
        return;
    }
    // A missing connection check is treated as no connection, so no request is sent, but the
    // attempt is still counted below.
    if (autologinEnabled_ && connectionUp_ && connectionUp_()) {
        const std::string token = tokens_.readToken(config_.instance);
        if (isTwelveCharacters(token)) send(autologinRequest(token, config_.identity));
    }
    timers_.setInterval(TimerId::Autologin, autologinRetryInterval_);
    ++autologinAttempts_;
    // With a maximum of 3, ticks 1 to 3 retry and tick 4 stops the timer, reports the failure and
    // shows the login window.
    if (autologinAttempts_ > autologinMaxAttempts_) {
        timers_.stop(TimerId::Autologin);
        autologinPending_ = false;
        send(failedAutologinReport(config_.identity));
        loginClick();
    }
}

void Session::onDisconnected() {
    view_.setUserInfo("");
    view_.setLoginLamp(kLampRed);
    controls_.userIdEnabled = true;
    controls_.passwordEnabled = true;
    controls_.loginVisible = true;
    controls_.loginEnabled = true;
    controls_.logoffEnabled = false;
    pushControls();
    clearMaster();
    view_.setWindowCaption(captionWithoutUser(view_.windowCaption()));
    enableControls(false);
}

// ---------------------------------------------------------------------------------------------

void Session::enableControls(bool enabled) {
    tabsEnabled_ = enabled;
    view_.enableControls(enabled);
}

void Session::pushControls() {
    view_.setLoginControls(controls_);
}

void Session::clearMaster() {
    isMaster_ = false;
    view_.setCompanyLabelVisible(false);
    // The passive switch belongs to master users; it goes with the master flag.
    view_.setPassiveSwitchVisible(false);
}

void Session::send(const std::string& commandText) {
    sender_.sendTcpData(commandText);
}

void Session::log(std::string_view line) {
    if (hooks_.log)
        hooks_.log(line);
    else
        traceRing().insertTrace(__LINE__, "session", "F", line);
}

void Session::removeLeftover(const std::filesystem::path& file) {
    // An empty path means no such file is configured. The error_code overload keeps a failed
    // delete from throwing.
    if (file.empty()) return;
    std::error_code ec;
    std::filesystem::remove(file, ec); // a file that cannot be deleted is passed over
}

std::string Session::captionWithoutUser(std::string_view caption) {
    const std::size_t paren = caption.find('(');
    if (paren == std::string_view::npos) return std::string(caption);
    // The character before '(' is dropped too, stepping back over UTF-8 continuation bytes, so
    // "App (bob)" gives "App". A '(' at position 0 gives an empty caption.
    std::size_t cut = paren;
    if (cut > 0) {
        --cut;
        while (cut > 0 && (static_cast<unsigned char>(caption[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return std::string(caption.substr(0, cut));
}

} // namespace rr::browse
