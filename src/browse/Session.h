// The login session on the main connection: who is logged in for which company, automatic login
// with the stored token, logoff, the master check and passive mode, and which login controls of the
// main window are usable. It sends through CommandSender, keeps time with Clock and TimerControl,
// and shows everything through SessionView.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "browse/ClientIdentity.h"
#include "browse/SessionView.h"
#include "browse/TokenStore.h"
#include "common/Clock.h"
#include "common/Color.h"
#include "common/SettingsStore.h"
#include "common/Timers.h"
#include "net/Sender.h"

namespace rr::browse {

class Session {
public:
    static constexpr Color kLampGreen = rgb(0, 128, 0);
    static constexpr Color kLampRed = rgb(255, 0, 0);
    static constexpr Color kHeaderPassive = rgb(0, 0, 255);
    static constexpr Color kHeaderNormal = rgb(192, 192, 192);
    static constexpr Color kWhite = rgb(255, 255, 255);
    static constexpr int kAutologinFirstInterval = 500;
    static constexpr int kCheckUpdateAfterLogin = 2000;

    struct Config {
        int instance = 1; // the running instance (1..5): which token slot is this program's
        ClientIdentity identity;
        // Left-overs of a self-update, deleted after a login when not empty: the copy of the program
        // file in the temp folder, and the program's "-new" copy in the program folder.
        std::filesystem::path tempProgramCopy;
        std::filesystem::path newProgramCopy;
    };

    // What the session asks of other parts of the client; each may stay empty.
    struct Hooks {
        std::function<void()> clearReports;      // empty every report list
        std::function<void()> reloadTexts;       // language texts after a login
        std::function<void()> showProfileWindow; // the menu image
        std::function<void()> reloadActiveTree;  // company changed: ask for the shown tree again
        std::function<void(std::string_view)> log;
    };

    Session(net::CommandSender& sender, TimerControl& timers, SettingsStore& settings, TokenStore& tokens,
            SessionView& view, std::function<bool()> connectionUp, const Clock& clock, Config config);

    void setHooks(Hooks hooks);

    // --- start-up ---
    // Reads "Autologin" (off when "N"); a first argument beginning with "$$" switches automatic
    // login off whatever the setting says and goes into the hidden user id edit.
    void initAutologin(std::string_view firstArgument = {});
    // Pushes the whole state to the view (lamp, header, controls, tab control).
    void showState();

    // --- the user ---
    void loginClick(); // shows the login window
    // The login window's btnLoginClick: sends the login request exactly as typed.
    void sendLogin(std::string_view userId, std::string_view password);
    void logoffClick(); // also the server command "LOGOFF    "
    void setPassiveMode(bool on);
    void cbPassiveModeChange(bool checked);
    void Image1Click(); // the program logo: master check, passive switch off
    void cbAutologinChange(bool checked);
    void imgMenuClick();
    void cbCompanyListCloseUp();
    // The company selector as the window shows it: visible or not, and its selected entry.
    void setCompanySelector(bool visible, std::string_view selectedEntry);

    // --- the dispatcher ---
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

    // --- supervision ---
    void onConnected();         // connection up: greeting sent, no key yet
    void startAutomaticLogin(); // the server set the session key ("SETCKEY   ")
    void autologinTimerTimer();
    void onDisconnected(); // connection lost

    // --- state ---
    const std::string& loggedInUser() const { return loggedInUser_; }
    const std::string& companyNr() const { return companyNr_; }
    const std::string& companyName() const { return companyName_; }
    bool isMaster() const { return isMaster_; }
    bool passiveMode() const { return passiveMode_; }
    bool autologinEnabled() const { return autologinEnabled_; }
    bool autologinPending() const { return autologinPending_; }
    int autologinAttempts() const { return autologinAttempts_; }
    int autologinMaxAttempts() const { return autologinMaxAttempts_; }
    int autologinRetryInterval() const { return autologinRetryInterval_; }
    const std::string& updateProgramVersion() const { return updateProgramVersion_; }
    const LoginControls& loginControls() const { return controls_; }
    bool tabsEnabled() const { return tabsEnabled_; }
    // The 3-character company that browsing requests carry.
    std::string usedCompany() const;

    // The caption without the " (user)" suffix: cut one character before its first "(".
    static std::string captionWithoutUser(std::string_view caption);

private:
    void onLoginDoing();
    void onLogoffDoing();
    void enableControls(bool enabled);
    void pushControls();
    void clearMaster();
    void send(const std::string& commandText);
    void log(std::string_view line);
    static void removeLeftover(const std::filesystem::path& file);

    net::CommandSender& sender_;
    TimerControl& timers_;
    SettingsStore& settings_;
    TokenStore& tokens_;
    SessionView& view_;
    std::function<bool()> connectionUp_;
    const Clock& clock_;
    Config config_;
    Hooks hooks_;

    std::string loggedInUser_;
    std::string companyNr_;
    std::string companyName_;
    bool isMaster_ = false;
    bool passiveMode_ = false;
    bool autologinEnabled_ = true;
    bool autologinPending_ = false;
    int autologinAttempts_ = 0;
    int autologinMaxAttempts_ = 1;
    int autologinRetryInterval_ = 2500;
    std::string updateProgramVersion_;

    LoginControls controls_;
    bool tabsEnabled_ = false;
    bool passiveSwitchChecked_ = false;
    bool companySelectorVisible_ = false;
    std::string companySelectorEntry_;
};

} // namespace rr::browse
