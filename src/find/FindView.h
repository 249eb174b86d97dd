// What the windows do for find and for links in marked-up lines: the viewer's two grids and the
// buttons that step through the found lines.
#pragma once

#include <cstddef>
#include <string>

namespace rr::find {

class FindView {
public:
    virtual ~FindView() = default;
    // sbFindNext and sbFindPrev.
    virtual void setStepButtonsEnabled(bool enabled) = 0;
    // lblFound and lblFindCount: shown after a search with its count, hidden for another report.
    virtual void setFindCounters(bool visible, const std::string& count) = 0;
    // The active tab of the main window's tab control, remembered and given back around a step.
    virtual int activeTab() const = 0;
    virtual void setActiveTab(int tab) = 0;
    // sgList: the row becomes the top row when it is not visible, and is selected.
    virtual void showListRow(std::size_t row) = 0;
    // sgList: the row becomes the top row (a followed link).
    virtual void setListTopRow(std::size_t row) = 0;
    // sgPage: the row becomes the top row when it is not visible; with force, in any case.
    virtual void showPageRow(std::size_t row, bool force) = 0;
    // Both grids are drawn again; the visible one gets the keyboard focus.
    virtual void repaintGrids() = 0;
};

class NullFindView final : public FindView {
public:
    void setStepButtonsEnabled(bool) override {}
    void setFindCounters(bool, const std::string&) override {}
    int activeTab() const override { return 0; }
    void setActiveTab(int) override {}
    void showListRow(std::size_t) override {}
    void setListTopRow(std::size_t) override {}
    void showPageRow(std::size_t, bool) override {}
    void repaintGrids() override {}
};

} // namespace rr::find
