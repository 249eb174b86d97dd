#include "ui/TForm1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "browse/Session.h"
#include "common/MachineFacts.h"
#include "ui/ClickableLabel.h"
#include "ui/HeaderPictures.h"
#include "ui/StatusLamp.h"
#include "ui/TFormLogin.h"

namespace rr::ui {

namespace {

QColor toQColor(Color c) {
    return QColor(static_cast<int>(red(c)), static_cast<int>(green(c)), static_cast<int>(blue(c)));
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

ClickableLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap, const QString& tip) {
    auto* l = new ClickableLabel(parent);
    l->setObjectName(name);
    l->setPixmap(pixmap);
    l->setToolTip(tip);
    return l;
}

constexpr int kLampWidths[3] = {20, 22, 22};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle("riRoridi");
    resize(1100, 720);
    buildHeader();
    buildPages();
    buildStatusBar();
    login_ = new TFormLogin(this);
    connect(login_, &TFormLogin::loginRequested, this, [this](const QString& user, const QString& password) {
        if (session_) session_->sendLogin(user.toStdString(), password.toStdString());
    });
    connect(login_, &TFormLogin::quitRequested, this, &QWidget::close);
    doResize();
}

TForm1::~TForm1() = default;

void TForm1::setSession(browse::Session* session) {
    session_ = session;
    syncCompanySelector();
}

void TForm1::buildHeader() {
    panel2_ = new QFrame(this);
    panel2_->setObjectName("Panel2");
    panel2_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(panel2_);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);

    image1_ = picture(panel2_, "Image1", HeaderPictures::logo(), "riRoridi");
    lblTest_ = new QLabel(panel2_);
    lblTest_->setObjectName("lblTest");
    lblTest_->setAutoFillBackground(true);
    QFont testFont = lblTest_->font();
    testFont.setBold(true);
    lblTest_->setFont(testFont);
    errmsg_ = new QLabel(panel2_);
    errmsg_->setObjectName("errmsg");
    QPalette errPal = errmsg_->palette();
    errPal.setColor(QPalette::WindowText, QColor(128, 0, 0));
    errmsg_->setPalette(errPal);

    lblCompany_ = new QLabel("Firma:", panel2_);
    lblCompany_->setObjectName("lblCompany");
    lblCompany_->hide();
    cbCompanyList_ = new QComboBox(panel2_);
    cbCompanyList_->setObjectName("cbCompanyList");
    cbCompanyList_->setMinimumWidth(200);
    cbCompanyList_->hide();
    cbPassiveMode_ = new QCheckBox("Passiv", panel2_);
    cbPassiveMode_->setObjectName("cbPassiveMode");
    cbPassiveMode_->hide();

    eduserid_ = new QLineEdit(panel2_);
    eduserid_->setObjectName("eduserid");
    eduserid_->setMaximumWidth(120);
    eduserid_->hide();
    password_ = new QLineEdit(panel2_);
    password_->setObjectName("password");
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaximumWidth(120);
    password_->hide();
    loginButton_ = new QPushButton("login", panel2_);
    loginButton_->setObjectName("login");
    logoff_ = new QPushButton("logoff", panel2_);
    logoff_->setObjectName("logoff");
    logoff_->hide();
    logoff_->setEnabled(false);
    connect_ = new QPushButton("connect", panel2_);
    connect_->setObjectName("connect");
    cbAutologin_ = new QCheckBox("Autologin", panel2_);
    cbAutologin_->setObjectName("cbAutologin");
    cbAutologin_->setChecked(true);

    imgLangNO_ = picture(panel2_, "imgLangNO", HeaderPictures::flagNO(), "Norsk");
    imgLangEN_ = picture(panel2_, "imgLangEN", HeaderPictures::flagEN(), "English");
    imgLangDE_ = picture(panel2_, "imgLangDE", HeaderPictures::flagDE(), "Deutsch");
    imgMessage_ = picture(panel2_, "imgMessage", HeaderPictures::message(), "Meldinger");
    imgMenu_ = picture(panel2_, "imgMenu", HeaderPictures::menu(), "Meny");

    row->addWidget(image1_);
    row->addWidget(lblTest_);
    row->addWidget(errmsg_, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblCompany_, cbCompanyList_, cbPassiveMode_, eduserid_, password_, loginButton_, logoff_,
             connect_, cbAutologin_, imgLangNO_, imgLangEN_, imgLangDE_, imgMessage_, imgMenu_})
        row->addWidget(w);

    connect(loginButton_, &QPushButton::clicked, this, [this] {
        if (session_) session_->loginClick();
    });
    connect(logoff_, &QPushButton::clicked, this, [this] {
        if (session_) session_->logoffClick();
    });
    connect(connect_, &QPushButton::clicked, this, &TForm1::connectRequested);
    connect(cbAutologin_, &QCheckBox::toggled, this, [this](bool on) {
        if (session_) session_->cbAutologinChange(on);
    });
    connect(cbPassiveMode_, &QCheckBox::toggled, this, [this](bool on) {
        if (session_) session_->cbPassiveModeChange(on);
    });
    connect(image1_, &ClickableLabel::clicked, this, [this] {
        if (session_) session_->Image1Click();
    });
    connect(imgMenu_, &ClickableLabel::clicked, this, [this] {
        if (session_) session_->imgMenuClick();
    });
    connect(imgMessage_, &ClickableLabel::clicked, this,
            [this] { pageControl1_->setCurrentWidget(tsHome_); });
    connect(imgLangNO_, &ClickableLabel::clicked, this, [this] { emit languageRequested("NO"); });
    connect(imgLangEN_, &ClickableLabel::clicked, this, [this] { emit languageRequested("EN"); });
    connect(imgLangDE_, &ClickableLabel::clicked, this, [this] { emit languageRequested("DE"); });
    connect(cbCompanyList_, &QComboBox::currentTextChanged, this, [this] { syncCompanySelector(); });
    // The selection is final when the list closes (or a key changes it): the reports follow.
    connect(cbCompanyList_, &QComboBox::activated, this, [this] {
        syncCompanySelector();
        if (session_) session_->cbCompanyListCloseUp();
    });
}

void TForm1::buildPages() {
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName("PageControl1");
    const std::pair<const char*, const char*> pages[] = {
        {"tsHome", "Hjem"},      {"tsFolderView", "Mapper"}, {"tsDateView", "Dato"},
        {"tsNameView", "Navn"},  {"tsSearch", "S\u00f8k"},   {"tsFavorites", "Favoritter"},
        {"tsViewer", "Rapport"}, {"tsPageViewer", "Side"},   {"tsSpreadsheet", "Regneark"}};
    for (const auto& [name, caption] : pages) {
        auto* page = new QWidget(pageControl1_);
        page->setObjectName(name);
        pageControl1_->addTab(page, QString::fromUtf8(caption));
    }
    tsHome_ = pageControl1_->widget(0);
    pageControl1_->setEnabled(false);
}

void TForm1::buildStatusBar() {
    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName("StatusBar1");
    statusBar1_->setSizeGripEnabled(false);
    lampConnection_ = new StatusLamp("lampConnection", kLampWidths[0], QColor(255, 0, 0), statusBar1_);
    lampLogin_ = new StatusLamp("lampLogin", kLampWidths[1], QColor(255, 0, 0), statusBar1_);
    lampTraffic_ = new StatusLamp("lampTraffic", kLampWidths[2], QColor(255, 255, 255), statusBar1_);
    messagePanel_ = new QLabel(statusBar1_);
    messagePanel_->setObjectName("pnlMessage");
    versionPanel_ = new QLabel(QString::fromStdString("Version " + getVersion()), statusBar1_);
    versionPanel_->setObjectName("pnlVersion");
    for (QWidget* w :
         std::initializer_list<QWidget*>{lampConnection_, lampLogin_, lampTraffic_, messagePanel_})
        statusBar1_->addWidget(w);
    statusBar1_->addPermanentWidget(versionPanel_);
}

void TForm1::doResize() {
    const int w = width();
    const int h = height();
    panel2_->setGeometry(0, 0, w, kHeaderHeight);
    const int top = kHeaderHeight + 4;
    pageControl1_->setGeometry(kTabLeft, top, std::max(0, w - kTabLeft - 10), std::max(0, h - top - 40));
    statusBar1_->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    // The version panel is as wide as its text; the message panel gets the rest.
    const int versionWidth = versionPanel_->fontMetrics().horizontalAdvance(versionPanel_->text()) + 12;
    versionPanel_->setFixedWidth(versionWidth);
    const int lamps = kLampWidths[0] + kLampWidths[1] + kLampWidths[2];
    messagePanel_->setFixedWidth(std::max(0, w - lamps - versionWidth - 50));
}

void TForm1::setConnectionLamp(Color color) {
    lampConnection_->setColor(toQColor(color));
}

void TForm1::setTrafficLamp(Color color) {
    lampTraffic_->setColor(toQColor(color));
}

void TForm1::setVersionPanel(const QString& text) {
    versionPanel_->setText(text);
    doResize();
}

QString TForm1::versionPanel() const {
    return versionPanel_->text();
}

void TForm1::showCompanySelector(const QStringList& entries, int current) {
    {
        const QSignalBlocker block(cbCompanyList_);
        cbCompanyList_->clear();
        cbCompanyList_->addItems(entries);
        cbCompanyList_->setCurrentIndex(current);
    }
    cbCompanyList_->show();
    syncCompanySelector();
}

void TForm1::syncCompanySelector() {
    if (session_)
        session_->setCompanySelector(!cbCompanyList_->isHidden(),
                                     cbCompanyList_->currentText().toStdString());
}

// ---------------------------------------------------------------------------------------------
// SessionView

void TForm1::setLoginLamp(Color color) {
    lampLogin_->setColor(toQColor(color));
}

void TForm1::setUserInfo(std::string_view text) {
    messagePanel_->setText(fromUtf8(text));
}

void TForm1::setErrorMessage(std::string_view text) {
    errmsg_->setText(fromUtf8(text));
}

void TForm1::setHiddenUserId(std::string_view text) {
    eduserid_->setText(fromUtf8(text));
}

void TForm1::showLoginWindow() {
    login_->show();
    login_->raise();
    login_->activateWindow();
}

void TForm1::closeLoginWindow() {
    login_->close();
}

bool TForm1::loginWindowVisible() const {
    return login_->isVisible();
}

void TForm1::setLoginWindowError(std::string_view text) {
    login_->setError(fromUtf8(text));
}

std::string TForm1::windowCaption() const {
    return windowTitle().toStdString();
}

void TForm1::setWindowCaption(std::string_view caption) {
    setWindowTitle(fromUtf8(caption));
}

void TForm1::setHeader(Color panel, std::string_view label, Color labelFont) {
    QPalette pal = panel2_->palette();
    pal.setColor(QPalette::Window, toQColor(panel));
    panel2_->setPalette(pal);
    // The label has a light ground of its own while it shows text, so that blue text stays
    // readable on the blue header.
    QPalette labelPal = lblTest_->palette();
    labelPal.setColor(QPalette::WindowText, toQColor(labelFont));
    labelPal.setColor(QPalette::Window, label.empty() ? toQColor(panel) : QColor(255, 255, 255));
    lblTest_->setPalette(labelPal);
    lblTest_->setText(fromUtf8(label));
}

void TForm1::enableControls(bool enabled) {
    pageControl1_->setEnabled(enabled);
}

void TForm1::setLoginControls(const browse::LoginControls& c) {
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

void TForm1::setCompanyLabelVisible(bool visible) {
    lblCompany_->setVisible(visible);
}

void TForm1::setPassiveSwitchVisible(bool visible) {
    cbPassiveMode_->setVisible(visible);
}

void TForm1::setPassiveSwitchChecked(bool checked) {
    const QSignalBlocker block(cbPassiveMode_);
    cbPassiveMode_->setChecked(checked);
}

void TForm1::clearCompanySelector() {
    {
        const QSignalBlocker block(cbCompanyList_);
        cbCompanyList_->clear();
    }
    cbCompanyList_->hide();
    syncCompanySelector();
}

void TForm1::setAutologinChecked(bool checked) {
    const QSignalBlocker block(cbAutologin_);
    cbAutologin_->setChecked(checked);
}

void TForm1::relayout() {
    doResize();
}

// ---------------------------------------------------------------------------------------------

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    doResize();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    doResize();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    doResize();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) doResize();
}

void TForm1::closeEvent(QCloseEvent* event) {
    login_->close();
    emit closing();
    QWidget::closeEvent(event);
}

} // namespace rr::ui
