// The folder, date and name pages of the program against the simulator with the demo data: a
// logged-in user opens each page, selects a folder with the mouse or the keyboard, and the test
// checks the request bytes the simulator received and the rows the report grid shows. Every wait
// polls the Qt loop until a condition holds or a generous time-out passes.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientCore.h"
#include "browse/ReportLists.h"
#include "support/WindowSim.h"
#include "ui/ClientApp.h"
#include "ui/StatusLamp.h"
#include "ui/TForm1.h"
#include "ui/TFormLogin.h"
#include "ui/TFormWait.h"
#include "viewer/Viewer.h"

using namespace rr;

namespace {

constexpr int kWaitMs = 10000;
constexpr std::chrono::milliseconds kWait{kWaitMs};

bool waitFor(const std::function<bool()>& condition) {
    return test::waitFor(condition, kWaitMs);
}

class BrowsePagesSim : public test::WindowSimTest {
protected:
    void SetUp() override { startSim({}, {}, /*user=*/""); }

    ui::TForm1& form() { return client().form(); }

    void logIn(const QString& user, const QString& password) {
        ui::TFormLogin* login = &client().login();
        ASSERT_TRUE(waitFor([&] { return login->isVisible(); }));
        client().typeLogin(user, password);
        auto* lamp = child<ui::StatusLamp>("lampLogin");
        ASSERT_TRUE(waitFor([&] { return lamp->color() == QColor(0, 128, 0); }));
    }

    // Brings a page to the front and waits for the folder request it sends and for its tree.
    std::string showPage(const char* page, const char* tree) {
        const std::size_t from = sim_->frameCount();
        auto* tabs = child<QTabWidget>("PageControl1");
        tabs->setCurrentWidget(child<QWidget>(page));
        const auto request = sim_->waitForFrame(
            [](const sim::SimFrame& f) {
                return f.direction == sim::SimDirection::Received && f.word == "RIRORIDI" &&
                       f.sub == "GETFOLDERS";
            },
            kWait, from);
        EXPECT_TRUE(request.has_value()) << page;
        auto* view = child<QTreeView>(tree);
        EXPECT_TRUE(waitFor([&] { return view->model()->rowCount() > 0; })) << tree;
        return request ? request->text : std::string();
    }

    // The index whose text is t, at any depth.
    QModelIndex find(QTreeView* view, const QString& t) {
        const auto hits = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, t, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(hits.isEmpty()) << t.toStdString();
        return hits.isEmpty() ? QModelIndex() : hits.front();
    }

    void clickNode(QTreeView* view, const QModelIndex& index) {
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // The report-list request that a selection sent (after frame `from`) and the grid's rows.
    std::string waitForReportList(std::size_t from, QTableView* grid, int rows) {
        const auto request = sim_->waitForFrame(
            [](const sim::SimFrame& f) {
                return f.direction == sim::SimDirection::Received && f.word == "RIRORIDI" &&
                       f.sub == "GETREPLIST";
            },
            kWait, from);
        EXPECT_TRUE(request.has_value());
        EXPECT_TRUE(waitFor([&] { return grid->model()->rowCount() == rows && grid->isEnabled(); }))
            << grid->model()->rowCount();
        return request ? request->text : std::string();
    }

    QString cell(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }
};

TEST_F(BrowsePagesSim, EachViewListsTheReportsOfTheSelectedFolder) {
    logIn("DEMO", "demo");

    // Folder view: groups, then folders; a click on a group opens it, a click on a folder lists it.
    EXPECT_EQ(showPage("tsFolderView", "tvReportFolders"), "RIRORIDI  GETFOLDERSDEMO            001F");
    auto* tree = child<QTreeView>("tvReportFolders");
    EXPECT_EQ(tree->model()->rowCount(), 2); // "Salg", "Økonomi"
    const QModelIndex salg = find(tree, "Salg");
    clickNode(tree, salg);
    EXPECT_TRUE(tree->isExpanded(salg));
    auto* grid = child<QTableView>("sgReports");
    EXPECT_FALSE(grid->isEnabled());
    std::size_t from = sim_->frameCount();
    clickNode(tree, find(tree, "001 DAILY Daily sales"));
    EXPECT_EQ(waitForReportList(from, grid, 60), "RIRORIDI  GETREPLISTDEMO            00100202F001");
    EXPECT_EQ(cell(grid, 0, 3), "Daily sales 02.05.2024");
    EXPECT_EQ(cell(grid, 0, 6), "02.05.2024 22:00:00");
    EXPECT_EQ(cell(grid, 0, 10), "2");
    EXPECT_EQ(child<QLabel>("lblFolderViewReportName")->text(), "001 DAILY Daily sales");
    EXPECT_EQ(child<QLabel>("lblFolderViewOrientation")->text(), "P");
    auto* info = child<QPushButton>("btnInfoFolder"); // enabled by the information chunk after the rows
    EXPECT_TRUE(waitFor([&] { return info->isEnabled(); }));
    EXPECT_TRUE(grid->isColumnHidden(7));
    EXPECT_FALSE(grid->isColumnHidden(10));

    // The filter narrows the rows; a click on a name opens the report in the viewer, which asks
    // the simulator for its pages.
    QTest::keyClicks(child<QLineEdit>("edtFilterFolder"), "04.2024");
    ASSERT_TRUE(waitFor([&] { return grid->model()->rowCount() == 30; }));
    EXPECT_EQ(cell(grid, 0, 3), "Daily sales 30.04.2024");
    grid->scrollToTop();
    from = sim_->frameCount();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 3)).center());
    const auto opened = sim_->waitForFrame(
        [](const sim::SimFrame& f) {
            return f.direction == sim::SimDirection::Received && f.word == "RIRORIDI" &&
                   (f.sub == "GETREPORT" || f.sub == "REPORTTS");
        },
        kWait, from);
    EXPECT_TRUE(opened.has_value());
    // The simulator knows the listed report by its list's numbers and answers with its pages.
    EXPECT_TRUE(sim_->waitForFrame(
                        [](const sim::SimFrame& f) {
                            return f.direction == sim::SimDirection::Sent && f.word == "RIRORIDI" &&
                                   f.sub == "GETREPORT";
                        },
                        kWait, from)
                    .has_value());
    // Both pages of the daily sales report arrive; the page view steps from page 1 to page 2.
    auto& viewer = *client().core().feature<viewer::Viewer>();
    ASSERT_TRUE(waitFor([&] { return viewer.lastPageLoaded() == 2; }));
    auto* tabs = child<QTabWidget>("PageControl1");
    tabs->setCurrentWidget(child<QWidget>("tsPageViewer"));
    QTest::mouseClick(child<QPushButton>("btnFirstPage"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("edtActPage")->text(), "1");
    QTest::mouseClick(child<QPushButton>("btnNextPage"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("edtActPage")->text(), "2");
    tabs->setCurrentWidget(child<QWidget>("tsFolderView"));
    EXPECT_TRUE(client().core().feature<browse::ReportLists>()->recordedRequests().empty());
    // "Published" sorts: oldest first, then newest first.
    child<QLineEdit>("edtFilterFolder")->clear();
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(6) + 20, 5));
    EXPECT_EQ(cell(grid, 0, 3), "Daily sales 04.03.2024");

    // Date view: dates, then folders; the request carries the date node.
    EXPECT_EQ(showPage("tsDateView", "tvReportFoldersDate"), "RIRORIDI  GETFOLDERSDEMO            001D");
    auto* dateTree = child<QTreeView>("tvReportFoldersDate");
    EXPECT_EQ(dateTree->model()->index(0, 0).data().toString(), "06.05.2024");
    const QModelIndex finance = find(dateTree, "001 FIN Finance reports"); // the newest day with it
    clickNode(dateTree, finance.parent());
    from = sim_->frameCount();
    clickNode(dateTree, finance);
    EXPECT_EQ(waitForReportList(from, child<QTableView>("sgReportsDate"), 2),
              "RIRORIDI  GETREPLISTDEMO            00100101D00102.05.2024");

    // Name view: the wait overlay covers the pages until the answer; typing finds a folder and
    // Enter lists it.
    auto* wait = form().waitForm();
    child<QTabWidget>("PageControl1")->setCurrentWidget(child<QWidget>("tsNameView"));
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->geometry(), child<QTabWidget>("PageControl1")->geometry());
    auto* nameTree = child<QTreeView>("tvReportFoldersName");
    ASSERT_TRUE(waitFor([&] { return nameTree->model()->rowCount() == 4; }));
    ASSERT_TRUE(waitFor([&] { return !wait->isVisible(); }));
    nameTree->setFocus();
    QTest::keyClicks(nameTree, "item"); // a word of "Sales per item"
    EXPECT_EQ(nameTree->currentIndex().data().toString(), "001 SAL Sales per item");
    from = sim_->frameCount();
    QTest::keyClick(nameTree, Qt::Key_Return);
    EXPECT_EQ(waitForReportList(from, child<QTableView>("sgReportsName"), 10),
              "RIRORIDI  GETREPLISTDEMO            00100201N001");
    EXPECT_EQ(child<QLabel>("lblNameViewOrientation")->text(), "L");
}

TEST_F(BrowsePagesSim, ReturningToAPageKeepsItsOpenGroupsAndSelectedFolder) {
    logIn("DEMO", "demo");
    showPage("tsFolderView", "tvReportFolders");
    auto* tree = child<QTreeView>("tvReportFolders");
    clickNode(tree, find(tree, "Salg"));
    const std::size_t from = sim_->frameCount();
    clickNode(tree, find(tree, "001 DAILY Daily sales"));
    auto* grid = child<QTableView>("sgReports");
    waitForReportList(from, grid, 60);
    // "Published" shows its seconds: as wide as its content already; the name takes the rest of
    // the page, at least its content.
    const int stamp = grid->fontMetrics().horizontalAdvance("02.05.2024 22:00:00");
    ASSERT_TRUE(waitFor([&] {
        return grid->columnWidth(6) >= stamp &&
               grid->horizontalHeader()->length() >= grid->viewport()->width();
    })) << grid->columnWidth(6);
    const int published = grid->columnWidth(6);
    const int name = grid->columnWidth(3);
    grid->resizeColumnToContents(6);
    grid->resizeColumnToContents(3);
    EXPECT_EQ(grid->columnWidth(6), published);
    EXPECT_GE(name, grid->columnWidth(3));

    // The date page's answer empties the folder tree; back on "Mapper" the page asks again.
    showPage("tsDateView", "tvReportFoldersDate");
    EXPECT_EQ(tree->model()->rowCount(), 0);
    showPage("tsFolderView", "tvReportFolders");
    const QModelIndex salg = find(tree, "Salg");
    EXPECT_TRUE(tree->isExpanded(salg));
    EXPECT_FALSE(tree->isExpanded(find(tree, QString::fromUtf8("\u00d8konomi"))));
    EXPECT_EQ(tree->currentIndex().data().toString(), "001 DAILY Daily sales");
    EXPECT_TRUE(tree->selectionModel()->isSelected(tree->currentIndex()));
    EXPECT_EQ(child<QTableView>("sgReports")->model()->rowCount(), 60); // the list stays
    // The sign drawn on the group follows.
    EXPECT_FALSE(salg.data(Qt::DecorationRole).isNull());
}

TEST_F(BrowsePagesSim, AllCompaniesGiveAThreeLevelFolderTree) {
    logIn("MASTER", "master");
    // "*" chosen in the company selector with a key: no drop-down to close.
    auto* companies = child<QComboBox>("cbCompanyList");
    ASSERT_TRUE(waitFor([&] { return !companies->isHidden() && companies->count() == 5; }));
    companies->setCurrentIndex(0);
    EXPECT_EQ(showPage("tsFolderView", "tvReportFolders"), "RIRORIDI  GETFOLDERSMASTER          *  F");
    auto* tree = child<QTreeView>("tvReportFolders");
    const QModelIndex fin = find(tree, "FIN Finance reports");
    ASSERT_TRUE(fin.isValid());
    EXPECT_EQ(fin.parent().data().toString(), QString::fromUtf8("\u00d8konomi"));
    EXPECT_EQ(tree->model()->rowCount(fin), 2); // the FIN folders of companies 001 and 002
    EXPECT_EQ(tree->model()->index(1, 0, fin).data().toString(), "002 FIN Finansrapporter");
}

} // namespace
