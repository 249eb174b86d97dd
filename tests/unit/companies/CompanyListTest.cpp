/*
 * Tests the company list. parseCompanyList reads the server's answer into fixed-width table
 * entries, and fillCompanyList turns those entries into selector items. CompanyList runs on a
 * FeatureHarness together with Session, ReportLists and FolderTrees. The helpers build answer
 * payloads, SelectorRecorder keeps what the list pushes to the view, and folderRequest shows which
 * company the folder requests carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/FolderTrees.h"
#include "browse/ReportLists.h"
#include "companies/CompanyList.h"
#include "companies/CompanyTable.h"
#include "session/Session.h"
#include "support/FakeTokenStore.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::companies;

namespace {

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// One company of an answer: number /3, name length /2, name.
std::string company(const std::string& nr, const std::string& name) {
    // The length is two digits with a leading zero, so company("12", "Abc") gives "12 03Abc"; the
    // number is padded to 3 with blanks.
    std::string len = std::to_string(name.size());
    if (len.size() < 2) len.insert(0, "0");
    return nr + std::string(3 - nr.size(), ' ') + len + name;
}

std::string answer(const std::vector<std::pair<std::string, std::string>>& companies) {
    // The count is zero-padded to four digits, for example "0002" for two companies.
    std::string count = std::to_string(companies.size());
    std::string text = std::string(4 - count.size(), '0') + count;
    for (const auto& [nr, name] : companies)
        text += company(nr, name);
    return text;
}

// Records what the company list pushed to the header.
struct SelectorRecorder : CompanySelectorView {
    void showSelector(const std::vector<std::string>& i, int s) override {
        shown = true;
        items = i;
        selected = s;
    }
    // Hiding restores the same values the fields start with.
    void hideSelector() override {
        shown = false;
        items.clear();
        selected = -1;
    }
    void setSortChoice(bool byName) override { sortByName = byName; }
    bool shown = false, sortByName = false;
    std::vector<std::string> items;
    int selected = -1;
};

// Parsing keeps the entries read before a field that is no number and reports a problem. Empty
// text or a bad count leaves countRead false, and a count larger than the entries present is also
// a problem.
TEST(CompanyTable, ReadsTheAnswerAndStopsAtAFieldThatIsNoNumber) {
    struct Case {
        std::string payload;
        bool countRead;
        std::vector<std::string> table;
        bool problem;
    };
    const std::string demo = tableEntry("001", "Demo AS");
    // The name holds a byte that is not valid UTF-8; padding counts bytes, so both entries are 38
    // bytes.
    const std::string nordlys = tableEntry("002", "Nordlys \xD8konomi AS"); // server bytes, padded by bytes
    const Case cases[] = {
        {answer({{"001", "Demo AS"}, {"002", "Nordlys \xD8konomi AS"}}), true, {demo, nordlys}, false},
        {"0000", true, {}, false},
        {"00x2" + company("001", "Demo AS"), false, {}, true},                     // count no number
        {"0002" + company("001", "Demo AS") + "002x9Nordlys", true, {demo}, true}, // length no number
        {"0003" + company("001", "Demo AS"), true, {demo}, true},                  // ends early
        {"", false, {}, true},
    };
    for (const Case& c : cases) {
        const CompanyListAnswer a = parseCompanyList(c.payload);
        EXPECT_EQ(a.countRead, c.countRead) << c.payload;
        EXPECT_EQ(a.table, c.table) << c.payload;
        EXPECT_EQ(!a.problem.empty(), c.problem) << c.payload;
    }
    EXPECT_EQ(demo.size(), 38u);
    EXPECT_EQ(nordlys.size(), 38u);
}

TEST(CompanyTable, FillsTheSelectorInByteOrderOfEitherKey) {
    const std::vector<std::string> table{tableEntry("003", "Alfa"), tableEntry("001", "\xC5s AS"),
                                         tableEntry("", "No number"), tableEntry("002", "")};
    // By number: the number, " - " and the converted name; the number alone; no number left out.
    const CompanySelection byNr = fillCompanyList(table, false, true, "");
    EXPECT_TRUE(byNr.offered);
    EXPECT_EQ(byNr.items, (std::vector<std::string>{"*", "001 - \xC3\x85s AS", "002", "003 - Alfa"}));
    EXPECT_EQ(byNr.companies, (std::vector<std::string>{"*  ", "001", "002", "003"}));
    EXPECT_EQ(byNr.selected, 3); // the last key
    // By name: "" < "Alfa" < "No number" < "\xC5s AS" in bytes.
    const CompanySelection byName = fillCompanyList(table, true, true, "");
    EXPECT_EQ(byName.items, (std::vector<std::string>{"*", "002", "003 - Alfa", "001 - \xC3\x85s AS"}));
    EXPECT_EQ(byName.selected, 3);
    // The start company wins over the last key.
    EXPECT_EQ(fillCompanyList(table, true, true, "002").selected, 1);
    EXPECT_EQ(fillCompanyList(table, false, true, "2").selected, 3); // no company "2": the last key
}

class CompanyListTest : public ::testing::Test {
protected:
    // The Folder page is shown so that folder requests are sent and can be checked.
    CompanyListTest() {
        list.setView(&view);
        list.subscribeOffered([this](bool offered) { offers.push_back(offered); });
        trees.pageShown(browse::ListPage::Folder);
    }

    void logIn(const std::string& user, bool master) {
        // The reply pads the user to 16 characters and names "001" as the login company.
        std::string reply = "LOGIN     " + user + blanks(16 - user.size()) + "ABCDEFGHIJKL" + "001" +
                            "Firma AS" + blanks(22) + blanks(6) + "01.09.00.0007";
        h.feed(test::serverFrame(0, reply));
        // The master answer comes before loggedIn so the user counts as master when the list
        // arrives.
        if (master) session.onMasterAnswer("CHECK     ISMASTER  YES");
        h.loggedIn();
        h.sender.clear();
    }
    void feedList(const std::string& payload) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETCOMPLST" + payload)));
    }
    std::string folderRequest() {
        h.sender.clear();
        trees.requestFolders(browse::ListPage::Folder);
        // The first 39 characters are the 20-character command, the user padded to 16 and the
        // three-character company.
        return h.sender.sent.empty() ? std::string() : h.sender.sent.back().substr(0, 20 + 16 + 3);
    }
    static std::string folders(const std::string& user, const std::string& companyNr) {
        return "RIRORIDI  GETFOLDERS" + user + blanks(16 - user.size()) + companyNr;
    }

    test::FeatureHarness h;
    test::FakeTokenStore tokens;
    // Members are built in declaration order, so h and tokens exist before Session, and Session
    // before the features that take it.
    session::Session& session =
        h.add(std::make_unique<session::Session>(h.context(), h.host, tokens, session::Session::Config{}));
    browse::ReportLists& lists = h.add(std::make_unique<browse::ReportLists>(h.context(), session));
    browse::FolderTrees& trees = h.add(std::make_unique<browse::FolderTrees>(h.context(), session, lists));
    CompanyList& list = h.add(std::make_unique<CompanyList>(h.context(), session));
    SelectorRecorder view;
    std::vector<bool> offers;
};

// Without master rights and with one company there is no selector and no offer event, and folder
// requests carry that company.
TEST_F(CompanyListTest, OneCompanyWithoutMasterOffersNoSelector) {
    logIn("OLA", false);
    feedList(answer({{"001", "Firma AS"}}));
    EXPECT_FALSE(list.selectorOffered());
    EXPECT_FALSE(view.shown);
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(session.usedCompany(), "001");
    EXPECT_EQ(folderRequest(), folders("OLA", "001"));
}

// Because the company in use moves from the login company 001 to 042, the folder tree is requested
// again.
TEST_F(CompanyListTest, MasterWithOneCompanyGetsAllCompaniesAndThatCompanySelected) {
    logIn("MASTER", true);
    feedList(answer({{"042", "Annen AS"}}));
    EXPECT_TRUE(list.selectorOffered());
    EXPECT_EQ(offers, std::vector<bool>{true});
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.items, (std::vector<std::string>{"*", "042 - Annen AS"}));
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(session.usedCompany(), "042");
    // The company in use changed from the login company: the shown tree is asked for again.
    ASSERT_FALSE(h.sender.sent.empty());
    EXPECT_EQ(h.sender.sent.back().substr(0, 39), folders("MASTER", "042"));
}

// select alone sends nothing; closeUp sends the folder request for "*  ".
TEST_F(CompanyListTest, AllCompaniesMakeTheFolderRequestsCarryAStarAndTwoBlanks) {
    logIn("OLA", false);
    feedList(answer({{"001", "Firma AS"}, {"002", "Annen AS"}}));
    EXPECT_EQ(session.usedCompany(), "002"); // no start company: the last key
    h.sender.clear();
    list.select(0);                     // "*"
    EXPECT_TRUE(h.sender.sent.empty()); // the drop-down is still open
    list.closeUp();
    ASSERT_EQ(h.sender.sent.size(), 1u);
    EXPECT_EQ(h.sender.sent[0].substr(0, 39), folders("OLA", "*  "));
    EXPECT_EQ(folderRequest(), folders("OLA", "*  "));
}

// The start company is selected again after every answer, even after the user picked another.
// Setting the same start company again changes nothing. A new start company is selected at once,
// here item 2.
TEST_F(CompanyListTest, TheStartCompanyIsSelectedAfterEveryAnswer) {
    logIn("OLA", false);
    list.setStartCompany("001");
    const std::string two = answer({{"001", "Firma AS"}, {"002", "Annen AS"}});
    feedList(two);
    EXPECT_EQ(view.selected, 1);
    list.select(2);
    EXPECT_EQ(session.usedCompany(), "002");
    feedList(two); // after a passive switch
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(session.usedCompany(), "001");
    // The same start company from the profile again leaves the choice; a new one selects it.
    list.select(2);
    list.setStartCompany("001");
    EXPECT_EQ(session.usedCompany(), "002");
    list.setStartCompany("001");
    list.select(0);
    list.setStartCompany("002");
    EXPECT_EQ(view.selected, 2);
    EXPECT_EQ(session.usedCompany(), "002");
}

// Changing the sort refills the items, keeps company 001 selected (now item 2) and sends one
// PROFILE SETSYS frame. The stored record is the key, one letter, the length 004 and a
// four-character value, "NAME" or "NR  ".
TEST_F(CompanyListTest, SortingByNameRefillsAndStoresTheChoice) {
    logIn("OLA", false);
    list.setStartCompany("001");
    feedList(answer({{"001", "Zulu AS"}, {"002", "Alfa AS"}}));
    EXPECT_EQ(view.items, (std::vector<std::string>{"*", "001 - Zulu AS", "002 - Alfa AS"}));
    h.sender.clear();
    list.chooseSort(true);
    EXPECT_EQ(view.items, (std::vector<std::string>{"*", "002 - Alfa AS", "001 - Zulu AS"}));
    EXPECT_EQ(view.selected, 2);
    EXPECT_TRUE(view.sortByName);
    const std::string record = "COMPANYLISTSORT " + std::string("S") + "004";
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"PROFILE   SETSYS    RIRORIDI  OLA" + blanks(13) +
                                                      "0001" + record + "NAME"});
    h.sender.clear();
    list.chooseSort(false);
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"PROFILE   SETSYS    RIRORIDI  OLA" + blanks(13) +
                                                      "0001" + record + "NR  "});
    // From the profile: the choice is applied, not stored again.
    h.sender.clear();
    list.setSortByName(true);
    EXPECT_TRUE(h.sender.sent.empty());
    EXPECT_EQ(view.items[1], "002 - Alfa AS");
}

// A count that is no number is logged with the payload and leaves the selector as it was.
TEST_F(CompanyListTest, AnAnswerThatIsNoNumberIsLoggedAndLosesNothing) {
    logIn("OLA", false);
    feedList(answer({{"001", "Firma AS"}, {"002", "Annen AS"}}));
    const std::vector<std::string> before = view.items;
    feedList("ABCD" + company("003", "Tredje AS"));
    EXPECT_EQ(view.items, before);
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("ABCD"), std::string::npos);
    // A length that is no number: the companies before it stay.
    feedList("0003" + company("001", "Firma AS") + company("002", "Annen AS") + "0031xTredje");
    EXPECT_EQ(view.items, (std::vector<std::string>{"*", "001 - Firma AS", "002 - Annen AS"}));
    EXPECT_EQ(h.host.logged.size(), 2u);
}

// Logoff hides and empties the selector, reports false to subscribers and returns to the login
// company 001.
TEST_F(CompanyListTest, LogoffEmptiesAndHidesTheSelector) {
    logIn("MASTER", true);
    feedList(answer({{"001", "Firma AS"}, {"002", "Annen AS"}}));
    session.logoff();
    h.loggedOff();
    EXPECT_FALSE(view.shown);
    EXPECT_FALSE(list.selectorOffered());
    EXPECT_TRUE(list.table().empty());
    EXPECT_EQ(offers, (std::vector<bool>{true, false}));
    EXPECT_EQ(session.usedCompany(), "001");
}

// A master answer after the list offers the selector built from the table already read.
TEST_F(CompanyListTest, AMasterAnswerAfterTheListOffersTheSelector) {
    logIn("OLA", false);
    feedList(answer({{"001", "Firma AS"}}));
    EXPECT_FALSE(list.selectorOffered());
    session.onMasterAnswer("CHECK     ISMASTER  YES");
    EXPECT_TRUE(list.selectorOffered());
    EXPECT_EQ(view.items, (std::vector<std::string>{"*", "001 - Firma AS"}));
    EXPECT_EQ(session.usedCompany(), "001");
}

} // namespace
