/*
 * Holds the page view's single page in one of two forms: a row range of the caller's report store,
 * borrowed by pointer, or a server page moved into a store of its own. source_ selects which form
 * text, pageRowMap and rowCount consult. showReportRows and showServerPage switch between the
 * forms, and detach drops a borrowed range when the report store changes.
 */
#include "viewer/PageContent.h"

#include "common/Charset.h"

namespace rr::viewer {

std::string_view PageContent::text(std::size_t row) const {
    if (source_ == Source::Report)
        return row < rows_.size() ? report_->text(rows_.first + row) : std::string_view();
    if (source_ == Source::Server) return server_.text(row);
    return {};
}

std::string PageContent::displayText(std::size_t row) const {
    return convertCharset(text(row), "WIN");
}

std::optional<std::size_t> PageContent::pageRowMap(std::size_t row) const {
    if (source_ != Source::Report || row >= rows_.size()) return std::nullopt;
    return rows_.first + row;
}

void PageContent::clear() {
    source_ = Source::None;
    page_ = 0;
    report_ = nullptr;
    rows_ = {};
    server_.clear();
}

void PageContent::showReportRows(const LineStore& report, int page, RowRange rows) {
    server_.clear();
    source_ = Source::Report;
    page_ = page;
    report_ = &report;
    rows_ = rows;
}

// The move assignment replaces the old server store, so no separate clear is made here.
void PageContent::showServerPage(int page, LineStore&& rows) {
    source_ = Source::Server;
    page_ = page;
    report_ = nullptr;
    rows_ = {};
    server_ = std::move(rows);
}

// A server page is kept, since it owns its rows.
void PageContent::detach() {
    if (source_ == Source::Report) clear();
}

} // namespace rr::viewer
