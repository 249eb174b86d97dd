/*
 * Builds the main window by hand: a tab control with the home page, the wait overlay over it, a
 * status bar with three lamps and message and version panels, and the session header on top.
 * doResize places all of these instead of a layout. The build order matters: the host needs the
 * tab control and the wait overlay, and the session bar needs the login lamp and the message
 * panel. attachFeatures then hands the PageHost to each feature's installer. The ClientView
 * overrides turn what the core pushes into lamp colours, panel texts and a single notice box,
 * while placeOnScreen and event keep the window and its later frame on the screen.
 */
#include "ui/TForm1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <typeinfo>

#include "annotation/Annotations.h"
#include "app/ClientCore.h"
#include "app/StatusPrinter.h"
#include "browse/FolderTrees.h"
#include "browse/ReportLists.h"
#include "common/MachineFacts.h"
#include "common/StartTrace.h"
#include "companies/CompanyList.h"
#include "find/Finder.h"
#include "localprint/LocalPrinting.h"
#include "mail/SendMail.h"
#include "messages/Messages.h"
#include "print/PrintClient.h"
#include "profile/Profile.h"
#include "search/Favorites.h"
#include "search/ReportSearch.h"
#include "session/Session.h"
#include "sheet/Spreadsheet.h"
#include "texts/Texts.h"
#include "ui/OpenWindows.h"
#include "ui/QtText.h"
#include "ui/StatusLamp.h"
#include "ui/TFormLogin.h"
#include "ui/TFormWait.h"
#include "ui/WindowPlacement.h"
#include "ui/annotation/NotePage.h"
#include "ui/browse/FolderPage.h"
#include "ui/companies/CompanySelector.h"
#include "ui/find/FindPage.h"
#include "ui/localprint/LocalPrintWindows.h"
#include "ui/mail/MailButton.h"
#include "ui/messages/HomeMessages.h"
#include "ui/print/PrintJobsPage.h"
#include "ui/profile/ProfileWindows.h"
#include "ui/search/FavoritesPage.h"
#include "ui/search/SearchPage.h"
#include "ui/session/SessionBar.h"
#include "ui/sheet/SpreadsheetPage.h"
#include "ui/texts/TextsInstall.h"
#include "ui/update/UpdateProgress.h"
#include "ui/viewer/ViewerPages.h"
#include "viewer/Viewer.h"

namespace rr::ui {

namespace {
// The widths of the connection, login and traffic lamps; doResize subtracts their sum, 64, when it
// shares out the status bar.
constexpr int kLampWidths[3] = {20, 22, 22};
} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle("riRoridi");
    // Its filter records every window shown from here on, and its constructor records those
    // already visible.
    openWindows_ = new OpenWindows(this);
    resize(1100, 720);
    // The pages and the status bar come before the host and the session bar, which are given their
    // widgets, and before doResize, which uses those widgets without null checks.
    buildPages();
    formWait_ = new TFormWait(this);
    host_ = std::make_unique<PageHost>(*this, *pageControl1_, *formWait_);
    buildStatusBar();
    // sessionBar_ is still null while this constructor runs, so a doResize it calls back skips the
    // header.
    sessionBar_ = new SessionBar(
        this, SessionBar::WindowParts{lampLogin_, messagePanel_, pageControl1_, [this] { doResize(); }});
    connect(sessionBar_, &SessionBar::connectRequested, this, &TForm1::connectRequested);
    connect(sessionBar_, &SessionBar::languageRequested, this, &TForm1::languageRequested);
    connect(sessionBar_, &SessionBar::messagesRequested, this,
            [this] { pageControl1_->setCurrentWidget(tsHome_); });
    connect(sessionBar_, &SessionBar::quitRequested, this, &QWidget::close);
    // The host passes the home page and the header's message image on to the features.
    host_->setHome(tsHome_, sessionBar_->messageImage());
    doResize();
}

TForm1::~TForm1() = default;

namespace {

// The feature's page installer, when the client runs the feature.
template <typename Feature, typename Installer> void install(PageHost& host) {
    // A feature the core does not run is skipped, but its trace step is recorded either way, named
    // by the installer type's typeid name.
    if (auto* feature = host.feature<Feature>()) Installer::install(host, *feature);
    StartTrace::typeStep(typeid(Installer).name());
}

} // namespace

void TForm1::attachFeatures(app::ClientCore& core) {
    setSession(&core.session());
    // Must come before the installs, because install<> looks each feature up through
    // host_->feature.
    host_->setFeatures(&core.features());
    // The order of these lines does not set the tab order, since addPage sorts pages by kTabOrder.
    install<browse::FolderTrees, FolderPage>(*host_);
    install<print::PrintClient, PrintJobsPage>(*host_);
    install<viewer::Viewer, ViewerPages>(*host_);
    install<sheet::Spreadsheet, SpreadsheetPage>(*host_);
    install<find::Finder, FindPage>(*host_);
    install<localprint::LocalPrinting, LocalPrintWindows>(*host_);
    install<search::ReportSearch, SearchPage>(*host_);
    install<search::Favorites, FavoritesPage>(*host_);
    install<texts::Texts, TextsInstall>(*host_);
    install<update::SelfUpdate, UpdateProgress>(*host_);
    install<profile::Profile, ProfileWindows>(*host_);
    install<companies::CompanyList, CompanySelector>(*host_);
    install<messages::Messages, HomeMessages>(*host_);
    install<mail::SendMail, MailButton>(*host_);
    install<annotation::Annotations, NotePage>(*host_);
}

void TForm1::setSession(session::Session* session) {
    sessionBar_->bind(session);
}

TFormLogin* TForm1::loginForm() const {
    return sessionBar_->loginForm();
}

void TForm1::buildPages() {
    pageControl1_ = new QTabWidget(this);
    pageControl1_->setObjectName("PageControl1");
    // The window's own page; the features add theirs (PageHost::addPage).
    tsHome_ = new QWidget(pageControl1_);
    tsHome_->setObjectName("tsHome");
    pageControl1_->addTab(tsHome_, QStringLiteral("Hjem"));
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
    // Replaced by setVersionPanel, which also lays the bar out again.
    versionPanel_ = new QLabel(QString::fromStdString("Version " + getVersion()), statusBar1_);
    versionPanel_->setObjectName("pnlVersion");
    // kStatusPanels of them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lampConnection_, lampLogin_, lampTraffic_, messagePanel_})
        statusBar1_->addWidget(w);
    // Added as permanent, so it sits to the right of the four normal widgets; statusPanels() gives
    // that count of four to the features.
    statusBar1_->addPermanentWidget(versionPanel_);
}

void TForm1::doResize() {
    const int w = width();
    const int h = height();
    // formWait_ is checked too, because it does not yet exist during the first calls.
    if (sessionBar_) sessionBar_->setGeometry(0, 0, w, kHeaderHeight);
    const int top = kHeaderHeight + 4;
    // The tab control starts 4 pixels below the header and leaves 10 pixels on the right and 40 at
    // the bottom. For example, a 1100 by 720 window gives 1085 by 612 at (5, 68). std::max keeps
    // the sizes non-negative on tiny windows.
    pageControl1_->setGeometry(kTabLeft, top, std::max(0, w - kTabLeft - 10), std::max(0, h - top - 40));
    if (formWait_) formWait_->layoutOver(pageControl1_->geometry());
    statusBar1_->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    // The version panel is as wide as its text; the message panel gets the rest.
    const int versionWidth = versionPanel_->fontMetrics().horizontalAdvance(versionPanel_->text()) + 12;
    versionPanel_->setFixedWidth(versionWidth);
    const int lamps = kLampWidths[0] + kLampWidths[1] + kLampWidths[2];
    // For example, a 1100-wide window with a 90-wide version panel leaves 1100 - 64 - 90 - 50 =
    // 896 for the messages.
    messagePanel_->setFixedWidth(std::max(0, w - lamps - versionWidth - 50));
}

void TForm1::placeOnScreen(const QRect& wanted) {
    // fitting_ stays on until event() has fitted the frame; clearing fittedFrame_ makes the first
    // frame seen count as new.
    wanted_ = wanted;
    fitting_ = true;
    fittedFrame_ = {};
    fitOnScreen();
}

void TForm1::fitOnScreen() {
    // The screen the window is asked onto; a place on no screen goes to the primary one.
    QScreen* s = QGuiApplication::screenAt(wanted_.center());
    if (!s) s = QGuiApplication::primaryScreen();
    // With no screen at all, the wanted rectangle is used as it is.
    if (!s) {
        setGeometry(wanted_);
        return;
    }
    // The frame margins are used only once the window is shown; before that, the fit allows for no
    // frame.
    const QMargins frame = windowHandle() && isVisible() ? windowHandle()->frameMargins() : QMargins();
    fittedFrame_ = frame;
    const QRect place =
        WindowPlacement::fit(isVisible() ? geometry() : wanted_, frame, s->availableGeometry());
    if (place != geometry()) setGeometry(place);
}

QRect TForm1::placeToRemember() const {
    // normalGeometry is the rectangle a maximized or full-screen window returns to.
    return isMaximized() || isFullScreen() ? normalGeometry() : geometry();
}

bool TForm1::event(QEvent* e) {
    // The base class handles the event first, so geometry, visibility and state are current for
    // the checks below.
    const bool handled = QWidget::event(e);
    // The window manager puts its frame around the shown window a moment later: the frame, too,
    // must fit on the screen. Maximized windows are the window manager's to place.
    if (fitting_ && isVisible() &&
        (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // A maximized or full-screen window ends the fitting without a fit.
        if (isMaximized() || isFullScreen()) {
            fitting_ = false;
        } else if (frame != fittedFrame_) {
            fitOnScreen();
            // An empty frame keeps fitting_ on: when the real frame arrives with a later event, it
            // differs from fittedFrame_ and is fitted then.
            if (!frame.isNull()) fitting_ = false;
        }
    }
    return handled;
}

// ---------------------------------------------------------------------------------------------
// core::ClientView

void TForm1::setConnectionLamp(Color color) {
    // toQColor keeps only red, green and blue, and the lamp repaints only when that colour
    // differs.
    lampConnection_->setColor(toQColor(color));
}

void TForm1::setTrafficLamp(Color color) {
    lampTraffic_->setColor(toQColor(color));
}

void TForm1::setVersionPanel(std::string_view text) {
    versionPanel_->setText(fromUtf8(text));
    // A new text changes the version panel's width, so the window is laid out again.
    doResize();
}

QString TForm1::versionPanel() const {
    return versionPanel_->text();
}

void TForm1::statusLine(std::string_view line) {
    app::printStatusLine(line);
}

void TForm1::notice(std::string_view text) {
    const QString line = fromUtf8(text);
    // noticeBox_ is a QPointer: once the box is closed and deletes itself, it reads null, and the
    // next notice opens a new box.
    if (noticeBox_) {
        // A flood of notices (a server under overload) must not open a window each.
        QStringList lines = noticeBox_->text().split('\n');
        // A text already shown is dropped. Older lines go from the front beyond kNoticeLines, so
        // 12 different notices leave the newest 10.
        if (lines.contains(line)) return;
        lines.append(line);
        while (lines.size() > kNoticeLines)
            lines.removeFirst();
        noticeBox_->setText(lines.join('\n'));
        return;
    }
    // Shown without blocking: the connection keeps running behind it.
    auto* box = new QMessageBox(QMessageBox::Warning, "riRoridi", line, QMessageBox::Ok, this);
    // Deleted on close, which is what turns noticeBox_ null again.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName("noticeBox");
    noticeBox_ = box;
    // open() shows the box window-modal and returns at once, unlike exec().
    box->open();
}

void TForm1::closeForms() {
    // The main window itself stays open.
    openWindows_->closeAllBut(this);
}

// ---------------------------------------------------------------------------------------------

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Each resize, show, move and window state change lays the window out again.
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
    // The login window is closed before closing() is emitted.
    sessionBar_->closeLoginWindow();
    emit closing();
    QWidget::closeEvent(event);
}

} // namespace rr::ui
