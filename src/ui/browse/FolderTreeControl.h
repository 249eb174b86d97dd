#pragma once

#include <QElapsedTimer>
#include <QTreeView>

namespace rr::browse {
class FolderTree;
}

namespace rr::ui {

class FolderTreeModel;

// The tree view of a folder page: a click or Enter selects a node (nodeSelected), the arrow keys
// only move the cursor, and typing finds a folder by any word of its text, also below closed group
// nodes (which open to show it). The second click of a double click is not a second selection.
class FolderTreeControl final : public QTreeView {
    Q_OBJECT
public:
    FolderTreeControl(const browse::FolderTree& tree, FolderTreeModel* model, QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;
    // Makes the node current and visible, opening the group nodes above it.
    void showNode(int node);

signals:
    void nodeSelected(int node);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onClicked(const QModelIndex& index);

    const browse::FolderTree& tree_;
    FolderTreeModel* model_;
    QString typed_;
    QElapsedTimer typedAt_;
    QElapsedTimer clickedAt_;
    int clickedNode_ = -1;
};

} // namespace rr::ui
