// The favourites page's logic: listing once, marks, deleting the marked ones, listing a favourite's
// reports and adding the viewed report.
#include <gtest/gtest.h>

#include <string>

#include "browse/ReportLists.h"
#include "search/Favorites.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::search;

namespace {

// ReportLists is added before Favorites, which holds a reference to it and sets its page and
// selection when a favourite is chosen.
class FavoritesTest : public ::testing::Test {
protected:
    void answer(const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETFAVLST " + data)));
    }
    // Three favourites: folders 42, 101 and 7.
    void listThree() {
        // An "S" chunk with count 003 and five filler characters, then rows of folder number, task
        // padded to 6, two-digit name length, name and orientation; "00042FIN   07FinanceP" is
        // folder 00042, task FIN, name Finance, orientation P.
        answer("S003xxxxx" + std::string("00042FIN   07FinanceP") + "00101PAY   07PayrollL" +
               "00007SAL   05SalesP");
        // Sent frames are cleared so each test checks only what its own actions send.
        h.sender.sent.clear();
    }
    std::vector<bool> marks() const {
        std::vector<bool> m;
        for (const auto& r : favorites.rows())
            m.push_back(r.marked);
        return m;
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    browse::ReportLists& lists = h.add(std::make_unique<browse::ReportLists>(h.context(), session));
    Favorites& favorites = h.add(std::make_unique<Favorites>(h.context(), session, lists));
};

// The list request: command padded to 10, then the user padded to 16.
const std::string kList = "RIRORIDI  GETFAVLST OLA             ";

} // namespace

TEST_F(FavoritesTest, PageAsksOnlyWhileTheListIsEmpty) {
    favorites.askIfEmpty();
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{kList});
    listThree();
    favorites.askIfEmpty();
    EXPECT_TRUE(h.sender.sent.empty());
    favorites.refresh(); // the refresh button always asks
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{kList});
    // An "S" chunk starts the list again; later chunks add to it.
    answer("S001xxxxx00042FIN   07FinanceP");
    // An "N" chunk adds rows and has no filler characters after its count.
    answer("N00100101PAY   07PayrollL");
    EXPECT_EQ(favorites.rows().size(), 2u);
}

TEST_F(FavoritesTest, DeletingTwoOfThreeSendsTwoDeletesAndOneList) {
    listThree();
    // Column 0 toggles a row's mark; rows count from 1, as deleting rows 1 and 3 sends folders
    // 00042 and 00007.
    favorites.selectCell(1, 0);
    favorites.selectCell(3, 0);
    EXPECT_TRUE(favorites.deleteEnabled());
    favorites.deleteChecked();
    // One delete per marked row in row order, then one list request for the changed list.
    EXPECT_EQ(h.sender.sent, (std::vector<std::string>{"RIRORIDI  DELFAV    OLA             00042",
                                                       "RIRORIDI  DELFAV    OLA             00007", kList}));
    // With nothing marked only the list is asked for.
    h.sender.sent.clear();
    favorites.uncheckAll();
    favorites.deleteChecked();
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{kList});
}

TEST_F(FavoritesTest, MarkButtonsAndClicksKeepDeleteInStep) {
    listThree();
    const struct {
        std::function<void()> act;
        std::vector<bool> marks;
        bool deleteEnabled;
    } steps[] = {
        {[&] { favorites.checkAll(); }, {true, true, true}, true},
        {[&] { favorites.invertChecks(); }, {false, false, false}, false}, // invert on all marked
        {[&] { favorites.selectCell(2, 0); }, {false, true, false}, true},
        {[&] { favorites.selectCell(2, 0); }, {false, false, false}, false},
        {[&] { favorites.invertChecks(); }, {true, true, true}, true},
        {[&] { favorites.uncheckAll(); }, {false, false, false}, false},
        {[&] { favorites.setMark(3, true); }, {false, false, true}, true},
        {[&] { favorites.selectCell(9, 0); }, {false, false, true}, true}, // no such row
    };
    // Each step runs in order on the marks left by the one before, so the expectations depend on
    // that order.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(marks(), steps[i].marks) << "step " << i;
        EXPECT_EQ(favorites.deleteEnabled(), steps[i].deleteEnabled) << "step " << i;
    }
}

TEST_F(FavoritesTest, SelectingAFavouriteListsItsReports) {
    session.used = "001";
    listThree();
    // Column 1 of row 1 asks for folder 00042's reports, sent after the user and the used company
    // "001", at offset 10 + 10 + 16 + 3 = 39.
    favorites.selectCell(1, 1);
    ASSERT_EQ(h.sender.sent.size(), 1u);
    const std::string& r = h.sender.sent[0];
    EXPECT_EQ(r, "RIRORIDI  GETREPLIST" + std::string("OLA             ") + "001" + "00042" + "F" + "001");
    EXPECT_EQ(r.substr(39, 5), "00042");
    EXPECT_EQ(r[44], 'F');
    EXPECT_EQ(lists.listPage(), browse::ListPage::Favorites);
    EXPECT_EQ(lists.selection(browse::ListPage::Favorites).leafText, "001 FIN Finance");
    EXPECT_EQ(lists.selection(browse::ListPage::Favorites).orientation, "P");
}

TEST_F(FavoritesTest, AddingTheViewedReport) {
    favorites.addFavourite("0001000042");
    // The viewed report's text is sent as given, followed by "O".
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"RIRORIDI  SETFAV    OLA             0001000042O"});
    // No report shown: nothing to add.
    favorites.addFavourite("");
    EXPECT_EQ(h.sender.sent.size(), 1u);
}

TEST_F(FavoritesTest, NextUserAsksForTheirOwnList) {
    listThree();
    favorites.checkAll();
    // Logging off empties the rows and marks, so the next askIfEmpty sends a list request again.
    h.loggedOff();
    EXPECT_TRUE(favorites.rows().empty());
    EXPECT_FALSE(favorites.deleteEnabled());
    favorites.askIfEmpty();
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{kList});
}
