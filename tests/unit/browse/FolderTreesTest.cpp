/*
 * Tests FolderTrees, which collects the chunks of a GETFOLDERS answer into a folder table and
 * builds the tree of the folder, date or name page from it. It works with ReportLists, which asks
 * for the reports of a selected leaf. The fixture gives each tree page a recording view and a
 * shared wait view, feeds server frames through the harness and reads sent requests from h.sender.
 * An answer is an "S" chunk, any number of "M" chunks and an "E" chunk; only "E" builds a tree.
 * The tests cover request layouts, tree shapes, record parsing, colours, selection, session
 * events, restoring open groups, broken input and the table's capacity.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browse/FolderTrees.h"
#include "browse/ReportLists.h"
#include "support/BrowseChunks.h"
#include "support/FakeSessionState.h"
#include "support/FeatureHarness.h"
#include "support/RecordingWaitView.h"
#include "support/WireFrames.h"

using namespace rr;
using namespace rr::browse;
using namespace rr::session;
using test::FolderRec;

namespace {

// Remembers what the trees pushed to a page.
struct TreeRecorder : FolderTreeView {
    // Counters and the last values received let the tests check both how often the trees notified
    // the view and what they set.
    void treeAboutToChange() override { ++aboutToChange; }
    void treeChanged() override { ++changed; }
    void setNodeExpanded(int node, bool expanded) override { expansions.emplace_back(node, expanded); }
    void setCurrentNode(int node) override { current = node; }
    void setReportName(std::string_view text) override { reportName = text; }
    void setOrientation(std::string_view text) override { orientation = text; }
    int aboutToChange = 0, changed = 0, current = 0;
    std::vector<std::pair<int, bool>> expansions;
    std::string reportName, orientation;
};

// The tree as text: one line per node, indented by depth, with the link of leaves.
std::string dump(const FolderTree& t, int node = FolderTree::kRoot, int depth = -1) {
    std::string out;
    if (node != FolderTree::kRoot) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::string(t.text(node));
        if (t.isLeaf(node)) out += " #" + std::to_string(t.record(node));
        out += "\n";
    }
    for (int r = 0; r < t.childCount(node); ++r)
        out += dump(t, t.child(node, r), depth + 1);
    return out;
}

class FolderTreesTest : public ::testing::Test {
protected:
    // Views are indexed by pageIndex, so views[0] is the folder page and views[2] is the name
    // page.
    FolderTreesTest() {
        for (ListPage p : kTreePages)
            trees.setView(p, &views[pageIndex(p)]);
        trees.setWaitView(&wait);
    }

    // Wraps the chunk text in a server frame after the command name, as the server sends it.
    void answer(const std::string& data) {
        h.feed(test::serverFrame(99, test::cmd("RIRORIDI", "GETFOLDERS" + data)));
    }
    // A whole answer: "S" with the records, "E" with none.
    void answerAll(char view, const std::vector<FolderRec>& recs) {
        answer(test::folderStart(view, recs));
        answer(test::folderChunk('E', view, {}));
    }
    const FolderTree& tree(ListPage p) { return trees.tree(p); }
    // The first node (depth first) whose text is t.
    int node(ListPage p, std::string_view t) {
        const FolderTree& tr = tree(p);
        for (int i = 1; i <= static_cast<int>(tr.nodeCount()); ++i)
            if (tr.text(i) == t) return i;
        ADD_FAILURE() << "no node " << t;
        return -1;
    }

    test::FeatureHarness h;
    test::FakeSessionState session;
    test::RecordingWaitView wait;
    TreeRecorder views[3];
    // Members are built in declaration order: the harness first, then lists, then trees, which
    // keeps a reference to lists.
    ReportLists& lists = h.add(std::make_unique<ReportLists>(h.context(), session));
    FolderTrees& trees = h.add(std::make_unique<FolderTrees>(h.context(), session, lists));
};

// Fields in order: folder number, group, folder id, folder name, report count, company,
// orientation, publication date. The first company is written "1", but the tree shows it as 001,
// so all three records belong to one company.
const std::vector<FolderRec> kOneCompany{
    {1, "Finance", "GL", "General ledger", 3, "1", "P", "01.05.2024"},
    {2, "Finance", "INV", "Open invoices", 0, "001", "L", "01.05.2024"},
    {3, "Sales", "SAL", "Sales per item", 2, "001", "P", "02.05.2024"},
};

TEST_F(FolderTreesTest, PageShowAsksForItsViewAndEmptiesItsTree) {
    answerAll('F', kOneCompany);
    ASSERT_FALSE(tree(ListPage::Folder).empty());
    trees.pageShown(ListPage::Folder);
    // 40 bytes: 10 for the command name, 10 for GETFOLDERS, 16 for the padded user id, 3 for the
    // company and 1 for the view letter.
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"RIRORIDI  GETFOLDERSOLA             001F"});
    EXPECT_EQ(h.sender.sent[0].size(), 40u);
    EXPECT_TRUE(tree(ListPage::Folder).empty());
    EXPECT_EQ(wait.shows, 0);

    // The name view shows the wait overlay for 30 s; its answer closes it.
    session.used = "*  ";
    trees.refresh(ListPage::Name);
    EXPECT_EQ(h.sender.sent.back(), "RIRORIDI  GETFOLDERSOLA             *  N");
    EXPECT_TRUE(wait.showing);
    EXPECT_EQ(wait.lastTimeout, 30000);
    answer(test::folderStart('N', kOneCompany));
    EXPECT_FALSE(wait.showing);

    // Nobody logged in: nothing is asked.
    h.sender.clear();
    // With no user, showing a page sends nothing.
    session.user.clear();
    trees.pageShown(ListPage::Date);
    EXPECT_TRUE(h.sender.sent.empty());
}

struct BuildCase {
    const char* name;
    char view;
    std::vector<FolderRec> records;
    const char* tree;
};

class FolderTreeBuild : public FolderTreesTest, public ::testing::WithParamInterface<BuildCase> {};

// treePageOf maps the view letter of the answer to the tree page that shows it.
TEST_P(FolderTreeBuild, BuildsTheViewsTreeFromTheTable) {
    const BuildCase& c = GetParam();
    answerAll(c.view, c.records);
    EXPECT_EQ(dump(tree(*treePageOf(c.view))), c.tree);
}

// Two companies, and the GL folder appears twice in Finance, once per company.
const std::vector<FolderRec> kTwoCompanies{
    {1, "Finance", "GL", "General ledger", 3, "001", "P", "01.05.2024"},
    {2, "Finance", "GL", "General ledger", 1, "002", "P", "01.05.2024"},
    {3, "Finance", "INV", "Open invoices", 0, "002", "P", "01.05.2024"},
    {4, "Sales", "GL", "General ledger", 1, "002", "P", "02.05.2024"},
};

// With one company, leaves hang directly under the group or date node. With several, an extra node
// for folder id and name holds one leaf per company. The name view starts a new top node whenever
// the folder id differs from the previous record's, so GL shows twice.
INSTANTIATE_TEST_SUITE_P(
    Views, FolderTreeBuild,
    ::testing::Values(
        BuildCase{"FolderOneCompany", 'F', kOneCompany,
                  "Finance\n  001 GL General ledger #0\n  001 INV Open invoices #1\n"
                  "Sales\n  001 SAL Sales per item #2\n"},
        BuildCase{"FolderTwoCompanies", 'F', kTwoCompanies,
                  "Finance\n  GL General ledger\n    001 GL General ledger #0\n    002 GL General ledger #1\n"
                  "  INV Open invoices\n    002 INV Open invoices #2\n"
                  "Sales\n  GL General ledger\n    002 GL General ledger #3\n"},
        BuildCase{"DateOneCompany", 'D', kOneCompany,
                  "01.05.2024\n  001 GL General ledger #0\n  001 INV Open invoices #1\n"
                  "02.05.2024\n  001 SAL Sales per item #2\n"},
        BuildCase{
            "DateTwoCompanies", 'D', kTwoCompanies,
            "01.05.2024\n  GL General ledger\n    001 GL General ledger #0\n    002 GL General ledger #1\n"
            "  INV Open invoices\n    002 INV Open invoices #2\n"
            "02.05.2024\n  GL General ledger\n    002 GL General ledger #3\n"},
        BuildCase{"NameTwoCompanies", 'N', kTwoCompanies,
                  "GL\n  001 GL General ledger #0\n  002 GL General ledger #1\n"
                  "INV\n  002 INV Open invoices #2\nGL\n  002 GL General ledger #3\n"},
        // The name view of one company shows each folder once: neighbours with the same company
        // and folder id give one leaf.
        BuildCase{"NameOneCompanyOnce",
                  'N',
                  {{1, "A", "GL", "General ledger", 1, "001"},
                   {1, "B", "GL", "General ledger", 1, "001"},
                   {2, "A", "INV", "Invoices", 1, "001"},
                   {1, "C", "GL", "General ledger", 1, "001"}},
                  "001 GL General ledger #0\n001 INV Invoices #2\n001 GL General ledger #3\n"},
        // An empty first group name matches the empty cursor: the folder hangs at the top level.
        BuildCase{"EmptyFirstGroup",
                  'F',
                  {{1, "", "X", "Loose", 1}, {2, "G", "Y", "Grouped", 1}},
                  "001 X Loose #0\nG\n  001 Y Grouped #1\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FolderTreesTest, ReadsTheRecordFieldsAndConvertsTexts) {
    // Padded fields and a one-byte group letter test trimming and conversion. The report count 7
    // must come out as 1 because this is the date view.
    answer(test::folderStart('D', {{42, "Gr\xE5 ", " AB   ", "  \xD8konomi ", 7, " 2", "L", "2024-05-01"}}));
    answer(test::folderChunk('E', 'D', {}));
    ASSERT_EQ(trees.table().folderCount(), 1u);
    const FolderRecord& r = trees.table()[0];
    EXPECT_EQ(r.folderNr, 42);
    EXPECT_EQ(r.reportCount, 1); // always 1 in the date view
    // The group name keeps its trailing blank while the folder id and name are trimmed; the
    // server's one-byte letter becomes a two-byte UTF-8 sequence.
    EXPECT_EQ(r.groupName, "Gr\xC3\xA5 ");
    EXPECT_EQ(r.folderId, "AB");
    EXPECT_EQ(r.folderName, "\xC3\x98konomi");
    // A company given as " 2" is padded with zeros to three digits.
    EXPECT_EQ(r.folderCompany, "002");
    EXPECT_EQ(r.orientation, "L");
    EXPECT_EQ(r.publishDate, "2024-05-01");
    EXPECT_EQ(trees.folderView(), 'D');
}

TEST_F(FolderTreesTest, ChunksAppendAndOnlyTheLastBuilds) {
    answer(test::folderStart('F', {kOneCompany[0]}));
    answer(test::folderChunk('M', 'F', {kOneCompany[1]}));
    EXPECT_TRUE(tree(ListPage::Folder).empty()); // no "E" yet
    answer(test::folderChunk('E', 'F', {kOneCompany[2]}));
    EXPECT_EQ(trees.table().folderCount(), 3u);
    // Five nodes: the groups Finance and Sales plus the three leaves.
    EXPECT_EQ(tree(ListPage::Folder).nodeCount(), 5u);
    // A new answer empties the table and every tree built from it.
    answer(test::folderStart('D', {kOneCompany[0]}));
    EXPECT_EQ(trees.table().folderCount(), 1u);
    EXPECT_TRUE(tree(ListPage::Folder).empty());
    // The folder view was told of a change at least twice: once when its tree was built and once
    // when the new answer emptied it.
    EXPECT_GE(views[0].changed, 2);
}

TEST_F(FolderTreesTest, ColoursAndSigns) {
    const std::vector<FolderRec> recs{
        {1, "Full", "A", "a", 2}, {2, "Full", "B", "b", 0}, {3, "Empty", "C", "c", 0}};
    answerAll('F', recs);
    const FolderTree& f = tree(ListPage::Folder);
    // A leaf with reports is blue and one with none is grey. A group is blue when it holds reports
    // (2 here) and black when all its leaves are empty.
    EXPECT_EQ(f.color(node(ListPage::Folder, "001 A a")), FolderTree::kBlue);
    EXPECT_EQ(f.color(node(ListPage::Folder, "001 B b")), FolderTree::kGrey);
    const int full = node(ListPage::Folder, "Full");
    const int empty = node(ListPage::Folder, "Empty");
    EXPECT_EQ(f.CountChildReports(full), 2);
    EXPECT_EQ(f.color(full), FolderTree::kBlue);
    EXPECT_EQ(f.color(empty), FolderTree::kBlack); // all its leaves have no report
    EXPECT_EQ(f.sign(full), FolderTree::Sign::Collapsed);
    EXPECT_EQ(f.sign(node(ListPage::Folder, "001 A a")), FolderTree::Sign::None);
    EXPECT_EQ(f.imageIndex(node(ListPage::Folder, "001 C c")), -12);
    EXPECT_EQ(f.imageIndex(full), -1);

    // With one company the name tree uses its own drawing, in which empty folders are still grey.
    answerAll('N', recs); // one company: the name tree's own drawing, grey for empty folders
    EXPECT_EQ(tree(ListPage::Name).drawing(), FolderTree::Drawing::Name);
    EXPECT_EQ(tree(ListPage::Name).color(node(ListPage::Name, "001 B b")), FolderTree::kGrey);

    answerAll('D', recs); // the date view draws everything blue
    const FolderTree& d = tree(ListPage::Date);
    for (int i = 1; i <= static_cast<int>(d.nodeCount()); ++i)
        EXPECT_EQ(d.color(i), FolderTree::kBlue) << d.text(i);
}

// Selecting a group node only flips its expansion and sends nothing. Selecting it twice gives
// open, then closed.
TEST_F(FolderTreesTest, SelectingAGroupNodeTogglesItAndALeafAsksForItsReports) {
    answerAll('F', kOneCompany);
    h.sender.clear();
    const int finance = node(ListPage::Folder, "Finance");
    trees.selectNode(ListPage::Folder, finance);
    trees.selectNode(ListPage::Folder, finance);
    EXPECT_EQ(views[0].expansions, (std::vector<std::pair<int, bool>>{{finance, true}, {finance, false}}));
    EXPECT_TRUE(h.sender.sent.empty());

    trees.selectNode(ListPage::Folder, node(ListPage::Folder, "001 INV Open invoices"));
    // The leaf's folder number 2 is padded to 00002, between the session company and the view
    // letter, with the leaf's company last.
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"RIRORIDI  GETREPLISTOLA             00100002F001"});
    EXPECT_EQ(views[0].reportName, "001 INV Open invoices");
    EXPECT_EQ(views[0].orientation, "L");
    EXPECT_EQ(lists.listPage(), ListPage::Folder);
}

TEST_F(FolderTreesTest, NameTreeReactsOnlyToLeavesAndEmptyTreesNotAtAll) {
    // Node 1 of a tree that was never built is ignored instead of failing.
    trees.selectNode(ListPage::Name, 1); // empty tree
    answerAll('N', kTwoCompanies);
    trees.selectNode(ListPage::Name, node(ListPage::Name, "INV"));
    EXPECT_TRUE(views[2].expansions.empty());
    EXPECT_TRUE(h.sender.sent.empty());
    trees.selectNode(ListPage::Name, node(ListPage::Name, "002 INV Open invoices"));
    // The session company 001 stays first; the leaf's company 002 goes last.
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"RIRORIDI  GETREPLISTOLA             00100003N002"});
}

TEST_F(FolderTreesTest, DateViewSendsItsDateNodeAndWithAllCompaniesTheFoldersCompany) {
    answerAll('D', kOneCompany);
    trees.selectNode(ListPage::Date, node(ListPage::Date, "001 SAL Sales per item"));
    EXPECT_EQ(h.sender.sent.back(), "RIRORIDI  GETREPLISTOLA             00100003D00102.05.2024");
    // 58 bytes: the 48 of a folder request plus the 10-character date taken from the leaf's date
    // node.
    EXPECT_EQ(h.sender.sent.back().size(), 58u);

    // All companies: the leaf's company in both places, the date node is the grandparent.
    session.used = "*  ";
    answerAll('D', kTwoCompanies);
    trees.selectNode(ListPage::Date, node(ListPage::Date, "002 INV Open invoices"));
    EXPECT_EQ(h.sender.sent.back(), "RIRORIDI  GETREPLISTOLA             00200003D00201.05.2024");
    // ... and when all companies in use give one company's folders, the date node is the parent.
    answerAll('D', kOneCompany);
    trees.selectNode(ListPage::Date, node(ListPage::Date, "001 GL General ledger"));
    EXPECT_EQ(h.sender.sent.back(), "RIRORIDI  GETREPLISTOLA             00100001D00101.05.2024");
}

TEST_F(FolderTreesTest, SessionEventsEmptyTheTreesAndAskAgainForThePageInFront) {
    answerAll('F', kOneCompany);
    trees.pageShown(ListPage::Folder);
    answerAll('F', kOneCompany);
    h.sender.clear();
    session.emit(SessionEvent::ReportsCleared);
    EXPECT_TRUE(tree(ListPage::Folder).empty());
    session.used = "002";
    session.emit(SessionEvent::CompanyChanged);
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"RIRORIDI  GETFOLDERSOLA             002F"});
    // A new login with the page still in front asks for its tree again.
    h.loggedIn();
    EXPECT_EQ(h.sender.sent.size(), 2u);
    trees.pageLeft();
    session.emit(SessionEvent::CompanyChanged);
    h.loggedIn();
    EXPECT_EQ(h.sender.sent.size(), 2u);
}

// The tree remembers which groups were open and which leaf was selected, and applies them to the
// next tree built for the page.
TEST_F(FolderTreesTest, OpenGroupsAndTheSelectedFolderComeBackWithTheNextAnswer) {
    answerAll('F', kOneCompany);
    trees.selectNode(ListPage::Folder, node(ListPage::Folder, "Sales")); // opens it
    trees.selectNode(ListPage::Folder, node(ListPage::Folder, "001 SAL Sales per item"));
    // Another page's answer empties this tree; its page asks again when shown.
    answerAll('D', kOneCompany);
    EXPECT_TRUE(tree(ListPage::Folder).empty());
    trees.pageShown(ListPage::Folder);
    // A fresh recorder, so the expansions checked below are only those from the new answer.
    views[0] = TreeRecorder{};
    // The new answer lacks nothing: "Sales" opens again and its folder is the current one.
    answerAll('F', kOneCompany);
    const int sales = node(ListPage::Folder, "Sales");
    EXPECT_TRUE(tree(ListPage::Folder).expanded(sales));
    EXPECT_FALSE(tree(ListPage::Folder).expanded(node(ListPage::Folder, "Finance")));
    EXPECT_EQ(views[0].expansions, (std::vector<std::pair<int, bool>>{{sales, true}}));
    EXPECT_EQ(views[0].current, node(ListPage::Folder, "001 SAL Sales per item"));

    // A folder that is gone is not selected; a logoff (the trees clear) forgets it all.
    trees.pageShown(ListPage::Folder);
    views[0] = TreeRecorder{};
    // The selected SAL folder is replaced by SAL2, so Sales still opens but no leaf becomes
    // current (0).
    answerAll('F',
              {kOneCompany[0], kOneCompany[1], {4, "Sales", "SAL2", "Sales per day", 1, "001", "P", ""}});
    EXPECT_TRUE(tree(ListPage::Folder).expanded(node(ListPage::Folder, "Sales")));
    EXPECT_EQ(views[0].current, 0);
    // A clear wipes the remembered state, so the next build opens nothing.
    session.emit(SessionEvent::ReportsCleared);
    answerAll('F', kOneCompany);
    EXPECT_FALSE(tree(ListPage::Folder).expanded(node(ListPage::Folder, "Sales")));
}

TEST_F(FolderTreesTest, BrokenRecordEndsItsChunkAndTheRecordsBeforeItStay) {
    std::string broken = test::folderRecord({9, "G", "BAD", "x", 1}, false);
    // Replaces five characters counted from the end of the record.
    broken.replace(broken.size() - 9, 5, "12a45"); // the report count
    // Overwrites three header characters with 003 and appends the second record, the broken one
    // and the third. The two records before the broken one are kept, the one after it is dropped,
    // and the log names the bad field and 2 of 3.
    answer(test::folderStart('F', {kOneCompany[0]}).replace(2, 3, "003") +
           test::folderRecord(kOneCompany[1], false) + broken + test::folderRecord(kOneCompany[2], false));
    EXPECT_EQ(trees.table().folderCount(), 2u);
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("12a45"), std::string::npos) << h.host.logged[0];
    EXPECT_NE(h.host.logged[0].find("2 of 3"), std::string::npos) << h.host.logged[0];
    answer(test::folderChunk('E', 'F', {kOneCompany[2]}));
    EXPECT_EQ(trees.table().folderCount(), 3u);
    EXPECT_FALSE(tree(ListPage::Folder).empty());
    // A broken record is only logged; the harness records no session restart.
    EXPECT_TRUE(h.host.restarts.empty());

    // A last chunk that breaks off still shows what was read.
    answer(test::folderStart('F', {kOneCompany[0]}));
    // The last chunk stops 12 bytes into its record, so the tree is built from the first record
    // alone: one group and one leaf, 2 nodes.
    answer("E001" + test::folderRecord(kOneCompany[1], false).substr(0, 12));
    EXPECT_EQ(tree(ListPage::Folder).nodeCount(), 2u);
    EXPECT_EQ(h.host.logged.size(), 2u);
}

// Folder numbers repeat modulo 100000, and each run of 5000 records shares a group, so the 100000
// kept records form groups G0 to G19.
TEST_F(FolderTreesTest, FoldersBeyondTheTableAreDroppedAndReportedOnce) {
    // 100 001 folders in chunks of 999 records.
    const std::size_t total = FolderTable::kCapacity + 1;
    std::vector<FolderRec> chunk;
    std::size_t sent = 0;
    bool first = true;
    while (sent < total) {
        chunk.clear();
        for (std::size_t i = 0; i < 999 && sent < total; ++i, ++sent)
            chunk.push_back({static_cast<std::int64_t>(sent % 100000), "G" + std::to_string(sent / 5000), "F",
                             "n" + std::to_string(sent), 1});
        answer(first ? test::folderStart('F', chunk) : test::folderChunk('M', 'F', chunk));
        first = false;
    }
    // The overflow is reported only when "E" arrives, not once per chunk.
    EXPECT_TRUE(h.host.logged.empty());
    answer(test::folderChunk('E', 'F', {{1, "X", "Y", "z", 1}}));
    EXPECT_EQ(trees.table().folderCount(), FolderTable::kCapacity);
    EXPECT_EQ(trees.table()[FolderTable::kCapacity - 1].folderName, "n99999");
    ASSERT_EQ(h.host.logged.size(), 1u);
    EXPECT_NE(h.host.logged[0].find("2 beyond"), std::string::npos) << h.host.logged[0];
    // 100000 leaves plus 20 group nodes. The dropped records (the 100001st and the one in "E") add
    // nothing, and the log counts them as 2 beyond.
    EXPECT_EQ(tree(ListPage::Folder).nodeCount(), FolderTable::kCapacity + 20);
}

// The match ignores case. The second argument is the node to start after, and -1 means no leaf
// matched.
TEST_F(FolderTreesTest, TypeAheadFindsALeafByAnyWordOfItsText) {
    answerAll('F', kOneCompany);
    const FolderTree& f = tree(ListPage::Folder);
    const int inv = node(ListPage::Folder, "001 INV Open invoices");
    EXPECT_EQ(f.findLeaf("open"), inv);
    EXPECT_EQ(f.findLeaf("OPEN", inv), inv); // wraps around to itself
    EXPECT_EQ(f.findLeaf("sal"), node(ListPage::Folder, "001 SAL Sales per item"));
    EXPECT_EQ(f.findLeaf("zz"), -1);
}

TEST_F(FolderTreesTest, AnyByteStringIsSafe) {
    // A fixed seed makes each of the 2000 damaged answers the same on every run.
    std::mt19937 rng(7);
    const std::string good = test::folderStart('F', kOneCompany);
    for (int i = 0; i < 2000; ++i) {
        // A random prefix of a valid answer with up to three bytes replaced, followed by a closing
        // "E" or "E000", so a build is tried after each one.
        std::string s = good.substr(0, rng() % (good.size() + 1));
        for (int k = 0; k < 3 && !s.empty(); ++k)
            s[rng() % s.size()] = static_cast<char>(rng() % 256);
        answer(s);
        answer(i % 2 ? "E" : "E000");
    }
    // However damaged the input, the harness must record no session restart.
    EXPECT_TRUE(h.host.restarts.empty());
}

} // namespace
