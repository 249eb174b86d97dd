// A page's report grid as its report list sees it (browse::ReportListView): the model follows the
// list's resets and appended rows, the grid is enabled while the list has a data row, and the page's
// "info" button, where it has one, follows the list's first information record. The folder pages,
// the search page and the favourites page each show their list through one.
#pragma once

#include <cstddef>
#include <functional>

#include <QObject>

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

// A report list's view while its page is not made yet: the first push makes the page (made()
// returns the page's view, which the page has given the list by then) and goes on to it.
class LaterListView final : public QObject, public browse::ReportListView {
public:
    LaterListView(std::function<browse::ReportListView&()> made, QObject* owner)
        : QObject(owner), made_(std::move(made)) {}

    void listAboutToReset() override { made_().listAboutToReset(); }
    void listReset() override { made_().listReset(); }
    void rowsAboutToBeAppended(std::size_t first, std::size_t count) override {
        made_().rowsAboutToBeAppended(first, count);
    }
    void rowsAppended() override { made_().rowsAppended(); }
    void setGridEnabled(bool enabled) override { made_().setGridEnabled(enabled); }
    void setInfoEnabled(bool enabled) override { made_().setInfoEnabled(enabled); }

private:
    std::function<browse::ReportListView&()> made_;
};

} // namespace rr::ui
