// The search and favourites pages with the real window against the simulator over loopback: a
// foreground search whose result opens in the viewer, a background search whose result the user
// accepts, and a favourite added from the viewer, listed, opened and deleted. Every wait polls the
// Qt loop until a condition holds or a generous time-out passes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientCore.h"
#include "search/ReportSearch.h"
#include "support/WindowSim.h"
#include "ui/ClientApp.h"
#include "ui/TForm1.h"
#include "ui/browse/ReportGridControl.h"
#include "viewer/Viewer.h"

using namespace rr;

namespace {

constexpr std::chrono::milliseconds kWait{test::kWindowWaitMs};
using test::waitFor;

class SearchPagesSim : public test::WindowSimTest {
protected:
    void SetUp() override {
        sim::SimOptions o;
        o.search.backgroundDelay = std::chrono::hours(1); // delivered when the test says so
        ASSERT_NO_FATAL_FAILURE(startSim(std::move(o)));
        app_ = &client().app();
    }

    void show(const char* page) {
        auto* tabs = child<QTabWidget>("PageControl1");
        tabs->setCurrentWidget(child<QWidget>(page));
    }
    QString currentPage() { return child<QTabWidget>("PageControl1")->currentWidget()->objectName(); }
    // Types into an edit as the user does: the text, then leaving the field.
    void type(const char* edit, const QString& text) {
        auto* e = child<QLineEdit>(edit);
        e->setText(text);
        emit e->editingFinished();
    }
    void clickCell(QAbstractItemView* grid, int row, int column) {
        const QModelIndex i = grid->model()->index(row, column);
        grid->scrollTo(i);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    }
    std::optional<sim::SimFrame> received(const char* sub, std::size_t from) {
        return sim_->waitForFrame(
            [sub](const sim::SimFrame& f) {
                return f.direction == sim::SimDirection::Received && f.word == "RIRORIDI" && f.sub == sub;
            },
            kWait, from);
    }
    viewer::Viewer& viewer() { return *app_->core().feature<viewer::Viewer>(); }

    ui::ClientApp* app_ = nullptr;
};

} // namespace

TEST_F(SearchPagesSim, ForegroundSearchOpensAResultInTheViewer) {
    show("tsSearch");
    type("edtSrchFromDate", "01.05.2024");
    type("edtSrchToDate", "02.05.2024");
    child<QLineEdit>("edtSrchReport")->setText("daily sales");
    EXPECT_FALSE(child<QCheckBox>("cbBackgroundSearch")->isChecked());
    const std::size_t from = sim_->frameCount();
    QTest::mouseClick(child<QPushButton>("btnSearchReports"), Qt::LeftButton);
    const auto request = received("SEARCHREP", from);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->text.substr(20, 10), "N01       ");
    EXPECT_EQ(request->text.size(), 371u);

    auto* grid = child<ui::ReportGridControl>("sgReportsSearch");
    ASSERT_TRUE(waitFor([&] { return grid->model()->rowCount() == 2 && grid->isEnabled(); }));
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "DAILY Daily sales 02.05.2024");
    const std::string orderNr = grid->model()->index(0, 10).data().toString().toStdString();
    clickCell(grid, 0, 4);
    ASSERT_TRUE(waitFor([&] { return viewer().orderNr10() == orderNr && viewer().lineCount() > 0; }));
    EXPECT_EQ(viewer().request().page, "tsSearch");

    // The report being viewed becomes a favourite; the page lists it, opens it and deletes it.
    auto* setFav = child<QPushButton>("btnSetFavF");
    ASSERT_TRUE(waitFor([&] { return setFav->isEnabled(); }));
    std::size_t mark = sim_->frameCount();
    QTest::mouseClick(setFav, Qt::LeftButton);
    const auto add = received("SETFAV", mark);
    ASSERT_TRUE(add.has_value());
    EXPECT_EQ(add->text.substr(36), orderNr + "O");

    show("tsFavorites");
    auto* favourites = child<QTableWidget>("sgFavorites");
    ASSERT_TRUE(waitFor([&] { return favourites->rowCount() == 1; }));
    EXPECT_EQ(favourites->item(0, 1)->text(), "DAILY Daily sales");
    mark = sim_->frameCount();
    clickCell(favourites, 0, 1);
    const auto list = received("GETREPLIST", mark);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->text.substr(39, 6), "00202F");
    auto* reports = child<ui::ReportGridControl>("sgReportsFavorites");
    EXPECT_TRUE(waitFor([&] { return reports->model()->rowCount() == 60 && reports->isEnabled(); }));

    auto* del = child<QPushButton>("btnDeleteFav");
    EXPECT_FALSE(del->isEnabled());
    clickCell(favourites, 0, 0);
    EXPECT_EQ(favourites->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(del->isEnabled());
    mark = sim_->frameCount();
    QTest::mouseClick(del, Qt::LeftButton);
    ASSERT_TRUE(received("DELFAV", mark).has_value());
    EXPECT_TRUE(waitFor([&] { return favourites->rowCount() == 0; }));
}

TEST_F(SearchPagesSim, BackgroundResultIsShownWhenTheUserSaysYes) {
    show("tsSearch");
    type("edtSrchFromDate", "01.04.2024");
    type("edtSrchToDate", "02.05.2024");
    child<QLineEdit>("edtSrchString")->setText(QString::fromUtf8("Hansen & S\u00f8nn"));
    ASSERT_TRUE(child<QCheckBox>("cbBackgroundSearch")->isChecked());
    const std::size_t from = sim_->frameCount();
    QTest::mouseClick(child<QPushButton>("btnSearchReports"), Qt::LeftButton);
    const auto request = received("SEARCHREP", from);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->text.substr(20, 3), "B01");
    ASSERT_TRUE(waitFor([&] { return sim_->searchProtocol().pendingBackground() == 1; }));

    // The user looks at another page meanwhile; the question comes when the result does. It is asked
    // without a modal loop: the window goes on, and the result waits in the client for the answer.
    show("tsFolderView");
    bool modal = false;
    QTimer guard; // clicks a modal question away, so that a nested loop cannot hold the test
    QObject::connect(&guard, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->objectName() == "msgQuestion") {
            modal = true;
            box->button(QMessageBox::Yes)->click();
        }
    });
    guard.start(20);
    auto* grid = child<ui::ReportGridControl>("sgReportsSearch");
    auto question = [&]() -> QMessageBox* {
        auto* box = app_->form().findChild<QMessageBox*>("msgQuestion");
        return box && box->isVisible() ? box : nullptr;
    };
    EXPECT_EQ(sim_->deliverBackgroundSearches(), 1u);
    ASSERT_TRUE(waitFor([&] { return question() != nullptr || modal; }));
    EXPECT_FALSE(modal);
    QMessageBox* box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->text().contains("01"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(currentPage(), "tsFolderView");
    box->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return grid->model()->rowCount() == 1; }));
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "FIN customer-ledger-2024");
    EXPECT_EQ(currentPage(), "tsSearch");
}

// The date fields take typed dates; the calendar drops down below a field without taking the keys,
// and nothing modal comes up while typing. The period rule shows beside the fields when the search
// goes out, with the request's period cut to it.
TEST_F(SearchPagesSim, DatesAreTypedBesideADropDownCalendarAndThePeriodRuleIsANote) {
    // The period rule is the server's value: it follows the login's other answers (the profile ...).
    ASSERT_TRUE(waitFor([&] { return app_->core().values().reportSearchMaxDays() == 90; }));
    show("tsSearch");
    bool modalSeen = false;
    QTimer guard; // a modal window would eat the typing: seen and closed
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modalSeen = true;
            w->close();
        }
    });
    guard.start(20);
    auto* from = child<QLineEdit>("edtSrchFromDate");
    auto* to = child<QLineEdit>("edtSrchToDate");
    QTest::mouseClick(from, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* calendar = child<QCalendarWidget>("CalendarDialog2"); // made when it first drops down
    EXPECT_FALSE(modalSeen);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_FALSE(calendar->isWindow());
    EXPECT_EQ(calendar->focusPolicy(), Qt::NoFocus);
    from->selectAll();
    QTest::keyClicks(from, "01.03.2024");
    EXPECT_EQ(from->text(), "01.03.2024");
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 1)); // the calendar follows the typing
    emit calendar->clicked(QDate(2024, 3, 5));              // a day picked in the calendar
    EXPECT_EQ(from->text(), "05.03.2024");
    EXPECT_FALSE(calendar->isVisible());
    to->selectAll();
    QTest::keyClicks(to, "01.09.2024");
    QTest::keyClick(to, Qt::Key_Return);

    // A long period with a text: typing moves no date and brings no message.
    auto* text = child<QLineEdit>("edtSrchString");
    QTest::keyClicks(text, "total");
    QCoreApplication::processEvents();
    EXPECT_EQ(text->text(), "total");
    EXPECT_EQ(to->text(), "01.09.2024");
    EXPECT_FALSE(modalSeen);
    auto* note = child<QLabel>("lblSrchPeriodNote");
    EXPECT_FALSE(note->isVisible());

    guard.stop(); // the search's own "started" message follows
    const std::size_t mark = sim_->frameCount();
    QTest::mouseClick(child<QPushButton>("btnSearchReports"), Qt::LeftButton);
    const auto request = received("SEARCHREP", mark);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->text.substr(219, 10), "1709596800"); // 05.03.2024
    EXPECT_EQ(request->text.substr(229, 10), "1717459199"); // 03.06.2024 23:59:59: 90 days on
    EXPECT_EQ(to->text(), "03.06.2024");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString::fromUtf8("tidsrom for s\u00f8k m\u00e5 ikke overstige 90 dager"));
}
