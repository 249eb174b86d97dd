#include "browse/FolderTrees.h"

#include <algorithm>
#include <string>

#include "browse/BrowseRequests.h"
#include "browse/FolderSelection.h"
#include "browse/ReportLists.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "session/Session.h"

namespace rr::browse {

namespace {
NullFolderTreeView& nullView() {
    static NullFolderTreeView v;
    return v;
}
session::NullWaitView& nullWait() {
    static session::NullWaitView v;
    return v;
}
// A flag or view letter for a log line.
std::string letter(char c) {
    return c > ' ' && c < 0x7F ? "\"" + std::string(1, c) + "\"" : "(none)";
}
} // namespace

FolderTrees::FolderTrees(const core::FeatureContext& context, session::SessionState& session,
                         ReportLists& lists)
    : sender_(context.sender), host_(context.host), session_(session), lists_(lists), wait_(&nullWait()) {
    views_.fill(&nullView());
    session_.subscribe([this](session::SessionEvent e) {
        if (e == session::SessionEvent::ReportsCleared) clearTrees();
        // The tree of the page in front is asked for again, for the chosen company.
        if (e == session::SessionEvent::CompanyChanged && activePage_) requestFolders(*activePage_);
    });
}

void FolderTrees::setWaitView(session::WaitView* wait) {
    wait_ = wait ? wait : &nullWait();
}

void FolderTrees::setView(ListPage page, FolderTreeView* view) {
    if (page == ListPage::Favorites) return;
    views_[treeIndex(page)] = view ? view : &nullView();
}

void FolderTrees::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "GETFOLDERS", [this](std::string_view data) {
        if (wait_->waitShowing()) wait_->closeWait();
        fillTvReportFolders(data);
    });
}

void FolderTrees::onLoggedIn() {
    // The logoff emptied the trees; a page left in front would stay empty until refreshed.
    if (activePage_) requestFolders(*activePage_);
}

// ---------------------------------------------------------------------------------------------
// The pages

void FolderTrees::pageShown(ListPage page) {
    if (page == ListPage::Favorites) return;
    activePage_ = page;
    requestFolders(page);
}

void FolderTrees::pageLeft() {
    activePage_.reset();
}

void FolderTrees::requestFolders(ListPage page) {
    if (page == ListPage::Favorites) return;
    // Nobody logged in: the server would refuse the request, and the pages are disabled anyway.
    if (trim(session_.loggedInUser()).empty()) return;
    if (page == ListPage::Name) wait_->showWait(kNameViewWaitMs);
    sender_.sendTcpData(
        BrowseRequests::folders(session_.loggedInUser(), session_.usedCompany(), viewLetter(page)));
    emptyTree(page);
}

// ---------------------------------------------------------------------------------------------
// The trees

void FolderTrees::selectNode(ListPage page, int node) {
    if (page == ListPage::Favorites) return;
    FolderTree& tree = trees_[treeIndex(page)];
    if (tree.empty() || node <= FolderTree::kRoot || static_cast<std::size_t>(node) > tree.nodeCount())
        return;
    if (tree.isGroup(node)) {
        // In the name tree only leaves react.
        if (page == ListPage::Name) return;
        const bool open = !tree.expanded(node);
        tree.setExpanded(node, open);
        view(page).setNodeExpanded(node, open);
        return;
    }
    const FolderRecord* r = table().at(static_cast<std::size_t>(tree.record(node)));
    if (!r) return; // not built from this table: cannot happen, trees empty with their table
    selected_[treeIndex(page)] = node;
    FolderSelection s;
    s.page = page;
    s.leafText = std::string(tree.text(node));
    s.orientation = r->orientation;
    s.folderNr = r->folderNr;
    s.folderCompany = r->folderCompany;
    // The date node is the leaf's top-level node: its parent with one company, its grandparent
    // with several.
    if (page == ListPage::Date) s.dateNode = std::string(tree.text(tree.topLevel(node)));
    lists_.requestReports(s);
    view(page).setReportName(s.leafText);
    view(page).setOrientation(s.orientation);
}

void FolderTrees::nodeExpanded(ListPage page, int node, bool expanded) {
    if (page == ListPage::Favorites) return;
    FolderTree& tree = trees_[treeIndex(page)];
    if (node <= FolderTree::kRoot || static_cast<std::size_t>(node) > tree.nodeCount()) return;
    tree.setExpanded(node, expanded);
}

void FolderTrees::emptyTree(ListPage page) {
    FolderTree& tree = trees_[treeIndex(page)];
    if (tree.empty()) return;
    remember(page);
    view(page).treeAboutToChange();
    tree.clear();
    selected_[treeIndex(page)] = 0;
    view(page).treeChanged();
}

void FolderTrees::buildTree(ListPage page) {
    view(page).treeAboutToChange();
    trees_[treeIndex(page)].build(table(), viewLetter(page));
    selected_[treeIndex(page)] = 0;
    view(page).treeChanged();
    restore(page);
}

void FolderTrees::clearTrees() {
    emptyTrees(true);
}

void FolderTrees::emptyTrees(bool forget) {
    for (ListPage page : kTreePages) {
        emptyTree(page);
        if (forget) memory_[treeIndex(page)] = TreeMemory{};
    }
}

std::string FolderTrees::pathOf(const FolderTree& tree, int node) {
    std::string path;
    for (int n = node; n > FolderTree::kRoot; n = tree.parent(n)) {
        path.insert(0, tree.text(n));
        path.insert(0, 1, '\n');
    }
    return path;
}

void FolderTrees::remember(ListPage page) {
    const FolderTree& tree = trees_[treeIndex(page)];
    TreeMemory& m = memory_[treeIndex(page)];
    m = TreeMemory{};
    const int nodes = static_cast<int>(tree.nodeCount());
    for (int n = 1; n <= nodes; ++n)
        if (tree.isGroup(n) && tree.expanded(n)) m.expanded.push_back(pathOf(tree, n));
    std::sort(m.expanded.begin(), m.expanded.end());
    const int selected = selected_[treeIndex(page)];
    if (selected > FolderTree::kRoot && selected <= nodes) m.selected = pathOf(tree, selected);
}

void FolderTrees::restore(ListPage page) {
    FolderTree& tree = trees_[treeIndex(page)];
    TreeMemory m = std::move(memory_[treeIndex(page)]);
    memory_[treeIndex(page)] = TreeMemory{};
    if (m.expanded.empty() && m.selected.empty()) return;
    // The selected folder is compared by its own text first: most leaves differ there.
    const std::size_t cut = m.selected.rfind('\n');
    const std::string_view selectedText =
        cut == std::string::npos ? std::string_view() : std::string_view(m.selected).substr(cut + 1);
    const int nodes = static_cast<int>(tree.nodeCount());
    for (int n = 1; n <= nodes; ++n) {
        if (tree.isGroup(n)) {
            if (!m.expanded.empty() &&
                std::binary_search(m.expanded.begin(), m.expanded.end(), pathOf(tree, n))) {
                tree.setExpanded(n, true);
                view(page).setNodeExpanded(n, true);
            }
        } else if (!m.selected.empty() && tree.text(n) == selectedText && pathOf(tree, n) == m.selected) {
            selected_[treeIndex(page)] = n;
            view(page).setCurrentNode(n);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The answer

void FolderTrees::fillTvReportFolders(std::string_view data) {
    // A new answer while the last one never ended: its losses are reported before they are reset.
    if (!data.empty() && data[0] == 'S') logDropped();
    const FolderAnswer::Chunk chunk = answer_.read(data);
    if (chunk.start) {
        dropsLogged_ = false;
        // The table holds the new answer now. The tree of its view empties; so do the other two,
        // whose leaves pointed into the records that are gone (their pages ask again when shown and
        // show again what the user had opened and selected).
        emptyTrees(false);
    }
    if (!chunk.error.empty())
        host_.exceptLog("fillTvReportFolders: " + chunk.error + "; chunk " + letter(chunk.flag) +
                        " ended after " + std::to_string(chunk.stored) + " of " +
                        std::to_string(chunk.announced) + " folders");
    if (!chunk.end) return;
    logDropped();
    // The records read are shown, also when the last chunk broke off.
    if (const auto page = treePageOf(chunk.view))
        buildTree(*page);
    else
        host_.exceptLog("fillTvReportFolders: folder answer for the view " + letter(chunk.view) +
                        " not shown");
}

void FolderTrees::logDropped() {
    if (dropsLogged_) return;
    dropsLogged_ = true;
    const std::size_t dropped = answer_.droppedInAnswer();
    if (dropped == 0) return;
    host_.exceptLog("fillTvReportFolders: folder answer of more than " +
                    std::to_string(FolderTable::kCapacity) + " folders; " + std::to_string(dropped) +
                    " beyond the folder table are not shown");
}

} // namespace rr::browse
