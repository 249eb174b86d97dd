// The company selector of the header against the simulator with the demo data: DEMO browses two
// companies and gets the selector; choosing another company in the open list asks for the shown
// tree of that company. HANS has one company and gets none.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

#include "app/ClientCore.h"
#include "companies/CompanyList.h"
#include "support/WindowSim.h"

using namespace rr;

namespace {

class CompanySelectorSim : public test::WindowSimTest {
protected:
    // The folder requests the simulator received from frame `from` on, once there are `count`.
    std::vector<std::string> folderRequests(std::size_t from, std::size_t count = 1) {
        std::vector<std::string> out;
        test::waitFor([&] {
            out.clear();
            const auto frames = sim().frames();
            for (std::size_t i = from; i < frames.size(); ++i)
                if (frames[i].direction == sim::SimDirection::Received && frames[i].word == "RIRORIDI" &&
                    frames[i].sub == "GETFOLDERS")
                    out.push_back(frames[i].text);
            return out.size() >= count;
        });
        return out;
    }
};

TEST_F(CompanySelectorSim, ChoosingACompanyAsksForItsFolderTree) {
    startSim();
    auto* selector = child<QComboBox>("cbCompanyList");
    ASSERT_TRUE(test::waitFor([&] { return !selector->isHidden() && selector->count() == 3; }));
    EXPECT_EQ(selector->itemText(0), "*");
    EXPECT_EQ(selector->itemText(1), "001 - Demo Company AS");
    EXPECT_EQ(selector->itemText(2), QString::fromUtf8("002 - Nordlys \u00d8konomi AS"));
    EXPECT_EQ(selector->currentIndex(), 1); // no start company: the login company
    EXPECT_FALSE(child<QRadioButton>("rbCLSortNr")->isHidden());
    EXPECT_TRUE(child<QRadioButton>("rbCLSortNr")->isChecked());

    std::size_t from = sim().frameCount();
    child<QTabWidget>("PageControl1")->setCurrentWidget(child<QWidget>("tsFolderView"));
    EXPECT_EQ(folderRequests(from), std::vector<std::string>{"RIRORIDI  GETFOLDERSDEMO            001F"});
    auto* tree = child<QTreeView>("tvReportFolders");
    ASSERT_TRUE(test::waitFor([&] { return tree->model()->rowCount() == 2; })); // Salg, Økonomi

    // A click on the second company in the open list: one request, for that company.
    from = sim().frameCount();
    selector->showPopup();
    QAbstractItemView* list = selector->view();
    ASSERT_TRUE(test::waitFor([&] { return list->isVisible(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    ASSERT_TRUE(test::waitFor([&] { return client().core().session().usedCompany() == "002"; }));
    EXPECT_EQ(folderRequests(from), std::vector<std::string>{"RIRORIDI  GETFOLDERSDEMO            002F"});
    ASSERT_TRUE(test::waitFor([&] { return tree->model()->rowCount() == 1; })); // Økonomi of 002
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), QString::fromUtf8("\u00d8konomi"));
}

TEST_F(CompanySelectorSim, AUserOfOneCompanyGetsNoSelector) {
    startSim({}, {}, "HANS", "hans");
    auto& companies = client().feature<companies::CompanyList>();
    ASSERT_TRUE(test::waitFor([&] { return companies.table().size() == 1; }));
    EXPECT_FALSE(companies.selectorOffered());
    EXPECT_TRUE(child<QComboBox>("cbCompanyList")->isHidden());
    EXPECT_EQ(client().core().session().usedCompany(), "004");
}

} // namespace
