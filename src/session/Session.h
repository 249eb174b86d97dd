// The login session on the main connection: who is logged in for which company, automatic login
// with the stored token, logoff, the master check and passive mode, and which login controls of the
// main window are usable. It is the first feature of the client: it registers its replies and
// timers with the core, sends through the core's sender and shows everything through SessionView.
// Other features read its state through SessionState and hear its changes by subscribing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Color.h"
#include "common/Lamps.h"
#include "common/SettingsStore.h"
#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/Host.h"
#include "core/UpdateSchedule.h"
#include "net/Sender.h"
#include "session/ClientIdentity.h"
#include "session/SessionView.h"
#include "session/TokenStore.h"

namespace rr::session {

// What the session tells the features that follow it, besides login and logoff.
enum class SessionEvent {
    ReportsCleared,   // passive mode switched or the user logged off: every report list empties
    CompanyChanged,   // the master user chose another company: the shown tree is asked for again
    ProfileRequested, // the menu image: the profile window opens
    MasterConfirmed,  // the server answered the master check with "YES"
};

// The session as other features read it.
class SessionState {
public:
    virtual ~SessionState() = default;
    virtual const std::string& loggedInUser() const = 0;
    virtual const std::string& companyNr() const = 0;
    virtual const std::string& companyName() const = 0;
    virtual bool isMaster() const = 0;
    virtual bool passiveMode() const = 0;
    // The 3-character company that browsing requests carry.
    virtual std::string usedCompany() const = 0;
    // Called on the user-interface thread for every event, in the order of subscription.
    virtual void subscribe(std::function<void(SessionEvent)> listener) = 0;
};

class Session final : public core::Feature, public SessionState {
public:
    static constexpr Color kHeaderPassive = rgb(0, 0, 255);
    static constexpr Color kHeaderNormal = rgb(192, 192, 192);
    static constexpr Color kWhite = rgb(255, 255, 255);
    static constexpr int kAutologinFirstInterval = 500;
    static constexpr int kAutologinRetryInterval = 2500;
    static constexpr int kCheckUpdateAfterLogin = 2000;
    static constexpr int kCloseAfterMs = 7200000; // a connected client nobody logs in to ends after two hours

    struct Config {
        ClientIdentity identity;
        // Left-overs of a self-update, deleted after a login when not empty: the copy of the program
        // file in the temp folder, and the program's "-new" copy in the program folder.
        std::filesystem::path tempProgramCopy;
        std::filesystem::path newProgramCopy;
        // The program's first argument: one beginning with "$$" switches automatic login off.
        std::string firstArgument;
    };

    // updates: the update check's timer, which a login moves near.
    Session(const core::FeatureContext& context, core::UpdateSchedule& updates, TokenStore& tokens,
            Config config);

    // The window that shows the session; nullptr shows nothing. Set once the window exists.
    void setView(SessionView* view);

    // core::Feature
    std::string_view name() const override { return "session"; }
    void attach(core::Registry& registry) override;
    void onStart() override;
    void onConnected() override;
    void onKeySet() override;
    void onDisconnected() override;
    void onTerminating() override;

    // SessionState
    const std::string& loggedInUser() const override { return loggedInUser_; }
    const std::string& companyNr() const override { return companyNr_; }
    const std::string& companyName() const override { return companyName_; }
    bool isMaster() const override { return isMaster_; }
    bool passiveMode() const override { return passiveMode_; }
    std::string usedCompany() const override;
    void subscribe(std::function<void(SessionEvent)> listener) override;

    // --- start-up ---
    // Reads "Autologin" (off when "N"); a first argument beginning with "$$" switches automatic
    // login off whatever the setting says and goes into the hidden user id edit.
    void initAutologin(std::string_view firstArgument = {});
    // Pushes the whole state to the view (lamp, header, controls, tab control).
    void showState();

    // --- the user ---
    void showLogin();
    // The login window's login: sends the login request exactly as typed.
    void sendLogin(std::string_view userId, std::string_view password);
    void logoff(); // also the server command "LOGOFF    "
    void setPassiveMode(bool on);
    // The passive switch: passive mode on or off, told to the server, and the company list asked again.
    void switchPassiveMode(bool checked);
    // The master check; a checked passive switch is unchecked, which leaves passive mode.
    void checkMaster();
    void setAutologin(bool checked);
    // Asks for the user's profile; the profile window opens.
    void requestProfile();
    // The master user chose a company: the lists empty and the shown tree is asked for again.
    void companyChosen();
    // The company selector as the company list offers it: offered or not, and the company of its
    // chosen item (the first 3 characters count). Only the company list calls this.
    void setCompanySelector(bool visible, std::string_view selectedEntry);
    // The status bar's user panel (the profile widens the login's text).
    void showUserInfo(std::string_view text) { view().setUserInfo(text); }

    // --- answers from the server ---
    // OK reply of a login (the successful-login steps).
    void loginSucceeded(std::string_view commandText);
    // After the OK handling, when the reply answers a login. The reply's command word ("LOGIN" or
    // "AUTOLOGIN") is the login kind written to the settings.
    void loginFollowUp(std::string_view commandText);
    // Error reply of a login.
    void loginRefused(std::string_view commandText);
    // "CHECK     ISMASTER  " from the server.
    void onMasterAnswer(std::string_view commandText);
    // "AUTOLOGIN " from the server: send the automatic login request with the stored token.
    void serverAutologin();

    // --- timers ---
    void startAutomaticLogin(); // the server set the session key ("SETCKEY   ")
    void autologinTimerTimer();
    void closeTimerTimer();

    // --- state ---
    bool autologinEnabled() const { return autologinEnabled_; }
    bool autologinPending() const { return autologinPending_; }
    int autologinAttempts() const { return autologinAttempts_; }
    int autologinMaxAttempts() const { return autologinMaxAttempts_; }
    const std::string& updateProgramVersion() const { return updateProgramVersion_; }
    const LoginControls& loginControls() const { return controls_; }
    bool tabsEnabled() const { return tabsEnabled_; }

    // The caption without the " (user)" suffix: cut one character before its first "(".
    static std::string captionWithoutUser(std::string_view caption);

private:
    void onLoginDoing();
    void onLogoffDoing();
    void enableControls(bool enabled);
    void pushControls();
    void clearMaster();
    void send(const std::string& commandText);
    void notify(SessionEvent e);
    static void removeLeftover(const std::filesystem::path& file);
    SessionView& view() { return *view_; }

    net::CommandSender& sender_;
    SettingsStore& settings_;
    core::Host& host_;
    core::UpdateSchedule& updates_;
    const Clock& clock_;
    TokenStore& tokens_;
    int instance_;
    Config config_;
    SessionView* view_;
    Timer* autologinTimer_ = nullptr;
    Timer* closeTimer_ = nullptr;
    std::vector<std::function<void(SessionEvent)>> listeners_;

    std::string loggedInUser_;
    std::string companyNr_;
    std::string companyName_;
    bool isMaster_ = false;
    bool passiveMode_ = false;
    bool autologinEnabled_ = true;
    bool autologinPending_ = false;
    int autologinAttempts_ = 0;
    int autologinMaxAttempts_ = 1;
    std::string updateProgramVersion_;

    LoginControls controls_;
    bool tabsEnabled_ = false;
    bool passiveSwitchChecked_ = false;
    bool companySelectorVisible_ = false;
    std::string companySelectorEntry_;
};

} // namespace rr::session
