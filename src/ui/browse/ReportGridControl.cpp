/*
 * Table view for report lists, set up for whole-row single selection, no editing, fixed 24-pixel
 * rows and a clickable header. Enter on the current cell emits rowActivated instead of the default
 * key handling. Type-ahead matches the start of the name column, ignoring case, and wraps around
 * the list.
 */
#include "ui/browse/ReportGridControl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include "browse/ReportTable.h"

namespace rr::ui {

ReportGridControl::ReportGridControl(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
}

void ReportGridControl::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void ReportGridControl::keyboardSearch(const QString& search) {
    if (search.isEmpty() || !model()) return;
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
    typedAt_.start();
    typed_ += search;
    const int rows = model()->rowCount();
    // With no current cell, searching counts from row 0, so a fresh search starts at row 1.
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    // Typing on keeps the current report while it still matches; a new search starts after it.
    const int start = typed_.size() > 1 ? current : current + 1;
    // At most one full pass; with 0 rows the loop does not run, so the modulo never divides by
    // zero.
    for (int i = 0; i < rows; ++i) {
        const int r = (start + i) % rows;
        const QModelIndex name = model()->index(r, browse::ReportTable::ColName);
        if (name.data().toString().startsWith(typed_, Qt::CaseInsensitive)) {
            setCurrentIndex(name);
            scrollTo(name);
            return;
        }
    }
}

} // namespace rr::ui
