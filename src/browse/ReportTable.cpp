/*
 * Holds the rows in rows_ and two index lists over them. order_ holds every published row in
 * sorted order, and shown_ is order_ narrowed by the filter. append adds to rows_ only, and
 * publish moves the unpublished tail into both lists, so a caller asks pendingShown before publish
 * to tell a view how many rows will appear. Sorting permutes order_ and rebuilds shown_, and
 * setFilter rebuilds shown_ from order_. compareCells and readDateTime read grid date texts as
 * seconds and do not touch the rows.
 */
#include "browse/ReportTable.h"

#include <algorithm>

#include "browse/TextMatch.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::browse {

void ReportTable::clear() {
    rows_.clear();
    order_.clear();
    shown_.clear();
    // The sort is reset here but filter_ is not, so rows of the next list are filtered as they are
    // published.
    published_ = 0;
    sortColumn_ = -1;
    descending_ = false;
}

void ReportTable::append(ReportRow&& row) {
    rows_.push_back(std::move(row));
}

std::size_t ReportTable::pendingShown() const {
    // With 5 rows published, 3 appended and a filter that one of the 3 passes, the result is 1.
    // With no filter it is 3.
    if (filter_.empty()) return rows_.size() - published_;
    std::size_t n = 0;
    for (std::size_t i = published_; i < rows_.size(); ++i)
        n += passes(rows_[i]) ? 1 : 0;
    return n;
}

void ReportTable::publish() {
    // New rows are added at the end of order_ even while a sort is active; they are not merged
    // into the sorted order.
    for (std::size_t i = published_; i < rows_.size(); ++i) {
        // Row numbers are held as 32-bit indices, so a table can address at most 2^32 rows.
        const auto r = static_cast<std::uint32_t>(i);
        order_.push_back(r);
        if (filter_.empty() || passes(rows_[i])) shown_.push_back(r);
    }
    published_ = rows_.size();
}

std::string ReportTable::cell(std::size_t r, int column) const {
    const ReportRow& row = this->row(r);
    if (layout_ == Layout::Search) return searchCell(row, column);
    switch (column) {
    case ColName:
        return row.name;
    case ColPublished:
        return row.published;
    case ColReportNr:
        return row.reportNr;
    case ColOrderNr:
        return row.orderNr;
    case ColConverted:
        return row.converted;
    case ColPageCount:
        return row.pageCount;
    default:
        return {};
    }
}

std::string ReportTable::searchCell(const ReportRow& row, int column) const {
    switch (column) {
    case SrchFolder:
        return row.folderName;
    case SrchReport:
        return row.folderId + " " + row.name;
    case SrchDescription:
        return row.description;
    case SrchSection:
        return row.section;
    case SrchPublished:
        return row.published;
    case SrchReportNr:
        // The search grid's report-number cell is always "0", whatever the row holds.
        return "0";
    case SrchOrderNr:
        return row.orderNr;
    case SrchConverted:
        return row.converted;
    case SrchPageCount:
        return row.pageCount;
    case SrchOrientation:
        return row.orientation;
    default:
        return {};
    }
}

void ReportTable::sortByColumn(int column) {
    // Clicks on column 6, then 6, then 6 give ascending, descending, ascending. Clicking another
    // column first and then 6 starts ascending again.
    sort(column, column == sortColumn_ ? !descending_ : false);
}

void ReportTable::sort(int column, bool descending) {
    sortColumn_ = column;
    descending_ = descending;
    // The column and direction are recorded even when nothing is sorted. This lets the next click
    // on the same column toggle.
    if (column != publishedColumn()) return; // every cell equal: a stable sort changes nothing
    // The cells are the client's own "dd.mm.yyyy hh:nn:ss" of the row's seconds, so comparing the
    // seconds is comparing the cells by the rule, without reading 50000 texts back.
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::int64_t x = rows_[a].publishedUnix;
        const std::int64_t y = rows_[b].publishedUnix;
        return descending ? y < x : x < y;
    });
    // shown_ must follow order_ after the permutation, or rows would keep the old shown order.
    refilter();
}

void ReportTable::setFilter(std::string_view text) {
    // The text is trimmed and folded once here. passes() then compares folded text without folding
    // the filter again.
    filter_ = TextMatch::fold(trimView(text));
    refilter();
}

bool ReportTable::passes(const ReportRow& r) const {
    return TextMatch::contains(r.name, filter_) || TextMatch::contains(r.published, filter_);
}

void ReportTable::refilter() {
    shown_.clear();
    if (filter_.empty()) {
        shown_ = order_;
        return;
    }
    for (std::uint32_t i : order_)
        if (passes(rows_[i])) shown_.push_back(i);
}

namespace {
bool digitsAt(std::string_view t, std::size_t pos, std::size_t n, int& out) {
    // Checking the bounds first keeps every later index access within the text, so short input
    // just fails.
    if (pos + n > t.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}
} // namespace

bool ReportTable::readDateTime(std::string_view text, std::int64_t& seconds) {
    DateTime d;
    // The digit checks at positions 0 and 1 bound-check themselves. The size check must come
    // before text[2] and text[5] are read.
    if (!digitsAt(text, 0, 2, d.day) || text.size() < 10 || text[2] != '.' ||
        !digitsAt(text, 3, 2, d.month) || text[5] != '.' || !digitsAt(text, 6, 4, d.year))
        return false;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    // Day 29 of month 2 needs a leap year: "29.02.2024" passes and "29.02.2023" fails. 1900 is not
    // a leap year, and 2000 is.
    if (d.day > kDays[d.month - 1] || (d.month == 2 && d.day == 29 && !leap)) return false;
    const std::string_view time = text.substr(10);
    if (!time.empty()) {
        // Only nothing, " hh:nn" (6 characters) or " hh:nn:ss" (9 characters) may follow the date.
        // Any other tail fails.
        if (time.size() != 6 && time.size() != 9) return false;
        if (time[0] != ' ' || !digitsAt(time, 1, 2, d.hour) || time[3] != ':' ||
            !digitsAt(time, 4, 2, d.minute))
            return false;
        if (time.size() == 9 && (time[6] != ':' || !digitsAt(time, 7, 2, d.second))) return false;
        if (d.hour > 23 || d.minute > 59 || d.second > 59) return false;
    }
    seconds = dateTimeToUnix(d);
    return true;
}

int ReportTable::compareCells(std::string_view a, std::string_view b) {
    const auto read = [](std::string_view cell, std::int64_t& s) {
        std::string t = trim(cell);
        if (t.empty()) t = "01.01.1900 00:00:00";
        // Commas are removed, so "01.02.2020, 10:00:00" reads as "01.02.2020 10:00:00". An empty
        // cell is read as 01.01.1900 00:00:00.
        std::erase(t, ',');
        return readDateTime(t, s);
    };
    std::int64_t x = 0, y = 0;
    // If either cell is unreadable the result is 0, so such a cell compares equal to every other.
    if (!read(a, x) || !read(b, y)) return 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace rr::browse
