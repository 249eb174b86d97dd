/*
 * Builds the main window's header bar and acts as the view of a session::Session. The bar holds
 * the logo, the test label, the error text, the login controls, the autologin and passive
 * switches, the language flags, and the message and menu pictures. User actions go to the bound
 * session (each guarded, so an unbound bar does nothing) or out as signals for connect, messages,
 * language and quit. The session pushes back through the view setters: caption, header colours,
 * login control states, the lamp and user text. The login window is made on first need, and its
 * login request also goes to the session. WindowParts carries window-level pieces that each setter
 * checks before use.
 */
#include "ui/session/SessionBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "session/Session.h"
#include "ui/ClickableLabel.h"
#include "ui/HeaderPictures.h"
#include "ui/QtText.h"
#include "ui/StatusLamp.h"
#include "ui/TFormLogin.h"

namespace rr::ui {

namespace {
ClickableLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap, const QString& tip) {
    auto* l = new ClickableLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pixmap);
    l->setToolTip(tip);
    return l;
}
} // namespace

SessionBar::SessionBar(QWidget* window, WindowParts parts)
    : QFrame(window), window_(window), parts_(std::move(parts)) {
    setObjectName("Panel2");
    // Lets the Window colour that setHeader puts into the palette paint the whole bar.
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);

    image1_ = picture(this, "Image1", HeaderPictures::logo(), "riRoridi");
    lblTest_ = new QLabel(this);
    lblTest_->setObjectName("lblTest");
    // Needed for the label's own white ground from setHeader to show.
    lblTest_->setAutoFillBackground(true);
    QFont testFont = lblTest_->font();
    testFont.setBold(true);
    lblTest_->setFont(testFont);
    errmsg_ = new QLabel(this);
    errmsg_->setObjectName("errmsg");
    QPalette errPal = errmsg_->palette();
    errPal.setColor(QPalette::WindowText, QColor(128, 0, 0));
    errmsg_->setPalette(errPal);

    cbPassiveMode_ = new QCheckBox("Passiv", this);
    cbPassiveMode_->setObjectName("cbPassiveMode");
    // Hidden until setPassiveSwitchVisible shows it.
    cbPassiveMode_->hide();

    eduserid_ = new QLineEdit(this);
    eduserid_->setObjectName("eduserid");
    eduserid_->setMaximumWidth(120);
    // The user id and password fields stay hidden until setLoginControls shows them.
    eduserid_->hide();
    password_ = new QLineEdit(this);
    password_->setObjectName("password");
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaximumWidth(120);
    password_->hide();
    loginButton_ = new QPushButton("login", this);
    loginButton_->setObjectName("login");
    logoff_ = new QPushButton("logoff", this);
    logoff_->setObjectName("logoff");
    logoff_->hide();
    // Hidden and disabled until setLoginControls says otherwise.
    logoff_->setEnabled(false);
    connect_ = new QPushButton("connect", this);
    connect_->setObjectName("connect");
    cbAutologin_ = new QCheckBox("Autologin", this);
    cbAutologin_->setObjectName("cbAutologin");
    // Checked before its toggled connection below, so this default sends nothing to the session.
    cbAutologin_->setChecked(true);

    imgLangNO_ = picture(this, "imgLangNO", HeaderPictures::flagNO(), "Norsk");
    imgLangEN_ = picture(this, "imgLangEN", HeaderPictures::flagEN(), "English");
    imgLangDE_ = picture(this, "imgLangDE", HeaderPictures::flagDE(), "Deutsch");
    imgMessage_ = picture(this, "imgMessage", HeaderPictures::message(), "Meldinger");
    imgMenu_ = picture(this, "imgMenu", HeaderPictures::menu(), "Meny");

    row->addWidget(image1_);
    row->addWidget(lblTest_);
    // The error text takes the spare width and pushes the remaining controls to the right.
    row->addWidget(errmsg_, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cbPassiveMode_, eduserid_, password_, loginButton_,
                                                      logoff_, connect_, cbAutologin_, imgLangNO_, imgLangEN_,
                                                      imgLangDE_, imgMessage_, imgMenu_})
        row->addWidget(w);

    // session_ is null until bind, so clicks before that are ignored.
    connect(loginButton_, &QPushButton::clicked, this, [this] {
        if (session_) session_->showLogin();
    });
    connect(logoff_, &QPushButton::clicked, this, [this] {
        if (session_) session_->logoff();
    });
    connect(connect_, &QPushButton::clicked, this, &SessionBar::connectRequested);
    connect(cbAutologin_, &QCheckBox::toggled, this, [this](bool on) {
        if (session_) session_->setAutologin(on);
    });
    connect(cbPassiveMode_, &QCheckBox::toggled, this, [this](bool on) {
        if (session_) session_->switchPassiveMode(on);
    });
    connect(image1_, &ClickableLabel::clicked, this, [this] {
        if (session_) session_->checkMaster();
    });
    connect(imgMenu_, &ClickableLabel::clicked, this, [this] {
        if (session_) session_->requestProfile();
    });
    connect(imgMessage_, &ClickableLabel::clicked, this, &SessionBar::messagesRequested);
    // The bar only emits the language code; switching language is left to whoever listens.
    connect(imgLangNO_, &ClickableLabel::clicked, this, [this] { emit languageRequested("NO"); });
    connect(imgLangEN_, &ClickableLabel::clicked, this, [this] { emit languageRequested("EN"); });
    connect(imgLangDE_, &ClickableLabel::clicked, this, [this] { emit languageRequested("DE"); });
}

TFormLogin* SessionBar::loginForm() {
    // One form per bar, parented to the window and made on the first call from showLoginWindow or
    // setLoginWindowError.
    if (login_) return login_;
    login_ = new TFormLogin(window_);
    connect(login_, &TFormLogin::loginRequested, this, [this](const QString& user, const QString& pw) {
        if (session_) session_->sendLogin(user.toStdString(), pw.toStdString());
    });
    connect(login_, &TFormLogin::quitRequested, this, &SessionBar::quitRequested);
    return login_;
}

// The session outlives nothing here: the client core (and with it the session) goes first.
SessionBar::~SessionBar() = default;

QWidget* SessionBar::messageImage() const {
    return imgMessage_;
}

void SessionBar::bind(session::Session* session) {
    // The old session is detached first so it stops pushing into this bar; bind(nullptr) only
    // detaches.
    if (session_) session_->setView(nullptr);
    session_ = session;
    if (session_) session_->setView(this);
}

void SessionBar::addHeaderControls(QWidget* controls) {
    // The cast holds because the constructor gave the bar a QHBoxLayout; the controls land right
    // after the error text, ahead of the login controls.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->indexOf(errmsg_) + 1, controls);
}

void SessionBar::setLoginLamp(Color color) {
    if (parts_.loginLamp) parts_.loginLamp->setColor(toQColor(color));
}

void SessionBar::setUserInfo(std::string_view text) {
    if (parts_.userInfo) parts_.userInfo->setText(fromUtf8(text));
}

void SessionBar::setErrorMessage(std::string_view text) {
    errmsg_->setText(fromUtf8(text));
}

void SessionBar::setHiddenUserId(std::string_view text) {
    eduserid_->setText(fromUtf8(text));
}

void SessionBar::showLoginWindow() {
    TFormLogin* login = loginForm();
    login->show();
    login->raise();
    login->activateWindow();
}

void SessionBar::closeLoginWindow() {
    if (login_) login_->close();
}

bool SessionBar::loginWindowVisible() const {
    return login_ && login_->isVisible();
}

void SessionBar::setLoginWindowError(std::string_view text) {
    // Makes the form if needed, so an error can be set before the window is shown.
    loginForm()->setError(fromUtf8(text));
}

std::string SessionBar::windowCaption() const {
    return window_->windowTitle().toStdString();
}

void SessionBar::setWindowCaption(std::string_view caption) {
    window_->setWindowTitle(fromUtf8(caption));
}

void SessionBar::setHeader(Color panel, std::string_view label, Color labelFont) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(panel));
    setPalette(pal);
    // The label has a light ground of its own while it shows text, so that blue text stays
    // readable on the blue header.
    QPalette labelPal = lblTest_->palette();
    labelPal.setColor(QPalette::WindowText, toQColor(labelFont));
    // With an empty label the ground matches the panel, so no white patch is left behind.
    labelPal.setColor(QPalette::Window, label.empty() ? toQColor(panel) : QColor(255, 255, 255));
    lblTest_->setPalette(labelPal);
    lblTest_->setText(fromUtf8(label));
}

void SessionBar::enableControls(bool enabled) {
    if (parts_.pages) parts_.pages->setEnabled(enabled);
}

void SessionBar::setLoginControls(const session::LoginControls& c) {
    eduserid_->setVisible(c.userIdVisible);
    eduserid_->setEnabled(c.userIdEnabled);
    password_->setVisible(c.passwordVisible);
    password_->setEnabled(c.passwordEnabled);
    loginButton_->setVisible(c.loginVisible);
    loginButton_->setEnabled(c.loginEnabled);
    logoff_->setVisible(c.logoffVisible);
    logoff_->setEnabled(c.logoffEnabled);
    connect_->setVisible(c.connectVisible);
}

void SessionBar::setPassiveSwitchVisible(bool visible) {
    cbPassiveMode_->setVisible(visible);
}

void SessionBar::setPassiveSwitchChecked(bool checked) {
    // Blocked so that the session's own push does not come back as a switchPassiveMode call.
    const QSignalBlocker block(cbPassiveMode_);
    cbPassiveMode_->setChecked(checked);
}

void SessionBar::setAutologinChecked(bool checked) {
    // Blocked for the same reason: no setAutologin echo back to the session.
    const QSignalBlocker block(cbAutologin_);
    cbAutologin_->setChecked(checked);
}

void SessionBar::relayout() {
    // Does nothing when the window gave no relayout callback.
    if (parts_.relayout) parts_.relayout();
}

} // namespace rr::ui
