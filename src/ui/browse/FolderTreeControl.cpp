/*
 * Tree view of a folder page. Clicks and Enter become nodeSelected, except the second click of a
 * double click. Qt's type-ahead is replaced by a search over the feature's tree. The model's
 * indexes carry node numbers as their internal id. A hit is shown by opening its parent groups,
 * making it current and scrolling to it.
 */
#include "ui/browse/FolderTreeControl.h"

#include <QApplication>
#include <QKeyEvent>

#include "browse/FolderTree.h"
#include "ui/browse/FolderTreeModel.h"

namespace rr::ui {

FolderTreeControl::FolderTreeControl(const browse::FolderTree& tree, FolderTreeModel* model, QWidget* parent)
    : QTreeView(parent), tree_(tree), model_(model) {
    setModel(model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // A double click does not toggle groups; the nodes draw their own signs.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The nodes carry their own expand and collapse signs.
    setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    connect(this, &QTreeView::clicked, this, &FolderTreeControl::onClicked);
}

void FolderTreeControl::onClicked(const QModelIndex& index) {
    const int node = FolderTreeModel::nodeOf(index);
    // An invalid index would read as the root node, so it returns before any click state changes.
    if (!index.isValid()) return;
    // A click on the same node within the platform's double-click interval counts as a second
    // click. The timer restarts on every click, so in a quick run of clicks on one node only the
    // first emits.
    const bool second = node == clickedNode_ && clickedAt_.isValid() &&
                        clickedAt_.elapsed() < QApplication::doubleClickInterval();
    clickedNode_ = node;
    clickedAt_.start();
    if (second) return;
    emit nodeSelected(node);
}

void FolderTreeControl::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit nodeSelected(FolderTreeModel::nodeOf(currentIndex()));
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FolderTreeControl::keyboardSearch(const QString& search) {
    if (search.isEmpty()) return;
    // A key typed longer than the keyboard input interval after the last one starts a new search
    // string.
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
    typedAt_.start();
    typed_ += search;
    const int current = FolderTreeModel::nodeOf(currentIndex());
    // Typing on: the current folder may still match; a new search starts after it.
    int found = typed_.size() > 1 && current > 0 ? tree_.findLeaf(typed_.toStdString(), current - 1) : -1;
    if (found != current) found = tree_.findLeaf(typed_.toStdString(), current);
    // Only a positive node number counts as a hit; otherwise nothing moves.
    if (found > 0) showNode(found);
}

void FolderTreeControl::showNode(int node) {
    const QModelIndex index = model_->indexOf(node);
    if (!index.isValid()) return;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    scrollTo(index);
}

} // namespace rr::ui
