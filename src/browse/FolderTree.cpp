/*
 * Builds a folder tree from the folder table in one pass and answers queries by node index. build
 * walks the records in table order and calls add for each group and leaf node, then finish sums
 * report counts upward and fills the child table. A build or clear invalidates earlier node
 * indexes and text views.
 */
#include "browse/FolderTree.h"

#include "browse/TextMatch.h"

namespace rr::browse {

FolderTree::FolderTree() {
    clear();
}

void FolderTree::clear() {
    // One default node stays as the root, so real nodes start at index 1 and add can always use
    // kRoot as parent.
    nodes_.assign(1, Node{});
    children_.clear();
    texts_.clear();
    severalCompanies_ = false;
    drawing_ = Drawing::Folder;
}

int FolderTree::add(int parent, int record, std::int64_t reports,
                    std::initializer_list<std::string_view> parts) {
    Node n;
    n.parent = parent;
    n.record = record;
    n.reports = reports;
    // Node texts are ranges in one shared buffer; for example, the parts "001", " " and "AB" give
    // a range of length 6.
    n.textBegin = static_cast<std::uint32_t>(texts_.size());
    for (std::string_view p : parts)
        texts_.append(p);
    n.textLength = static_cast<std::uint32_t>(texts_.size() - n.textBegin);
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size() - 1);
}

void FolderTree::build(const FolderTable& table, char view) {
    clear();
    view_ = view;
    const std::size_t count = table.folderCount();
    // Only neighbouring records are compared: companies A, A, B set the flag at i = 2, and the
    // loop stops at the first difference.
    for (std::size_t i = 1; i < count && !severalCompanies_; ++i)
        severalCompanies_ = table[i].folderCompany != table[i - 1].folderCompany;
    // The name view of one company lists its folders without group nodes and draws them itself.
    drawing_ = view == 'N' && !severalCompanies_ ? Drawing::Name : Drawing::Folder;
    if (view != 'F' && view != 'D' && view != 'N') return;

    nodes_.reserve(count * (severalCompanies_ ? 2 : 1) + 64);
    texts_.reserve(count * 40);
    // The cursors start empty at every build: a first record with an empty group name hangs its
    // folder at the top level instead of under a node of an earlier tree.
    std::string_view group; // current group name (folder view) or date (date view)
    std::string_view key;   // current second-level key
    std::string nameKey;    // the name view's company + folder id
    bool haveNameKey = false;
    int top = kRoot;
    int second = kRoot;
    for (std::size_t i = 0; i < count; ++i) {
        const FolderRecord& r = table[i];
        const int rec = static_cast<int>(i);
        const auto leaf = [&](int parent) {
            add(parent, rec, r.reportCount, {r.folderCompany, " ", r.folderId, " ", r.folderName});
        };
        if (view == 'F' || view == 'D') {
            // A new top node opens whenever this text differs from the previous record's, so
            // records of the same group that are not adjacent get two top nodes.
            const std::string_view g = view == 'F' ? std::string_view(r.groupName) : r.publishDate;
            bool newTop = false;
            if (g != group) {
                top = add(kRoot, -1, 0, {g});
                group = g;
                newTop = true;
            }
            if (severalCompanies_) {
                // The folder-id level restarts under every new top node, even when the id repeats.
                if (newTop || r.folderId != key) {
                    second = add(top, -1, 0, {r.folderId, " ", r.folderName});
                    key = r.folderId;
                }
                leaf(second);
            } else {
                leaf(top);
            }
        } else if (severalCompanies_) { // name view, several companies
            if (r.folderId != key) {
                top = add(kRoot, -1, 0, {r.folderId});
                key = r.folderId;
            }
            leaf(top);
        } else { // name view, one company: each folder once
            std::string k = r.folderCompany + r.folderId;
            // Consecutive records with the same company and folder id give one leaf, from the
            // first record; only its report count is kept, so counts 3 and 5 show 3.
            if (!haveNameKey || k != nameKey) {
                leaf(kRoot);
                nameKey = std::move(k);
                haveNameKey = true;
            }
        }
    }
    finish();
}

void FolderTree::finish() {
    const std::size_t n = nodes_.size();
    // Report counts of the group nodes: every node comes after its parent.
    for (std::size_t i = n - 1; i >= 1; --i)
        nodes_[idx(nodes_[i].parent)].reports += nodes_[i].reports;
    // Children are placed by a counting sort: count them per parent, turn the counts into start
    // offsets, then reuse childCount as a fill cursor. With root children 1 and 3, and node 2
    // under node 1, this gives childBegin 0, 2, 3, 3 and children_ [1, 3, 2].
    for (std::size_t i = 1; i < n; ++i)
        ++nodes_[idx(nodes_[i].parent)].childCount;
    int begin = 0;
    for (Node& node : nodes_) {
        node.childBegin = begin;
        begin += node.childCount;
        node.childCount = 0;
    }
    children_.assign(n - 1, 0);
    for (std::size_t i = 1; i < n; ++i) {
        Node& p = nodes_[idx(nodes_[i].parent)];
        nodes_[i].row = p.childCount;
        children_[idx(p.childBegin + p.childCount)] = static_cast<int>(i);
        ++p.childCount;
    }
}

int FolderTree::depth(int node) const {
    int d = 0;
    for (int p = node; p != kRoot && p >= 0; p = parent(p))
        ++d;
    return d;
}

int FolderTree::topLevel(int node) const {
    int n = node;
    while (n != kRoot && parent(n) != kRoot)
        n = parent(n);
    return n;
}

std::string_view FolderTree::text(int node) const {
    const Node& n = nodes_[idx(node)];
    // The view points into texts_, so it is valid only until the next clear or build.
    return std::string_view(texts_).substr(n.textBegin, n.textLength);
}

Color FolderTree::color(int node) const {
    // In the date view every node is blue; in other views a node with no reports below it is grey
    // as a leaf and black as a group.
    if (isLeaf(node)) return view_ == 'D' || CountChildReports(node) > 0 ? kBlue : kGrey;
    return view_ == 'D' || CountChildReports(node) > 0 ? kBlue : kBlack;
}

FolderTree::Sign FolderTree::sign(int node) const {
    if (!isGroup(node) || drawing_ != Drawing::Folder) return Sign::None;
    return expanded(node) ? Sign::Expanded : Sign::Collapsed;
}

int FolderTree::findLeaf(std::string_view prefix, int after) const {
    const std::string folded = TextMatch::fold(prefix);
    const int n = static_cast<int>(nodes_.size());
    // Only the root exists, and n - 1 in the modulo below would be zero.
    if (n <= 1) return -1;
    for (int step = 1; step < n; ++step) {
        // Each non-root node is visited once, and node `after` comes last: with 4 nodes and after
        // = 3, the order is 4, 1, 2, 3.
        const int i = (after + step - 1) % (n - 1) + 1; // 1..n-1, starting after `after`
        if (isLeaf(i) && TextMatch::wordStartsWith(text(i), folded)) return i;
    }
    return -1;
}

} // namespace rr::browse
