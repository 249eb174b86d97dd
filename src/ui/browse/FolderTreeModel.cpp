/*
 * Shows the feature's FolderTree to Qt item views without copying it. Each index stores its node
 * number as internal id, and index, parent and rowCount ask the tree for children, parents and
 * rows. The invisible root maps to an invalid index. data reads the text, colour and expand sign
 * from the tree on every call. beginChange and endChange wrap a rebuild, and signChanged repaints
 * a node's sign.
 */
#include "ui/browse/FolderTreeModel.h"

#include <QBrush>

#include "ui/QtText.h"
#include "ui/browse/BrowsePictures.h"

namespace rr::ui {

using browse::FolderTree;

FolderTreeModel::FolderTreeModel(const FolderTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {}

int FolderTreeModel::nodeOf(const QModelIndex& index) {
    // An invalid index means the root, so the top-level rows are the root's children.
    return index.isValid() ? static_cast<int>(index.internalId()) : FolderTree::kRoot;
}

QModelIndex FolderTreeModel::indexOf(int node) const {
    // Only nodes above kRoot and no higher than nodeCount map; with a nodeCount of 5, node 6 gives
    // an invalid index.
    if (node <= FolderTree::kRoot || static_cast<std::size_t>(node) > tree_.nodeCount()) return {};
    return createIndex(tree_.row(node), 0, static_cast<quintptr>(node));
}

void FolderTreeModel::signChanged(int node) {
    const QModelIndex i = indexOf(node);
    // Only the decoration role changes, so views redraw just the sign.
    if (i.isValid()) emit dataChanged(i, i, {Qt::DecorationRole});
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const int node = nodeOf(parent);
    // Out-of-range rows and any column but 0 give an invalid index.
    if (column != 0 || row < 0 || row >= tree_.childCount(node)) return {};
    return createIndex(row, 0, static_cast<quintptr>(tree_.child(node, row)));
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const int p = tree_.parent(nodeOf(child));
    // The parent's row comes from the tree and must match the row that index() gives the same node
    // under its own parent.
    return p <= FolderTree::kRoot ? QModelIndex() : createIndex(tree_.row(p), 0, static_cast<quintptr>(p));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0) return 0;
    return tree_.childCount(nodeOf(parent));
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return fromUtf8(tree_.text(node));
    case Qt::ForegroundRole:
        return QBrush(toQColor(tree_.color(node)));
    case Qt::DecorationRole:
        // A node with no sign gets no decoration.
        switch (tree_.sign(node)) {
        case FolderTree::Sign::Expanded:
            return BrowsePictures::imgExpanded();
        case FolderTree::Sign::Collapsed:
            return BrowsePictures::imgCollapsed();
        case FolderTree::Sign::None:
            return {};
        }
        return {};
    case NodeRole:
        return node;
    default:
        return {};
    }
}

} // namespace rr::ui
