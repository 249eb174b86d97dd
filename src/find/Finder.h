// Find in the loaded report and the marked-up lines of it, as a feature of the viewer: the search
// the find window starts, the steps through the found lines in both views (a page not shown is
// asked of the server, and the steps wait for it without holding the window), what the grids
// draw for found text and marked-up lines, and the links that jump to their anchors.
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Timers.h"
#include "core/Feature.h"
#include "find/FindView.h"
#include "find/FoundLines.h"
#include "find/MarkedUpLines.h"
#include "viewer/Viewer.h"

namespace rr::find {

class Finder final : public core::Feature, private viewer::MarkupReader {
public:
    // A step to a line on a page the page view does not show waits this long for the page.
    static constexpr int kWaitStepMs = 100;
    static constexpr int kWaitSteps = 10;

    explicit Finder(viewer::Viewer& viewer);

    void setView(FindView* view) { view_ = view ? view : &nullView_; }

    // core::Feature
    std::string_view name() const override { return "find"; }
    void attach(core::Registry& registry) override;

    // --- find ---
    // The find window's "search": the typed text (the interface's UTF-8) and its two check boxes.
    void search(std::string_view typed, bool matchCase, bool wholeWords);
    void findNext();
    void findPrevious();
    // Shows the current occurrence in both views.
    void gotoFindPosition();
    bool waitingForPage() const { return waitSteps_ > 0; }
    // Another report is being opened: the search of the last one cannot be stepped through.
    void reportOpened();

    // --- what the grids draw ---
    const viewer::Viewer& viewer() const { return viewer_; }
    const FoundLines& found() const { return found_; }
    // The found-line record of a list row, while the search belongs to the loaded report.
    std::optional<std::size_t> listRecord(std::size_t row) const;
    // The record of a row of the page view (setFindPageIndex, kept for the page shown).
    std::optional<std::size_t> pageRecord(std::size_t pageRow);
    // The marked-up lines of the loaded report, parsed once when a report has been loaded.
    MarkedUpLines& markup();
    // The list row whose tags a row of the page view is drawn with; none for a page the server sent.
    std::optional<std::size_t> markedUpRowOfPage(std::size_t pageRow);

    // --- links ---
    // A click at x (pixels, as the links were drawn) in a row of either grid follows the link there.
    void followListLink(std::size_t row, int x);
    void followPageLink(std::size_t pageRow, int x);

private:
    // viewer::MarkupReader
    std::string withoutTags(std::string_view line) const override;
    bool searchIsCurrent() const;
    void finishGoto();
    void waitTick();

    viewer::Viewer& viewer_;
    NullFindView nullView_;
    FindView* view_ = &nullView_;
    Timer* waitTimer_ = nullptr;

    FoundLines found_;
    std::uint64_t searchedGeneration_ = 0;
    std::uint64_t searchSerial_ = 0; // one more for every search
    int waitSteps_ = 0;
    int rememberedTab_ = 0;

    // The page index of the page view: for which page it was made, and its records.
    struct PageIndex {
        int source = -1;
        int page = -1;
        std::size_t rows = 0;
        std::uint64_t search = 0;
        std::vector<int> records;
    } pageIndex_;

    MarkedUpLines markup_;
};

} // namespace rr::find
