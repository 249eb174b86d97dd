/*
 * Passes a report list's pushes to its Qt parts: resets and appends go to the table model's begin
 * and end pairs, and enable flags go to the grid and the optional info button. afterReset, if set,
 * runs after endReset, when the model already shows the new rows.
 */
#include "ui/browse/ReportGridView.h"

#include <QWidget>
#include <utility>

#include "ui/browse/ReportTableModel.h"

namespace rr::ui {

ReportGridView::ReportGridView(ReportTableModel& model, QWidget& grid, QWidget* info,
                               std::function<void()> afterReset)
    : model_(model), grid_(grid), info_(info), afterReset_(std::move(afterReset)) {}

void ReportGridView::listAboutToReset() {
    model_.beginReset();
}

void ReportGridView::listReset() {
    model_.endReset();
    if (afterReset_) afterReset_();
}

void ReportGridView::rowsAboutToBeAppended(std::size_t first, std::size_t count) {
    model_.beginAppend(first, count);
}

void ReportGridView::rowsAppended() {
    model_.endAppend();
}

void ReportGridView::setGridEnabled(bool enabled) {
    grid_.setEnabled(enabled);
}

void ReportGridView::setInfoEnabled(bool enabled) {
    if (info_) info_->setEnabled(enabled);
}

} // namespace rr::ui
