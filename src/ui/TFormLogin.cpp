/*
 * Builds the frameless, application-modal login window at a fixed size: a caption, the user id and
 * password edits, a message label, a bold dark red error label, and the buttons "Login" and
 * "Avslutt". Enter in either edit and a click on "Login" all run btnLoginClick, which emits
 * loginRequested with both texts, then clears the password and the error and closes. "Avslutt"
 * closes and then emits quitRequested. setError and setMessage fill the labels from outside, and
 * error reads the error text back. Each show re-centres the window on the main window and gives
 * focus to the user id.
 */
#include "ui/TFormLogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QValidator>

#include "ui/FramePainter.h"

namespace rr::ui {

namespace {

constexpr int kWidth = 476;
constexpr int kHeight = 274;
constexpr int kHeaderHeight = 40;

// User ids are typed in upper case only.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases the text in place and accepts every input, so the edit never refuses a key;
    // typing "ab1" leaves "AB1".
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Makes a child label with an object name and absolute geometry; callers may drop the returned
// pointer because the parent owns the label.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

} // namespace

// Qt::Window makes this a top-level window even though it has a parent, so parentWidget still
// returns the main window for centreOnMainWindow.
TFormLogin::TFormLogin(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("FormLogin");
    setWindowTitle("Login");
    setFixedSize(kWidth, kHeight);
    setWindowModality(Qt::ApplicationModal);

    caption_ = label(this, "lblCaption", "Login", QRect(16, 8, 200, 28));
    QFont captionFont = caption_->font();
    captionFont.setPointSize(14);
    captionFont.setBold(true);
    caption_->setFont(captionFont);

    label(this, "lblUserid", "Brukerident:", QRect(40, 70, 110, 24));
    edtUserid_ = new QLineEdit(this);
    edtUserid_->setObjectName("edtUserid");
    edtUserid_->setGeometry(160, 68, 270, 26);
    edtUserid_->setMaxLength(32);
    edtUserid_->setValidator(new UpperCase(edtUserid_));

    label(this, "lblPassword", "Passord:", QRect(40, 110, 110, 24));
    edtPassword_ = new QLineEdit(this);
    edtPassword_->setObjectName("edtPassword");
    edtPassword_->setGeometry(160, 108, 270, 26);
    edtPassword_->setMaxLength(64);
    edtPassword_->setEchoMode(QLineEdit::Password);
    edtPassword_->setStyleSheet("lineedit-password-character: 42"); // echo "*"

    // Both labels start empty, so error() returns an empty text until setError is called; the
    // error label wraps its text over its 42-pixel height.
    lblMessage_ = label(this, "lblMessage", "", QRect(40, 144, 396, 22));
    lblError_ = label(this, "lblError", "", QRect(40, 166, 396, 42));
    lblError_->setWordWrap(true);
    QFont errorFont = lblError_->font();
    errorFont.setBold(true);
    lblError_->setFont(errorFont);
    QPalette errorPalette = lblError_->palette();
    errorPalette.setColor(QPalette::WindowText, FramePainter::kDarkRed);
    lblError_->setPalette(errorPalette);

    btnLogin_ = new QPushButton("Login", this);
    btnLogin_->setObjectName("btnLogin");
    btnLogin_->setGeometry(160, 220, 125, 32);
    button1_ = new QPushButton("Avslutt", this);
    button1_->setObjectName("Button1");
    button1_->setGeometry(305, 220, 125, 32);

    // One send per Enter: the buttons are no default buttons, only the edits react to Enter.
    btnLogin_->setAutoDefault(false);
    button1_->setAutoDefault(false);
    connect(edtUserid_, &QLineEdit::returnPressed, this, &TFormLogin::btnLoginClick);
    connect(edtPassword_, &QLineEdit::returnPressed, this, &TFormLogin::btnLoginClick);
    connect(btnLogin_, &QPushButton::clicked, this, &TFormLogin::btnLoginClick);
    connect(button1_, &QPushButton::clicked, this, &TFormLogin::Button1Click);

    frame_ = new FramePainter(this, kHeaderHeight, 0);
}

// The texts are copied before the emit, and the fields are cleared after it. If a receiver calls
// setError while the signal is delivered directly, the clear below wipes that error.
void TFormLogin::btnLoginClick() {
    const QString user = edtUserid_->text();
    const QString password = edtPassword_->text();
    emit loginRequested(user, password);
    // The password does not stay in the window once it has been sent.
    edtPassword_->clear();
    lblError_->clear();
    close();
}

// The window is closed before quitRequested is emitted, so it is already hidden when the quit is
// handled.
void TFormLogin::Button1Click() {
    close();
    emit quitRequested();
}

void TFormLogin::setError(const QString& text) {
    lblError_->setText(text);
}

void TFormLogin::setMessage(const QString& text) {
    lblMessage_->setText(text);
}

QString TFormLogin::error() const {
    return lblError_->text();
}

// The centre comes from the main window's frame geometry. For a frame of 1000 x 700 at (100, 50),
// the centre is (599, 399), and the window moves to (361, 262). With no parent, the window stays
// where it is.
void TFormLogin::centreOnMainWindow() {
    if (QWidget* main = parentWidget()) {
        const QRect m = main->window()->frameGeometry();
        move(m.center() - QPoint(width() / 2, height() / 2));
    }
}

// The window is centred on every show, not once, so it follows a main window that moved since the
// last show.
void TFormLogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    centreOnMainWindow();
    edtUserid_->setFocus();
}

} // namespace rr::ui
