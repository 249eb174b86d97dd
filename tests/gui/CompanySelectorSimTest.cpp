// The company selector of the header against the simulator with the demo data: DEMO browses two
// companies and gets the selector; choosing another company and closing the drop-down asks for the
// shown tree of that company. HANS has one company and gets none.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include <chrono>
#include <string>

#include "app/ClientCore.h"
#include "companies/CompanyList.h"
#include "support/WindowSim.h"

using namespace rr;

namespace {

constexpr std::chrono::seconds kWait{10};

class CompanySelectorSim : public test::WindowSimTest {
protected:
    // The next folder request the simulator receives after frame `from`.
    std::string folderRequest(std::size_t from) {
        const auto request = sim().waitForFrame(
            [](const sim::SimFrame& f) {
                return f.direction == sim::SimDirection::Received && f.word == "RIRORIDI" &&
                       f.sub == "GETFOLDERS";
            },
            kWait, from);
        return request ? request->text : std::string();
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
    EXPECT_EQ(folderRequest(from), "RIRORIDI  GETFOLDERSDEMO            001F");
    auto* tree = child<QTreeView>("tvReportFolders");
    ASSERT_TRUE(test::waitFor([&] { return tree->model()->rowCount() > 0; }));

    from = sim().frameCount();
    selector->showPopup();
    selector->setCurrentIndex(2);
    selector->hidePopup();
    EXPECT_EQ(folderRequest(from), "RIRORIDI  GETFOLDERSDEMO            002F");
    EXPECT_EQ(client().core().session().usedCompany(), "002");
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
