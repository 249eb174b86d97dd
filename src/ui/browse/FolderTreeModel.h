#pragma once

#include <QAbstractItemModel>

#include "browse/FolderTree.h"

namespace rr::ui {

// A folder tree as a Qt model: a view over the feature's FolderTree, one column, nothing copied.
// The index's internal id is the tree's node number. Colours and expand signs follow the tree's
// drawing rules.
class FolderTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int NodeRole = Qt::UserRole + 1; // the node number

    explicit FolderTreeModel(const browse::FolderTree& tree, QObject* parent = nullptr);

    // Around a change of the whole tree (emptied or built).
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }
    // A group node opened or closed: its sign changes.
    void signChanged(int node);

    QModelIndex indexOf(int node) const;
    static int nodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const browse::FolderTree& tree_;
};

} // namespace rr::ui
