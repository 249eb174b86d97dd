// What the page view (sgPage) shows: one page, either rows of the loaded report (a range of the
// line store, so every row of the page has its list row: the page's row map) or a page the server
// sent on its own (its lines in a small store of their own, with no list rows).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "viewer/LineStore.h"

namespace rr::viewer {

class PageContent {
public:
    enum class Source { None, Report, Server };

    Source source() const { return source_; }
    int page() const { return page_; }
    std::size_t rowCount() const {
        if (source_ == Source::Report) return rows_.size();
        if (source_ == Source::Server) return server_.rowCount();
        return 0;
    }
    // The row's text in the server character set.
    std::string_view text(std::size_t row) const;
    std::string displayText(std::size_t row) const;
    // The list row a page row came from (pageRowMap: every row of the page has one, however long the
    // page); none for a page from the server.
    std::optional<std::size_t> pageRowMap(std::size_t row) const;
    RowRange reportRows() const { return rows_; }

    void clear();
    void showReportRows(const LineStore& report, int page, RowRange rows);
    // Takes the page's rows; the store is left empty.
    void showServerPage(int page, LineStore&& rows);
    // The report store changed under the page (a new report): the page view empties.
    void detach();

private:
    Source source_ = Source::None;
    int page_ = 0;
    const LineStore* report_ = nullptr;
    RowRange rows_;
    LineStore server_;
};

} // namespace rr::viewer
