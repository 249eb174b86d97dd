// The home page's messages, the folder information window and the report by e-mail, in the
// program with its windows against the simulator with the demo data (logged in as DEMO).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "browse/ReportLists.h"
#include "mail/SendMail.h"
#include "messages/Messages.h"
#include "support/WindowSim.h"
#include "viewer/Viewer.h"

using namespace rr;
using test::waitFor;

namespace {

class NewsInfoMailSim : public test::WindowSimTest {
protected:
    void SetUp() override { startSim(); }

    QTabWidget* tabs() { return child<QTabWidget>("PageControl1"); }
    // The message blocks of the home page, top to bottom.
    std::vector<QLabel*> blocks() {
        auto* box = child<QScrollArea>("messageBox");
        std::vector<QLabel*> out;
        for (QLabel* l : box->widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            out.push_back(l);
        std::sort(out.begin(), out.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        return out;
    }
    QString text(QWidget* window, const char* name) {
        auto* l = window->findChild<QLabel*>(name);
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
};

TEST_F(NewsInfoMailSim, MessagesShowOnTheHomePageAndANewListFetchesThemAgain) {
    auto* envelope = child<QWidget>("imgMessage");
    // The long message comes last, in three chunks.
    ASSERT_TRUE(
        waitFor([&] { return blocks().size() == 3 && blocks()[2]->text().endsWith("End of notice."); }));
    auto b = blocks();
    EXPECT_TRUE(b[0]->text().startsWith("Welcome to the report archive."));
    EXPECT_TRUE(b[1]->text().contains(QString::fromUtf8("Blåbærsyltetøy og rømme: øl, ærfugl, Ålesund")));
    EXPECT_EQ(b[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(b[0]->geometry(), QRect(10, 10, b[0]->width(), 54));
    EXPECT_EQ(b[1]->y(), 10 + 54 + 10);
    // The long message came in three chunks: all its 47 lines, 18 pixels each, and the box scrolls.
    EXPECT_EQ(b[2]->text().count('\n'), 46);
    EXPECT_EQ(b[2]->height(), 47 * 18);
    EXPECT_GT(child<QScrollArea>("messageBox")->widget()->height(), b[2]->y() + b[2]->height());
    EXPECT_TRUE(envelope->isHidden()); // they came while the home page was shown

    // While the folder page is shown, the timer's ask finds a changed list: fetched again, envelope.
    tabs()->setCurrentWidget(child<QWidget>("tsFolderView"));
    sim().news().setMessages({{"00000009", {"Only this one now.", "Zwei Zeilen: grün"}}});
    const auto asked = [this] {
        std::size_t n = 0;
        for (const sim::SimFrame& f : sim().received())
            if (f.word == "MESSAGES" && f.sub == "GET") ++n;
        return n;
    };
    ASSERT_EQ(asked(), 1u);
    client().feature<messages::Messages>().getMsgTimerTimer();
    ASSERT_TRUE(waitFor([&] { return asked() == 2; }));
    ASSERT_TRUE(waitFor([&] { return blocks().size() == 1; }));
    EXPECT_EQ(blocks()[0]->text(), QString::fromUtf8("Only this one now.\nZwei Zeilen: grün"));
    EXPECT_FALSE(client().feature<messages::Messages>().homePageActive());
    EXPECT_TRUE(client().feature<messages::Messages>().messageImageVisible());
    EXPECT_TRUE(envelope->isVisibleTo(envelope->parentWidget()));
    QTest::mouseClick(envelope, Qt::LeftButton);
    EXPECT_EQ(tabs()->currentWidget(), child<QWidget>("tsHome"));
    EXPECT_TRUE(envelope->isHidden());
}

TEST_F(NewsInfoMailSim, TheInfoButtonTellsThePeriodsOfTheListedFolder) {
    auto& lists = client().feature<browse::ReportLists>();
    tabs()->setCurrentWidget(child<QWidget>("tsFolderView")); // the page is made when first shown
    auto* info = child<QPushButton>("btnInfoFolder");
    EXPECT_FALSE(info->isEnabled());
    browse::FolderSelection daily{browse::ListPage::Folder, "001 DAILY Daily sales", "P", 202, "001", ""};
    lists.requestReports(daily);
    ASSERT_TRUE(waitFor([&] { return info->isEnabled(); }));
    QTest::mouseClick(info, Qt::LeftButton);
    auto* window = client().form().findChild<QWidget*>("FormFolderInfo");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(text(window, "Label1"), "001 DAILY Daily sales");
    EXPECT_EQ(text(window, "lblAvailable"), "60 reports are available");
    EXPECT_EQ(text(window, "lblPeriodAvailable"), "90 days available");
    EXPECT_EQ(text(window, "lblPeriodShow"), "3 weeks shown");
    EXPECT_EQ(text(window, "lblPeriodArchived"), "after 1 year archived");
    // Below the button, right edges aligned.
    EXPECT_EQ(window->geometry().right(), info->mapToGlobal(QPoint(info->width(), 0)).x() - 1);
    QTest::mouseClick(window->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());

    // The date page lists one report of a day, and counts it in the plural. The list arrives before
    // the page was ever shown: it makes the page.
    browse::FolderSelection day{
        browse::ListPage::Date, "001 DAILY Daily sales", "P", 202, "001", "02.05.2024"};
    lists.requestReports(day);
    QPushButton* infoDate = nullptr;
    ASSERT_TRUE(waitFor([&] {
        infoDate = client().form().findChild<QPushButton*>("btnInfoDate");
        return infoDate && infoDate->isEnabled();
    }));
    tabs()->setCurrentWidget(child<QWidget>("tsDateView"));
    QTest::mouseClick(infoDate, Qt::LeftButton);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(text(window, "lblAvailable"), "1 reports are available");
    EXPECT_EQ(text(window, "lblShow"), "1 reports are shown");
}

TEST_F(NewsInfoMailSim, SendAsEmailReachesTheServerByteForByte) {
    auto& mail = client().feature<mail::SendMail>();
    client().form().pageHost().page("tsViewer"); // as a report opened would
    auto* button = child<QPushButton>("btnPrtMail");
    EXPECT_FALSE(button->isEnabled()); // no address in the profile yet
    mail.setMailAddress("demo@example.no");
    EXPECT_TRUE(button->isEnabled());

    session::ReportRequest r = folderRowOf("general-ledger-2024-04.txt");
    r.reportName = "General ledger April 2024";
    r.listedPageCount = 1;
    r.folderLabel = "001 FIN Økonomi";
    client().feature<viewer::Viewer>().openReport(r);
    tabs()->setCurrentWidget(child<QWidget>("tsViewer"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto* window = client().form().findChild<QWidget*>("FormSendMail");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(text(window, "lblReport"), QString::fromUtf8("001 FIN Økonomi"));
    EXPECT_EQ(window->findChild<QLineEdit*>("edtMailid")->text(), "demo@example.no");
    EXPECT_TRUE(window->findChild<QLineEdit*>("edtMailid")->isReadOnly());
    QTest::mouseClick(window->findChild<QPushButton*>("btnSend"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(waitFor([&] { return sim().news().mails().size() == 1; }));
    const sim::SimMail m = sim().news().mails()[0];
    EXPECT_EQ(m.text, "MAILPDF   SUBJECT   " + r.orderNr + "demo@example.no" + std::string(113, ' ') +
                          "001 FIN \xD8konomi" + std::string(49, ' '));
    EXPECT_TRUE(child<QLabel>("pnlMailNote")->text().contains("demo@example.no"));
}

} // namespace
