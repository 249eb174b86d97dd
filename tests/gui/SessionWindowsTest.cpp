/*
 * Widget tests for the main window and its login window, driven by a real Session whose sender,
 * settings and host come from a feature harness, with no server. The fixture attaches the session
 * to the form, lets it start autologin and show its state, then shows the form. Each test then
 * either calls session methods with reply texts or clicks and types into named widgets. It checks
 * the frames the fake sender recorded, the label texts and palettes, and pixels of grabbed images,
 * so that painted colours are checked and not only properties.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "GuiApplication.h"
#include "session/Session.h"
#include "session/SessionRequests.h"
#include "support/FakeSender.h"
#include "support/FakeSettings.h"
#include "support/FakeTimers.h"
#include "support/FakeTokenStore.h"
#include "support/FeatureHarness.h"
#include "ui/StatusLamp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"
#include "ui/session/SessionBar.h"

using namespace rr;
using namespace rr::ui;

namespace {

// The same identity goes into the session's config and into the expected login frame, so a login
// request must carry it.
const session::ClientIdentity kId{"PC-07", "kari", "123456789"};

// Builds a fixed-width accepted-login reply: the word padded to 10, the user to 16, a 12-character
// field, "001", the company padded to 30, six spaces, then a version text. The pad only lengthens,
// so a value longer than its width is kept whole and shifts every field after it.
std::string okReply(const std::string& user) {
    auto pad = [](std::string s, std::size_t n) {
        s.resize(std::max(n, s.size()), ' ');
        return s;
    };
    return pad("LOGIN", 10) + pad(user, 16) + "ABCDEFGHIJKL" + "001" + pad("Firma AS", 30) + "      " +
           "01.09.00.0007";
}

// Reads the painted colour at the widget's middle from a grab, so the lamp tests check what is
// drawn and not a stored property.
QColor centrePixel(QWidget* w) {
    const QImage image = w->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class SessionWindows : public ::testing::Test {
protected:
    // The form gets the session before initAutologin and showState run, so their first updates
    // reach a form. The expose wait means the later grabs read a window that is on screen.
    SessionWindows() : app(test::guiApp()) {
        form.setSession(&session);
        session.initAutologin();
        session.showState();
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    template <class T> T* child(const char* name) {
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <class T> T* loginChild(const char* name) {
        T* w = form.loginForm()->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Connected and keyed, no token: the login window is open.
    void openLoginWindow() {
        h.connected();
        h.keySet();
        ASSERT_TRUE(form.loginForm()->isVisible());
    }

    QApplication& app;
    test::FeatureHarness h;
    test::FakeSender& sender = h.sender;
    test::FakeSettings& settings = h.settings;
    test::FakeTokenStore tokens;
    TForm1 form;
    // Members are built in declaration order, so the harness and the token store exist before the
    // session is made. The harness is given the session's unique_ptr and hands back a reference to
    // it.
    session::Session& session = h.add(std::make_unique<session::Session>(
        h.context(), h.host, tokens, session::Session::Config{kId, {}, {}, {}}));
};

TEST_F(SessionWindows, ControlsCarryTheirNames) {
    for (const char* name : {"Panel2", "lblTest", "Image1", "imgLangNO", "imgLangEN", "imgLangDE", "imgMenu",
                             "imgMessage", "cbPassiveMode", "cbAutologin", "login", "logoff", "connect",
                             "eduserid", "password", "errmsg", "PageControl1", "tsHome", "StatusBar1"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"edtUserid", "edtPassword", "btnLogin", "Button1", "lblMessage", "lblError"})
        EXPECT_NE(form.loginForm()->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_TRUE(child<QCheckBox>("cbPassiveMode")->isHidden());
    EXPECT_TRUE(child<QLineEdit>("eduserid")->isHidden());
    // The tabs are disabled before any login; the accepted-login test shows them enabled
    // afterwards.
    EXPECT_FALSE(child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_EQ(form.versionPanel(), "Version 01.08.02.0001");
}

TEST_F(SessionWindows, EnterInPasswordEditSendsExactlyOneLogin) {
    openLoginWindow();
    TFormLogin* login = form.loginForm();
    login->setError("old error");
    auto* user = loginChild<QLineEdit>("edtUserid");
    auto* password = loginChild<QLineEdit>("edtPassword");
    QTest::keyClicks(user, "ola");
    EXPECT_EQ(user->text(), "OLA"); // upper case only
    QTest::keyClicks(password, "hemmelig");
    QTest::keyClick(password, Qt::Key_Return);
    // Return in the password edit sends one login frame, built with the same identity as kId.
    // After it, the window hides, the old error is cleared and the password is emptied.
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], session::loginRequest("OLA", "hemmelig", kId));
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(login->error(), "");
    EXPECT_EQ(password->text(), "");
}

TEST_F(SessionWindows, EnterInUserEditAndTheButtonEachSendOnce) {
    openLoginWindow();
    auto* user = loginChild<QLineEdit>("edtUserid");
    QTest::keyClicks(user, "OLA");
    QTest::keyClick(user, Qt::Key_Enter);
    EXPECT_EQ(sender.sent.size(), 1u);
    // The first send hid the login window; showLogin opens it again so that the button can be
    // clicked.
    session.showLogin();
    QTest::mouseClick(loginChild<QPushButton>("btnLogin"), Qt::LeftButton);
    EXPECT_EQ(sender.sent.size(), 2u);
    EXPECT_FALSE(form.loginForm()->isVisible());
}

TEST_F(SessionWindows, LoginWindowFieldsAndFrame) {
    openLoginWindow();
    TFormLogin* login = form.loginForm();
    EXPECT_EQ(login->size(), QSize(476, 274));
    EXPECT_TRUE(login->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(loginChild<QLineEdit>("edtUserid")->maxLength(), 32);
    EXPECT_EQ(loginChild<QLineEdit>("edtPassword")->maxLength(), 64);
    EXPECT_EQ(loginChild<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(loginChild<QPushButton>("Button1")->text(), "Avslutt");
    // The login window's centre must lie within 2 pixels, x plus y distance, of the main window's
    // centre.
    EXPECT_LE((login->frameGeometry().center() - form.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(login->findChild<QWidget*>("DynCloseLabel"), nullptr);

    const QImage image = login->grab().toImage();
    // Pixels at x = 0, x = 475 (width - 1) and y = 273 (height - 1) sample the frame around the
    // 476 by 274 window. The rows y = 40 and y = 41 both hit the line, so it is two pixels thick.
    EXPECT_EQ(image.pixelColor(0, 100), QColor(90, 91, 93));
    EXPECT_EQ(image.pixelColor(475, 100), QColor(90, 91, 93));
    EXPECT_EQ(image.pixelColor(200, 273), QColor(90, 91, 93));
    EXPECT_EQ(image.pixelColor(200, 40), QColor(128, 0, 0));
    EXPECT_EQ(image.pixelColor(200, 41), QColor(128, 0, 0));
    EXPECT_EQ(image.pixelColor(4, 40), QColor(224, 224, 224));   // the line starts at x = 8
    EXPECT_EQ(image.pixelColor(465, 40), QColor(224, 224, 224)); // and ends at width - 16
    EXPECT_EQ(image.pixelColor(20, 260), QColor(224, 224, 224));
}

TEST_F(SessionWindows, RefusedLoginFillsBothErrorLabelsAndTurnsLampRed) {
    openLoginWindow();
    // The text after the 10-character word is split after its first three characters: "017Feil
    // passord" becomes "017 Feil passord", in both the login window and errmsg.
    session.loginRefused("LOGIN     017Feil passord");
    EXPECT_EQ(form.loginForm()->error(), "017 Feil passord");
    EXPECT_EQ(child<QLabel>("errmsg")->text(), "017 Feil passord");
    EXPECT_EQ(centrePixel(child<StatusLamp>("lampLogin")), QColor(255, 0, 0));
}

TEST_F(SessionWindows, AcceptedLoginShowsUserAndGreenLamp) {
    openLoginWindow();
    const std::string reply = okReply("OLA");
    // Both steps take the same reply. The message label then joins the user, the company and the
    // 001 field from that reply.
    session.loginSucceeded(reply);
    session.loginFollowUp(reply);
    EXPECT_FALSE(form.loginForm()->isVisible());
    EXPECT_EQ(centrePixel(child<StatusLamp>("lampLogin")), QColor(0, 128, 0));
    EXPECT_EQ(child<QLabel>("pnlMessage")->text(), "OLA, Firma AS (001)");
    EXPECT_EQ(form.windowTitle(), "riRoridi (OLA)");
    EXPECT_TRUE(child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("logoff")->isVisible());
    EXPECT_FALSE(child<QPushButton>("connect")->isVisible());

    // Logging off sends the eight-character LOGOFF frame and returns to the state before login:
    // login window open, tabs disabled, lamp red.
    QTest::mouseClick(child<QPushButton>("logoff"), Qt::LeftButton);
    EXPECT_EQ(sender.sent.back(), "LOGOFF  ");
    EXPECT_TRUE(form.loginForm()->isVisible());
    EXPECT_FALSE(child<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_EQ(centrePixel(child<StatusLamp>("lampLogin")), QColor(255, 0, 0));
}

TEST_F(SessionWindows, PassiveModeColoursTheHeader) {
    auto* panel = child<QFrame>("Panel2");
    auto* label = child<QLabel>("lblTest");
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(192, 192, 192));
    session.setPassiveMode(true);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 0, 255));
    // The palette check alone would not show a repaint. The pixel at y = 2 of a grab shows that
    // the header is drawn in the new colour.
    EXPECT_EQ(panel->grab().toImage().pixelColor(panel->width() / 2, 2), QColor(0, 0, 255));
    EXPECT_EQ(label->text(), "*** passive mode ***");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    session.setPassiveMode(false);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(panel->grab().toImage().pixelColor(panel->width() / 2, 2), QColor(192, 192, 192));
    EXPECT_EQ(label->text(), "");
}

TEST_F(SessionWindows, MasterSwitchDrivesPassiveMode) {
    session.loginFollowUp(okReply("OLA"));
    // The passive switch is visible only after the master answer is YES. Clearing the sender first
    // leaves just the frames the click sends.
    session.onMasterAnswer("CHECK     ISMASTER  YES");
    auto* passive = child<QCheckBox>("cbPassiveMode");
    ASSERT_TRUE(passive->isVisible());
    sender.clear();
    passive->click();
    EXPECT_TRUE(session.passiveMode());
    EXPECT_EQ(sender.sent.size(), 2u); // passive switch, company list
    // The logo click unchecks the switch, which leaves passive mode.
    QTest::mouseClick(child<QWidget>("Image1"), Qt::LeftButton);
    EXPECT_FALSE(passive->isChecked());
    EXPECT_FALSE(session.passiveMode());
}

TEST_F(SessionWindows, LampsRepaintTheirColours) {
    auto* connection = child<StatusLamp>("lampConnection");
    auto* traffic = child<StatusLamp>("lampTraffic");
    EXPECT_EQ(centrePixel(connection), QColor(255, 0, 0));
    EXPECT_EQ(centrePixel(traffic), QColor(255, 255, 255));
    // Each setter's colour already shows in a grab taken right after the call, with no event
    // processing in between.
    form.setConnectionLamp(rgb(255, 255, 0));
    EXPECT_EQ(centrePixel(connection), QColor(255, 255, 0));
    form.setConnectionLamp(rgb(0, 128, 0));
    EXPECT_EQ(centrePixel(connection), QColor(0, 128, 0));
    form.setTrafficLamp(rgb(0, 0, 255));
    EXPECT_EQ(centrePixel(traffic), QColor(0, 0, 255));
    EXPECT_EQ(connection->width(), 20);
    EXPECT_EQ(child<StatusLamp>("lampLogin")->width(), 22);
    EXPECT_EQ(traffic->width(), 22);
}

TEST_F(SessionWindows, LayoutFollowsTheWindowSize) {
    form.resize(1000, 700);
    QApplication::processEvents();
    auto* tabs = child<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->x(), TForm1::kTabLeft);
    EXPECT_EQ(tabs->width(), 1000 - TForm1::kTabLeft - 10);
    EXPECT_EQ(tabs->height(), 700 - tabs->y() - 40);
    auto* version = child<QLabel>("pnlVersion");
    // For example, a 100-pixel version label leaves 1000 - 64 - 100 - 50 = 786 pixels for the
    // message label.
    EXPECT_EQ(child<QLabel>("pnlMessage")->width(), 1000 - 64 - version->width() - 50);
}

// Notices arriving in a flood share one window: a repeated text once, new texts added below, at
// most the newest few; closed, the next notice opens a window again.
TEST_F(SessionWindows, NoticesShareOneWindow) {
    // The 50 copies of one text count as one line. With "second" and n0 to n19 added, that makes
    // 22 distinct texts, of which the window keeps kNoticeLines, ending with the newest, n19.
    for (int i = 0; i < 50; ++i)
        form.notice("no more free message records ");
    form.notice("second");
    for (int i = 0; i < 20; ++i)
        form.notice("n" + std::to_string(i));
    QApplication::processEvents();
    const auto boxes = form.findChildren<QMessageBox*>("noticeBox");
    ASSERT_EQ(boxes.size(), 1);
    const QStringList lines = boxes[0]->text().split('\n');
    EXPECT_EQ(lines.size(), TForm1::kNoticeLines);
    EXPECT_EQ(lines.back(), "n19");
    EXPECT_EQ(lines.count("n19"), 1);
    // Deleting the box stands for closing it. The next notice must then open a new box holding
    // only its own text.
    delete boxes[0];
    form.notice("after");
    const auto again = form.findChildren<QMessageBox*>("noticeBox");
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0]->text(), "after");
}

TEST_F(SessionWindows, AutologinSwitchWritesTheSetting) {
    // Clicking the switch writes N under general/Autologin and turns autologin off in the session
    // at once.
    child<QCheckBox>("cbAutologin")->click();
    EXPECT_EQ(settings.get("general", "Autologin"), "N");
    EXPECT_FALSE(session.autologinEnabled());
}

TEST_F(SessionWindows, AvsluttClosesTheMainWindow) {
    openLoginWindow();
    bool closed = false;
    QObject::connect(&form, &TForm1::closing, [&] { closed = true; });
    // Button1 is the login window's Avslutt button. Clicking it closes the main window, not just
    // the login window, and emits closing.
    QTest::mouseClick(loginChild<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
