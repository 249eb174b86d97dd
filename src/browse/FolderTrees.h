// The folder trees of the folder, date and name pages: the folder request when a page is shown,
// refreshed or the company changes; the chunked folder answer into the folder table; the three
// trees built from it; what selecting a node does (a group node opens or closes, a leaf asks for
// its reports); the wait overlay of the name view.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/FolderAnswer.h"
#include "browse/FolderTree.h"
#include "browse/FolderTreeView.h"
#include "browse/ListPage.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "session/WaitView.h"

namespace rr::session {
class SessionState;
} // namespace rr::session

namespace rr::browse {

class ReportLists;

class FolderTrees final : public core::Feature {
public:
    static constexpr int kNameViewWaitMs = 30000;

    FolderTrees(const core::FeatureContext& context, session::SessionState& session, ReportLists& lists);

    void setWaitView(session::WaitView* wait);
    void setView(ListPage page, FolderTreeView* view);

    // core::Feature
    std::string_view name() const override { return "folders"; }
    void attach(core::Registry& registry) override;
    // A login (again) with a folder page in front: that page asks for its tree, as if shown.
    void onLoggedIn() override;

    // --- the pages ---
    // tsFolderViewShow, tsDateViewShow, tsNameViewShow: the page became the active page.
    void pageShown(ListPage page);
    // Another page became the active one.
    void pageLeft();
    // Asks for the page's tree again.
    void refresh(ListPage page) { requestFolders(page); }
    // The folder request of a page; its tree empties (the name view first shows the wait overlay).
    void requestFolders(ListPage page);

    // --- the trees ---
    // tvReportFoldersChange (folder and date tree) and tvReportFoldersNameChange (name tree): the
    // user selected a node (a click or Enter).
    void selectNode(ListPage page, int node);
    // tvReportFoldersExpanded / tvReportFoldersCollapsed: the user opened or closed a group node.
    void nodeExpanded(ListPage page, int node, bool expanded);

    // --- the answer ---
    // fillTvReportFolders: one chunk of the folder answer.
    void fillTvReportFolders(std::string_view data);

    // --- state ---
    const FolderTree& tree(ListPage page) const { return trees_[treeIndex(page)]; }
    const FolderTable& table() const { return answer_.table(); }
    char folderView() const { return answer_.folderView(); }
    std::optional<ListPage> activePage() const { return activePage_; }
    // The report lists a selected leaf fills.
    ReportLists& lists() const { return lists_; }

    // Empties the three trees (clearReports); what the user had opened and selected is forgotten.
    void clearTrees();

private:
    // What the user had opened and selected in a tree, by the texts of the nodes from the top, so
    // that the tree built from the next answer shows them again where they still exist.
    struct TreeMemory {
        std::vector<std::string> expanded; // paths of the open group nodes
        std::string selected;              // path of the selected folder; empty: none
    };
    static std::string pathOf(const FolderTree& tree, int node);
    // Keeps what the tree shows before it empties (a tree already empty keeps what it had kept).
    void remember(ListPage page);
    void restore(ListPage page);
    void emptyTrees(bool forget);
    static std::size_t treeIndex(ListPage p) { return p == ListPage::Favorites ? 0 : pageIndex(p); }
    FolderTreeView& view(ListPage p) { return *views_[treeIndex(p)]; }
    void emptyTree(ListPage page);
    void buildTree(ListPage page);
    void logDropped();

    net::CommandSender& sender_;
    core::Host& host_;
    session::SessionState& session_;
    ReportLists& lists_;
    session::WaitView* wait_;
    std::array<FolderTreeView*, 3> views_;
    std::array<FolderTree, 3> trees_;
    std::array<TreeMemory, 3> memory_;
    std::array<int, 3> selected_{}; // the selected leaf of each tree; 0: none
    FolderAnswer answer_;
    std::optional<ListPage> activePage_;
    bool dropsLogged_ = true; // the records dropped by the current answer have been reported
};

} // namespace rr::browse
