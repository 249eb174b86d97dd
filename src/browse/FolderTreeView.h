// What a folder page shows of its tree: the tree itself (read through FolderTrees::tree), the
// expansion of its group nodes and the labels of the selected folder. The feature pushes every
// change through this observer; it never holds a widget.
#pragma once

#include <string_view>

namespace rr::browse {

class FolderTreeView {
public:
    virtual ~FolderTreeView() = default;
    // The tree is about to be emptied or rebuilt, and has been: a model resets between the two.
    virtual void treeAboutToChange() = 0;
    virtual void treeChanged() = 0;
    // A group node opened or closed by a selection.
    virtual void setNodeExpanded(int node, bool expanded) = 0;
    // The selected folder again after the tree was built anew: the node becomes the current one.
    virtual void setCurrentNode(int node) = 0;
    // The page's report-name label (lblFolderViewReportName ...) and its hidden orientation label.
    virtual void setReportName(std::string_view text) = 0;
    virtual void setOrientation(std::string_view text) = 0;
};

// Shows nothing: a tree's view until a page takes its place.
class NullFolderTreeView final : public FolderTreeView {
public:
    void treeAboutToChange() override {}
    void treeChanged() override {}
    void setNodeExpanded(int, bool) override {}
    void setCurrentNode(int) override {}
    void setReportName(std::string_view) override {}
    void setOrientation(std::string_view) override {}
};

} // namespace rr::browse
