// The profile windows against the simulator: the menu image opens the profile, a changed field and
// a changed colour are saved with the exact bytes the server keeps, and the next start of the
// program shows the saved values and draws the viewer with the saved colour.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "profile/Profile.h"
#include "support/WindowSim.h"
#include "ui/profile/ProfileWindows.h"
#include "ui/viewer/ReportGrid.h"

using namespace rr;

namespace {

using test::waitFor;

std::string pad(std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width - text.size(), ' ');
}

class ProfileSim : public test::WindowSimTest {
protected:
    profile::Profile& profile() { return client().feature<profile::Profile>(); }
    ui::TFormProfile* window() { return ui::ProfileWindows::profileWindow(client().form()); }
    // The last frame of the client with that sub-word of "PROFILE".
    std::string lastReceived(std::string_view sub) {
        std::string bytes;
        for (const auto& f : sim().received())
            if (f.word == "PROFILE" && f.sub == sub) bytes = f.text;
        return bytes;
    }
};

TEST_F(ProfileSim, SavedFieldAndColourComeBackAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(startSim());
    ASSERT_TRUE(waitFor([&] { return profile().answered(); }));
    EXPECT_EQ(profile().mailAddress(), "demo@example.com");

    QTest::mouseClick(child<QLabel>("imgMenu"), Qt::LeftButton);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(waitFor([&] { return window()->isVisible(); }));
    auto* name = window()->findChild<QLineEdit*>("edtName");
    ASSERT_TRUE(waitFor([&] { return name->text() == "Demo"; })) << name->text().toStdString();
    EXPECT_FALSE(window()->findChild<QLineEdit*>("edtMainCompanynr")->isVisibleTo(window()));
    EXPECT_FALSE(window()->findChild<QPushButton*>("btnAdminText")->isVisibleTo(window())); // not a master
    name->clear();
    QTest::keyClicks(name, "Kari");
    QTest::mouseClick(window()->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sim().profiles().profile("DEMO")->firstName == "Kari"; }));
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(lastReceived("SET"), "PROFILE   SET       RIRORIDI  DEMO            " + pad("Kari", 64) +
                                       pad("Bruker", 64) + pad("demo@example.com", 128) + pad("001", 16) +
                                       pad("Demo Company AS", 64) + pad("", 10));
    EXPECT_EQ(lastReceived("SETSYS"), ""); // no start company offered: no values save

    // The colour window: the selected line's colour chosen in the colour dialog, then saved.
    window()->open();
    QTest::mouseClick(window()->findChild<QPushButton*>("btnProfColors"), Qt::LeftButton);
    ui::TFormProfColors* colors = window()->colorWindow();
    ASSERT_TRUE(waitFor([&] { return colors->isVisible(); }));
    colors->setColorChooser([](const QColor&, QWidget*) { return QColor(10, 200, 30); });
    QTest::mouseClick(colors->findChild<ui::ColorPanel*>("pColorSelected"), Qt::LeftButton);
    QTest::mouseClick(colors->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const std::string colorSave = "PROFILE   SETSYS    RIRORIDI  DEMO            0004"
                                  "COLORFIND       S006FFFF00COLORFINDFRAME  S006FF0000"
                                  "COLORSELECT     S0060AC81ECOLORLINE       S006D8D8D8";
    ASSERT_TRUE(waitFor([&] { return lastReceived("SETSYS") == colorSave; })) << lastReceived("SETSYS");
    client().form().pageHost().page("tsViewer"); // the viewer's pages, made now, take the colours
    EXPECT_EQ(child<ui::ReportGrid>("sgList")->selectedColor(), QColor(10, 200, 30));

    // The next start of the program: the server's profile carries what was saved.
    client_.reset();
    client_ = std::make_unique<test::WindowClient>(home_.path(), sim().address(), tokens_);
    // The stored token logs in by itself; without it the login window asks.
    ASSERT_TRUE(waitFor([&] { return client().login().isVisible() || profile().answered(); }));
    if (!profile().answered()) client().typeLogin("DEMO", "demo");
    ASSERT_TRUE(waitFor([&] { return profile().answered(); }));
    EXPECT_EQ(profile().fields().firstName, "Kari");
    EXPECT_EQ(profile().viewerColors().selected, rgb(10, 200, 30));
    client().form().pageHost().page("tsViewer"); // the viewer's pages, made now, take the colours
    EXPECT_EQ(child<ui::ReportGrid>("sgList")->selectedColor(), QColor(10, 200, 30));
}

} // namespace
