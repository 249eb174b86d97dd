#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "core/ClientView.h"
#include "ui/PageHost.h"

class QLabel;
class QMessageBox;
class QStatusBar;
class QTabWidget;

namespace rr::app {
class ClientCore;
}
namespace rr::session {
class Session;
}

namespace rr::ui {

class SessionBar;
class StatusLamp;
class TFormLogin;
class TFormWait;
class OpenWindows;

// The main window: the session's header, the tab control with the pages of the features, the
// status bar with its three lamps. It composes the pages the features bring and shows what the
// client core pushes (ClientView); it never builds a payload.
class TForm1 : public QWidget, public core::ClientView {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 64;
    static constexpr int kStatusBarHeight = 24;
    static constexpr int kTabLeft = 5;
    // The status bar's widgets left of its permanent ones: three lamps and the message panel.
    static constexpr int kStatusPanels = 4;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The pages of the features the core runs: one line per feature with a page, each calling the
    // feature's page installer with the window's page host.
    void attachFeatures(app::ClientCore& core);
    PageHost& pageHost() { return *host_; }
    // The session the header shows (the first feature; also used on its own by tests).
    void setSession(session::Session* session);

    SessionBar* sessionBar() const { return sessionBar_; }
    TFormLogin* loginForm() const;
    // The wait overlay over the tab control, shared by the features that wait for an answer.
    TFormWait* waitForm() const { return formWait_; }
    QStatusBar& statusBar() const { return *statusBar1_; }
    QString versionPanel() const;

    // Lays the window out: tab control below the header, status bar panels.
    void doResize();
    // Puts the window at wanted (its inner rectangle), moved and shrunk onto the available area of
    // the screen there; once the window manager's frame is known, the frame is fitted too.
    void placeOnScreen(const QRect& wanted);
    // The rectangle to remember for the next start: the window's inner rectangle, or the one it
    // returns to when it is maximized.
    QRect placeToRemember() const;

    // core::ClientView
    void setConnectionLamp(Color color) override;
    void setTrafficLamp(Color color) override;
    void setVersionPanel(std::string_view text) override;
    void statusLine(std::string_view line) override;
    // One notice window at most: a notice while it is open adds its text to it (once, the newest
    // kNoticeLines texts kept) instead of opening another window.
    void notice(std::string_view text) override;
    // Every visible window but this one, the last opened first.
    void closeForms() override;
    static constexpr int kNoticeLines = 10;

signals:
    void connectRequested();                     // the button "connect"
    void languageRequested(const QString& code); // "NO", "EN", "DE"
    void closing();                              // the window closes: the client ends

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitOnScreen();

    void buildPages();
    void buildStatusBar();

    SessionBar* sessionBar_ = nullptr;
    QTabWidget* pageControl1_ = nullptr;
    QWidget* tsHome_ = nullptr;
    TFormWait* formWait_ = nullptr;
    std::unique_ptr<PageHost> host_;

    QStatusBar* statusBar1_ = nullptr;
    StatusLamp* lampConnection_ = nullptr;
    StatusLamp* lampLogin_ = nullptr;
    StatusLamp* lampTraffic_ = nullptr;
    QLabel* messagePanel_ = nullptr;
    QLabel* versionPanel_ = nullptr;

    QRect wanted_;           // the place asked for at the start
    bool fitting_ = false;   // until the window manager's frame has been fitted in
    QMargins fittedFrame_{}; // the frame the last fit allowed for
    QPointer<QMessageBox> noticeBox_;
    OpenWindows* openWindows_ = nullptr; // the windows in the order they were opened
};

} // namespace rr::ui
