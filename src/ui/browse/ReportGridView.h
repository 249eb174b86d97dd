// A page's report grid as its report list sees it (browse::ReportListView): the model follows the
// list's resets and appended rows, the grid is enabled while the list has a data row, and the page's
// "info" button, where it has one, follows the list's first information record. The folder pages,
// the search page and the favourites page each show their list through one.
#pragma once

#include <cstddef>
#include <functional>

#include "browse/ReportListView.h"

class QWidget;

namespace rr::ui {

class ReportTableModel;

class ReportGridView final : public browse::ReportListView {
public:
    // info: the page's info button (nullptr: the page has none); afterReset: what the page does
    // after every reset (the folder and search pages show their sort indicator).
    ReportGridView(ReportTableModel& model, QWidget& grid, QWidget* info = nullptr,
                   std::function<void()> afterReset = {});

    void listAboutToReset() override;
    void listReset() override;
    void rowsAboutToBeAppended(std::size_t first, std::size_t count) override;
    void rowsAppended() override;
    void setGridEnabled(bool enabled) override;
    void setInfoEnabled(bool enabled) override;

private:
    ReportTableModel& model_;
    QWidget& grid_;
    QWidget* info_;
    std::function<void()> afterReset_;
};

} // namespace rr::ui
