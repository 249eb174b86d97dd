/*
 * Fits a table view's column widths to their content by queuing a single fit() on the event loop
 * whenever the model resets, gains rows, changes layout or data, the header's column count
 * changes, or the viewport is resized or shown. The signals are connected only to the model the
 * view has at construction.
 */
#include "ui/ColumnFitter.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace rr::ui {

ColumnFitter::ColumnFitter(QTableView* view, int fillColumn)
    : QObject(view), view_(view), viewport_(view->viewport()), fillColumn_(fillColumn) {
    // resizeColumnToContents in fit() measures with this precision, so only that many rows are
    // looked at.
    view_->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    view_->viewport()->installEventFilter(this);
    if (QAbstractItemModel* m = view_->model()) {
        connect(m, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        connect(m, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::schedule);
        connect(m, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::schedule);
        connect(m, &QAbstractItemModel::dataChanged, this, &ColumnFitter::schedule);
    }
    connect(view_->horizontalHeader(), &QHeaderView::sectionCountChanged, this, &ColumnFitter::schedule);
    schedule();
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        schedule();
    return QObject::eventFilter(watched, event);
}

void ColumnFitter::schedule() {
    // Many chunks of a long answer arrive in one turn of the event loop: they are measured once.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        fit();
    });
}

void ColumnFitter::fit() {
    QAbstractItemModel* m = view_->model();
    if (!m) return;
    QHeaderView* header = view_->horizontalHeader();
    int used = 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (view_->isColumnHidden(c)) continue;
        // The header's title and the measured cells.
        if (header->sectionResizeMode(c) == QHeaderView::Interactive) view_->resizeColumnToContents(c);
        // The fill column is left out of the sum, so its own width does not shrink the room it is
        // offered.
        if (c != fillColumn_) used += header->sectionSize(c);
    }
    if (fillColumn_ >= 0 && fillColumn_ < m->columnCount() && !view_->isColumnHidden(fillColumn_)) {
        const int room = view_->viewport()->width() - used;
        // It only grows: with a 600-pixel viewport and 450 used, it widens to 150 unless its
        // content already needs more, and a narrower viewport never shrinks it below its content.
        if (header->sectionSize(fillColumn_) < room) header->resizeSection(fillColumn_, room);
    }
}

} // namespace rr::ui
