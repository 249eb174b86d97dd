// The header of the main window (Panel2) with the login controls, the program logo, the company
// selector and the language flags, and the login window: what the window shows of the login
// session. It hands clicks to the session and shows what the session pushes (SessionView); it
// never builds a payload.
#pragma once

#include <QFrame>

#include <functional>

#include "common/Color.h"
#include "session/SessionView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rr::session {
class Session;
}

namespace rr::ui {

class ClickableLabel;
class StatusLamp;
class TFormLogin;

class SessionBar final : public QFrame, public session::SessionView {
    Q_OBJECT
public:
    // The parts of the main window the session changes besides the header.
    struct WindowParts {
        StatusLamp* loginLamp = nullptr; // status bar lamp 2
        QLabel* userInfo = nullptr;      // status bar message panel
        QTabWidget* pages = nullptr;     // PageControl1
        std::function<void()> relayout;  // doResize
    };

    SessionBar(QWidget* window, WindowParts parts);
    ~SessionBar() override;

    // The session this header shows; set once after both exist.
    void bind(session::Session* session);
    // The login window, created at its first use.
    TFormLogin* loginForm();
    // A feature's controls (the company selector), placed after the error label.
    void addHeaderControls(QWidget* controls);
    // The envelope image: shown by the messages while another page than the home page is active.
    QWidget* messageImage() const;

    // session::SessionView
    void setLoginLamp(Color color) override;
    void setUserInfo(std::string_view text) override;
    void setErrorMessage(std::string_view text) override;
    void setHiddenUserId(std::string_view text) override;
    void showLoginWindow() override;
    void closeLoginWindow() override;
    bool loginWindowVisible() const override;
    void setLoginWindowError(std::string_view text) override;
    std::string windowCaption() const override;
    void setWindowCaption(std::string_view caption) override;
    void setHeader(Color panel, std::string_view label, Color labelFont) override;
    void enableControls(bool enabled) override;
    void setLoginControls(const session::LoginControls& controls) override;
    void setPassiveSwitchVisible(bool visible) override;
    void setPassiveSwitchChecked(bool checked) override;
    void setAutologinChecked(bool checked) override;
    void relayout() override;

signals:
    void connectRequested();                     // the button "connect"
    void languageRequested(const QString& code); // "NO", "EN", "DE"
    void messagesRequested();                    // the message image: the home page
    void quitRequested();                        // the login window's "Avslutt"

private:
    QWidget* window_;
    WindowParts parts_;
    session::Session* session_ = nullptr;
    TFormLogin* login_ = nullptr; // created at its first use

    QLabel* lblTest_;
    ClickableLabel* image1_;
    ClickableLabel* imgLangNO_;
    ClickableLabel* imgLangEN_;
    ClickableLabel* imgLangDE_;
    ClickableLabel* imgMenu_;
    ClickableLabel* imgMessage_;
    QCheckBox* cbPassiveMode_;
    QCheckBox* cbAutologin_;
    QPushButton* loginButton_;
    QPushButton* logoff_;
    QPushButton* connect_;
    QLineEdit* eduserid_;
    QLineEdit* password_;
    QLabel* errmsg_;
};

} // namespace rr::ui
