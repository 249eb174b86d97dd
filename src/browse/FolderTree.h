// One folder tree (folder, date or name view), built from the folder table when a folder answer is
// complete. Nodes are kept in flat arrays (one text buffer, one node table, one child table), so a
// tree of 100000 folders builds in one pass and a view model reads it without copying.
//
// Node 0 is the invisible root; its children are the top level. A leaf points to its folder record
// (record() >= 0); group nodes have no record. The program's trees stored that link in the leaf's
// image index as -(i + 10) (imageIndex() gives it back), so that no record could be taken for the
// group nodes' -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/FolderTable.h"
#include "common/Color.h"

namespace rr::browse {

class FolderTree {
public:
    static constexpr int kRoot = 0;
    static constexpr Color kBlue = rgb(0, 0, 255);
    static constexpr Color kGrey = rgb(128, 128, 128);
    static constexpr Color kBlack = rgb(0, 0, 0);

    // Which drawing the tree uses: the folder tree's (group nodes with expand signs) or the name
    // tree's own (leaves only; used by the name view of one company).
    enum class Drawing { Folder, Name };
    // The sign drawn on a group node.
    enum class Sign { None, Expanded, Collapsed };

    FolderTree();

    // Empties the tree (only the root stays).
    void clear();
    // Builds the tree of view letter "F", "D" or "N" from the table (emptied first); any other
    // letter leaves it empty.
    void build(const FolderTable& table, char view);

    bool empty() const { return nodes_.size() <= 1; }
    std::size_t nodeCount() const { return nodes_.size() - 1; } // without the root
    char view() const { return view_; }
    // Neighbouring records of the table differ in their company.
    bool severalCompanies() const { return severalCompanies_; }
    Drawing drawing() const { return drawing_; }

    int childCount(int node) const { return nodes_[idx(node)].childCount; }
    int child(int node, int row) const { return children_[idx(nodes_[idx(node)].childBegin + row)]; }
    int parent(int node) const { return nodes_[idx(node)].parent; }
    int row(int node) const { return nodes_[idx(node)].row; }
    int depth(int node) const;
    // The top-level node above a node (the node itself when it is top-level).
    int topLevel(int node) const;
    std::string_view text(int node) const;
    bool isLeaf(int node) const { return nodes_[idx(node)].record >= 0; }
    bool isGroup(int node) const { return node != kRoot && nodes_[idx(node)].record < 0; }
    // The leaf's index in the folder table; -1 for group nodes.
    int record(int node) const { return nodes_[idx(node)].record; }
    int imageIndex(int node) const { return isLeaf(node) ? -(record(node) + 10) : -1; }
    // CountChildReports: the report counts of all leaves below the node, at any depth (a leaf's own
    // count for a leaf).
    std::int64_t CountChildReports(int node) const { return nodes_[idx(node)].reports; }

    bool expanded(int node) const { return nodes_[idx(node)].expanded; }
    void setExpanded(int node, bool on) { nodes_[idx(node)].expanded = on; }

    // How the node is drawn: its text colour and, for group nodes of the folder drawing, the sign.
    Color color(int node) const;
    Sign sign(int node) const;

    // The first leaf in tree order (depth first) whose text starts with prefix, without regard to
    // case of ASCII letters, after node `after` (kRoot: from the start); wraps around once. -1 when
    // none matches. Used to find a folder by typing its name.
    int findLeaf(std::string_view prefix, int after = kRoot) const;

private:
    struct Node {
        int parent = -1;
        int record = -1; // -1: group node
        std::uint32_t textBegin = 0;
        std::uint32_t textLength = 0;
        int childBegin = 0;
        int childCount = 0;
        int row = 0;
        std::int64_t reports = 0;
        bool expanded = false;
    };

    static std::size_t idx(int i) { return static_cast<std::size_t>(i); }
    int add(int parent, int record, std::int64_t reports, std::initializer_list<std::string_view> parts);
    void finish();

    std::vector<Node> nodes_;
    std::vector<int> children_;
    std::string texts_;
    char view_ = 0;
    bool severalCompanies_ = false;
    Drawing drawing_ = Drawing::Folder;
};

} // namespace rr::browse
