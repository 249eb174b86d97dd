// What the windows show of the login session. The session pushes every change through this
// observer; it never holds a widget.
#pragma once

#include <string>
#include <string_view>

#include "common/Color.h"

namespace rr::session {

// The login controls of the main window's header: the hidden edits eduserid and password, the
// buttons login, logoff and connect.
struct LoginControls {
    bool userIdVisible = false;
    bool userIdEnabled = true;
    bool passwordVisible = false;
    bool passwordEnabled = true;
    bool loginVisible = true;
    bool loginEnabled = true;
    bool logoffVisible = false;
    bool logoffEnabled = false;
    bool connectVisible = true;
    friend bool operator==(const LoginControls&, const LoginControls&) = default;
};

class SessionView {
public:
    virtual ~SessionView() = default;

    // Status bar: lamp 2 and the user information panel.
    virtual void setLoginLamp(Color color) = 0;
    virtual void setUserInfo(std::string_view text) = 0;
    // The main window's error label errmsg.
    virtual void setErrorMessage(std::string_view text) = 0;
    // The hidden edit eduserid.
    virtual void setHiddenUserId(std::string_view text) = 0;

    // The login window TFormLogin (modal; showing it must not block the caller).
    virtual void showLoginWindow() = 0;
    virtual void closeLoginWindow() = 0;
    virtual bool loginWindowVisible() const = 0;
    virtual void setLoginWindowError(std::string_view text) = 0; // its lblError

    virtual std::string windowCaption() const = 0;
    virtual void setWindowCaption(std::string_view caption) = 0;

    // Header panel Panel2 colour and its label lblTest (text and font colour).
    virtual void setHeader(Color panel, std::string_view label, Color labelFont) = 0;
    // The tab control PageControl1 that holds every browsing and viewing page.
    virtual void enableControls(bool enabled) = 0;
    virtual void setLoginControls(const LoginControls& controls) = 0;
    virtual void setPassiveSwitchVisible(bool visible) = 0; // cbPassiveMode
    // Sets cbPassiveMode without calling its change handler back.
    virtual void setPassiveSwitchChecked(bool checked) = 0;
    // Shows the autologin switch cbAutologin without calling its change handler back.
    virtual void setAutologinChecked(bool checked) = 0;
    // Lays the main window out again (doResize).
    virtual void relayout() = 0;
};

// Shows nothing: the session's view until a window takes its place.
class NullSessionView final : public SessionView {
public:
    void setLoginLamp(Color) override {}
    void setUserInfo(std::string_view) override {}
    void setErrorMessage(std::string_view) override {}
    void setHiddenUserId(std::string_view) override {}
    void showLoginWindow() override {}
    void closeLoginWindow() override {}
    bool loginWindowVisible() const override { return false; }
    void setLoginWindowError(std::string_view) override {}
    std::string windowCaption() const override { return caption_; }
    void setWindowCaption(std::string_view caption) override { caption_ = caption; }
    void setHeader(Color, std::string_view, Color) override {}
    void enableControls(bool) override {}
    void setLoginControls(const LoginControls&) override {}
    void setPassiveSwitchVisible(bool) override {}
    void setPassiveSwitchChecked(bool) override {}
    void setAutologinChecked(bool) override {}
    void relayout() override {}

private:
    std::string caption_;
};

} // namespace rr::session
