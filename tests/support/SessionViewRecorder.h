/*
 * Stands in for the session's main window in tests. Each setter stores its argument in a public
 * field, while showing the login window and relayout bump counters. A test can then read the last
 * state the session set. Nothing is drawn, and no call is checked or refused.
 */
#pragma once

#include <string>
#include <string_view>

#include "session/SessionView.h"

namespace rr::test {

// A main window without widgets: keeps what the session last showed and counts the windows.
class SessionViewRecorder : public session::SessionView {
public:
    void setLoginLamp(Color color) override { loginLamp = color; }
    void setUserInfo(std::string_view text) override { userInfo = text; }
    void setErrorMessage(std::string_view text) override { errmsg = text; }
    void setHiddenUserId(std::string_view text) override { eduserid = text; }
    void showLoginWindow() override;
    // Closing clears only the flag. loginWindowShows keeps its count, so a reopened window shows
    // up as a higher count.
    void closeLoginWindow() override { loginWindowShown = false; }
    bool loginWindowVisible() const override { return loginWindowShown; }
    void setLoginWindowError(std::string_view text) override { loginWindowError = text; }
    // Returns the last caption set, or the initial caption below when none has been set.
    std::string windowCaption() const override { return caption; }
    void setWindowCaption(std::string_view text) override { caption = text; }
    void setHeader(Color panel, std::string_view label, Color labelFont) override;
    // Only the last value is kept: enabling and then disabling leaves tabsEnabled false.
    void enableControls(bool enabled) override { tabsEnabled = enabled; }
    void setLoginControls(const session::LoginControls& c) override { controls = c; }
    void setPassiveSwitchVisible(bool visible) override { passiveSwitchVisible = visible; }
    void setPassiveSwitchChecked(bool checked) override { passiveSwitchChecked = checked; }
    void setAutologinChecked(bool checked) override { autologinChecked = checked; }
    void relayout() override { ++relayouts; }

    Color loginLamp = 0;
    std::string userInfo, errmsg, eduserid, loginWindowError;
    std::string caption = "riRoridi";
    bool loginWindowShown = false;
    int loginWindowShows = 0;
    Color headerColor = 0, headerLabelColor = 0;
    std::string headerLabel;
    bool tabsEnabled = false;
    session::LoginControls controls;
    bool passiveSwitchVisible = false, passiveSwitchChecked = false;
    bool autologinChecked = false;
    int relayouts = 0;
};

} // namespace rr::test
