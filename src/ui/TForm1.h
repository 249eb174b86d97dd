#pragma once

#include <QStringList>
#include <QWidget>

#include "browse/SessionView.h"
#include "common/Color.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace rr::browse {
class Session;
}

namespace rr::ui {

class ClickableLabel;
class StatusLamp;
class TFormLogin;

// The main window: header panel, tab control with the browsing and viewing pages, status bar with
// its three lamps. It shows what the session pushes (SessionView) and hands clicks to the session;
// it never builds a payload.
class TForm1 : public QWidget, public browse::SessionView {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 64;
    static constexpr int kStatusBarHeight = 24;
    static constexpr int kTabLeft = 5;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The session this window shows; set once after both exist.
    void setSession(browse::Session* session);
    TFormLogin* loginForm() const { return login_; }

    // Status bar.
    void setConnectionLamp(Color color); // lamp 1
    void setTrafficLamp(Color color);    // lamp 3
    void setVersionPanel(const QString& text);
    QString versionPanel() const;
    // The company selector (filled by the company list): shows it with its entries.
    void showCompanySelector(const QStringList& entries, int current);

    // Lays the window out: tab control below the header, status bar panels.
    void doResize();

    // SessionView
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
    void setLoginControls(const browse::LoginControls& controls) override;
    void setCompanyLabelVisible(bool visible) override;
    void setPassiveSwitchVisible(bool visible) override;
    void setPassiveSwitchChecked(bool checked) override;
    void clearCompanySelector() override;
    void setAutologinChecked(bool checked) override;
    void relayout() override;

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

private:
    void buildHeader();
    void buildPages();
    void buildStatusBar();
    void syncCompanySelector();

    browse::Session* session_ = nullptr;
    TFormLogin* login_;

    QFrame* panel2_;
    QLabel* lblTest_;
    ClickableLabel* image1_;
    ClickableLabel* imgLangNO_;
    ClickableLabel* imgLangEN_;
    ClickableLabel* imgLangDE_;
    ClickableLabel* imgMenu_;
    ClickableLabel* imgMessage_;
    QComboBox* cbCompanyList_;
    QLabel* lblCompany_;
    QCheckBox* cbPassiveMode_;
    QCheckBox* cbAutologin_;
    QPushButton* loginButton_;
    QPushButton* logoff_;
    QPushButton* connect_;
    QLineEdit* eduserid_;
    QLineEdit* password_;
    QLabel* errmsg_;

    QTabWidget* pageControl1_;
    QWidget* tsHome_;

    QStatusBar* statusBar1_;
    StatusLamp* lampConnection_;
    StatusLamp* lampLogin_;
    StatusLamp* lampTraffic_;
    QLabel* messagePanel_;
    QLabel* versionPanel_;
};

} // namespace rr::ui
