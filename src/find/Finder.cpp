#include "find/Finder.h"

#include "common/Charset.h"
#include "core/Registry.h"

namespace rr::find {

Finder::Finder(viewer::Viewer& viewer) : viewer_(viewer) {
    // Pages the server sends for a marked-up report are shown without their tags.
    viewer_.setMarkupReader(this);
    // The search belongs to the report it ran in: another report takes "next" and "previous" away.
    viewer_.subscribe([this](const viewer::ViewerEvent& e) {
        if (std::holds_alternative<viewer::ReportOpening>(e)) reportOpened();
    });
}

void Finder::attach(core::Registry& registry) {
    waitTimer_ = &registry.timer("findPageWait", kWaitStepMs, [this] { waitTick(); });
}

std::string Finder::withoutTags(std::string_view line) const {
    return TagParser::stripTags(line);
}

void Finder::reportOpened() {
    waitSteps_ = 0;
    if (waitTimer_) waitTimer_->stop();
    view_->setStepButtonsEnabled(false);
    view_->setFindCounters(false, "0");
}

MarkedUpLines& Finder::markup() {
    const viewer::LineStore& store = viewer_.store();
    if (markup_.builtFor() != store.generation() || markup_.markedUp() != viewer_.markedUp())
        markup_.fillHTMLinfo(store, viewer_.markedUp());
    else if (markup_.builtRows() < store.rowCount())
        markup_.extend(store);
    return markup_;
}

bool Finder::searchIsCurrent() const {
    return found_.findCount() > 0 && searchedGeneration_ == viewer_.store().generation();
}

void Finder::search(std::string_view typed, bool matchCase, bool wholeWords) {
    // The report's lines are in the server's character set; so is what is looked for.
    const std::string text = toWindows1252(typed);
    const viewer::LineStore& store = viewer_.store();
    found_.search(store, &markup(), text, FoundLines::Options{matchCase, wholeWords});
    searchedGeneration_ = store.generation();
    ++searchSerial_;
    waitSteps_ = 0;
    if (waitTimer_) waitTimer_->stop();
    view_->setFindCounters(true, found_.countText());
    view_->setStepButtonsEnabled(true);
    if (found_.findCount() > 0)
        gotoFindPosition();
    else
        view_->repaintGrids();
}

void Finder::findNext() {
    // A search of an earlier report does not step through this one.
    if (!searchIsCurrent() || !found_.next()) return;
    gotoFindPosition();
}

void Finder::findPrevious() {
    if (!searchIsCurrent() || !found_.previous()) return;
    gotoFindPosition();
}

void Finder::gotoFindPosition() {
    if (!searchIsCurrent()) return;
    const FoundLine& line = found_.line(found_.findRecord());
    rememberedTab_ = view_->activeTab();
    view_->showListRow(line.row);
    if (viewer_.controls().actPage != std::to_string(line.page)) {
        // The page view shows another page: the server sends this one (also when the list holds
        // it), and the step goes on when it is there or after a second, while the window keeps
        // answering.
        viewer_.clearPageArrived();
        viewer_.requestPage(line.page);
        waitSteps_ = kWaitSteps;
        if (waitTimer_) {
            waitTimer_->start();
            return;
        }
        waitSteps_ = 0;
    }
    finishGoto();
}

void Finder::waitTick() {
    if (waitSteps_ <= 0) {
        if (waitTimer_) waitTimer_->stop();
        return;
    }
    --waitSteps_;
    if (!viewer_.pageArrived() && waitSteps_ > 0) return;
    waitSteps_ = 0;
    if (waitTimer_) waitTimer_->stop();
    finishGoto();
}

void Finder::finishGoto() {
    if (!searchIsCurrent()) return;
    const FoundLine& line = found_.line(found_.findRecord());
    // The page index is made for the page the page view shows; when the answer did not come, that
    // is still the earlier page and none of its lines is marked wrongly.
    if (viewer_.page().page() == line.page)
        view_->showPageRow(static_cast<std::size_t>(line.lineInPage), false);
    view_->setActiveTab(rememberedTab_);
    view_->repaintGrids();
}

std::optional<std::size_t> Finder::listRecord(std::size_t row) const {
    if (!searchIsCurrent()) return std::nullopt;
    return found_.recordOfRow(row);
}

std::optional<std::size_t> Finder::pageRecord(std::size_t pageRow) {
    if (!searchIsCurrent()) return std::nullopt;
    const viewer::PageContent& page = viewer_.page();
    const int source = static_cast<int>(page.source());
    if (pageIndex_.source != source || pageIndex_.page != page.page() || pageIndex_.rows != page.rowCount() ||
        pageIndex_.search != searchSerial_) {
        pageIndex_.source = source;
        pageIndex_.page = page.page();
        pageIndex_.rows = page.rowCount();
        pageIndex_.search = searchSerial_;
        pageIndex_.records = found_.pageIndex(page.page(), page.rowCount());
    }
    if (pageRow >= pageIndex_.records.size() || pageIndex_.records[pageRow] < 0) return std::nullopt;
    return static_cast<std::size_t>(pageIndex_.records[pageRow]);
}

std::optional<std::size_t> Finder::markedUpRowOfPage(std::size_t pageRow) {
    const viewer::PageContent& page = viewer_.page();
    if (page.source() != viewer::PageContent::Source::Report) return std::nullopt;
    const auto row = page.pageRowMap(pageRow);
    if (!row || !markup().rowHasMarkup(*row)) return std::nullopt;
    return row;
}

void Finder::followListLink(std::size_t row, int x) {
    if (const auto target = markup().linkTargetAt(row, x)) {
        view_->setListTopRow(*target);
        view_->repaintGrids();
    }
}

void Finder::followPageLink(std::size_t pageRow, int x) {
    const auto row = markedUpRowOfPage(pageRow);
    if (!row) return;
    const auto target = markup().linkTargetAt(*row, x);
    if (!target) return;
    // The page that holds the anchor: the last page whose first row is at or before it.
    const viewer::LineStore& store = viewer_.store();
    const int page = store.pageOfRow(*target);
    viewer_.showPageFromViewer(page);
    const viewer::RowRange rows = store.pageRows(page);
    view_->showPageRow(*target >= rows.first ? *target - rows.first : 0, true);
    view_->repaintGrids();
}

} // namespace rr::find
