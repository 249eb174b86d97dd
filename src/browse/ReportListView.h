// What a page shows of its report list: the grid (read through ReportLists::table), whether it is
// enabled, and the page's "info" button. The feature pushes every change through this observer.
#pragma once

#include <cstddef>

namespace rr::browse {

class ReportListView {
public:
    virtual ~ReportListView() = default;
    // The list is about to be emptied, sorted or filtered anew, and has been.
    virtual void listAboutToReset() = 0;
    virtual void listReset() = 0;
    // Rows [first, first + count) of the shown order are about to be added, and have been.
    virtual void rowsAboutToBeAppended(std::size_t first, std::size_t count) = 0;
    virtual void rowsAppended() = 0;
    // The grid is enabled exactly while it has a data row.
    virtual void setGridEnabled(bool enabled) = 0;
    // btnInfoFolder, btnInfoDate, btnInfoName: enabled by the page's first information record.
    virtual void setInfoEnabled(bool enabled) = 0;
};

// Shows nothing: a list's view until a page takes its place.
class NullReportListView final : public ReportListView {
public:
    void listAboutToReset() override {}
    void listReset() override {}
    void rowsAboutToBeAppended(std::size_t, std::size_t) override {}
    void rowsAppended() override {}
    void setGridEnabled(bool) override {}
    void setInfoEnabled(bool) override {}
};

} // namespace rr::browse
