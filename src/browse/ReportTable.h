// The rows of one report list (the grid sgReports and its siblings) and the order in which the grid
// shows them: sorted by a header click with the list's rule, narrowed by the filter the user types.
// Rows are kept once; sorting and filtering only permute and select row numbers, so a list of
// 50000 reports sorts and filters without copying a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rr::browse {

// One report of the list.
struct ReportRow {
    std::string reportNr;           // column 7, 10 characters as received
    std::string orderNr;            // column 8, 10 characters as received
    std::string name;               // column 3, converted
    std::string published;          // column 6, "dd.mm.yyyy hh:nn:ss"
    std::int64_t publishedUnix = 0; // the same in seconds since 1970 (the sort key of column 6)
    std::string converted;          // column 9, "Y" when a spreadsheet version exists
    std::string pageCount;          // column 10, "1.234"
    // Search results only (the search grid's columns 3-6 and 13).
    std::string folderName;  // folder name, converted
    std::string folderId;    // folder id, trimmed
    std::string description; // converted
    std::string section;     // converted
    std::string orientation; // "P" or "L"
};

class ReportTable {
public:
    static constexpr int kColumns = 11;
    static constexpr int kPublishedColumn = 6;
    // The grid a table fills: a report list (11 columns) or the search grid (14 columns: folder,
    // folder id and name, description, section, published, title, reportNr "0", orderNr, converted,
    // page count, orientation).
    enum class Layout { List, Search };
    static constexpr int kSearchColumns = 14;
    enum SearchColumn {
        SrchFolder = 3,
        SrchReport = 4,
        SrchDescription = 5,
        SrchSection = 6,
        SrchPublished = 7,
        SrchTitle = 8,
        SrchReportNr = 9,
        SrchOrderNr = 10,
        SrchConverted = 11,
        SrchPageCount = 12,
        SrchOrientation = 13
    };
    enum Column {
        ColPdf = 0,
        ColSpreadsheet = 1,
        ColViewer = 2,
        ColName = 3,
        ColFormat = 4,
        ColStatus = 5,
        ColPublished = 6,
        ColReportNr = 7,
        ColOrderNr = 8,
        ColConverted = 9,
        ColPageCount = 10
    };

    explicit ReportTable(Layout layout = Layout::List) : layout_(layout) {}
    Layout layout() const { return layout_; }
    int columnCount() const { return layout_ == Layout::Search ? kSearchColumns : kColumns; }
    // The column of the publication time (the one with a sort order) and of the page count.
    int publishedColumn() const { return layout_ == Layout::Search ? int{SrchPublished} : int{ColPublished}; }
    int pageCountColumn() const { return layout_ == Layout::Search ? int{SrchPageCount} : int{ColPageCount}; }

    // Empties the list (the grid cut to its header row). The filter stays; the sort goes: a new list
    // comes in the server's order, and the next click on "Published" sorts it ascending.
    void clear();
    // Adds a row behind the others. It is shown after publish().
    void append(ReportRow&& row);
    // How many of the rows added since the last publish() pass the filter: the rows publish() adds
    // to the end of the shown order (new rows are not sorted in, as in a grid that was sorted once).
    std::size_t pendingShown() const;
    void publish();

    // Rows shown (after the filter) and rows held.
    std::size_t rowCount() const { return shown_.size(); }
    std::size_t totalRows() const { return rows_.size(); }
    // The shown row r (0 = first data row).
    const ReportRow& row(std::size_t r) const { return rows_[shown_[r]]; }
    // The text of a cell of shown row r, as the grid holds it (icon and hidden columns are empty,
    // except the hidden 7, 8, 9).
    std::string cell(std::size_t r, int column) const;

    // A header click: the first click on a column sorts it ascending, the next one on the same
    // column descending, and so on. Only "Published" (column 6, 7 in the search grid) has an order; a
    // click on another
    // column keeps the rows as they are (every cell compares equal and the sort is stable).
    void sortByColumn(int column);
    void sort(int column, bool descending);
    int sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }

    // Shows only rows whose name or publication time contains the text, without regard to case.
    void setFilter(std::string_view text);
    const std::string& filter() const { return filter_; }

    // sgReportsCompareCells for column 6: both cells trimmed, an empty cell counts as
    // "01.01.1900 00:00:00", "," removed, read as "dd.mm.yyyy hh:nn:ss" and compared as whole
    // seconds: negative when a is earlier. A cell that cannot be read makes the two equal.
    static int compareCells(std::string_view a, std::string_view b);
    // "dd.mm.yyyy" with an optional " hh:nn" or " hh:nn:ss" as seconds since 1970; false when the
    // text is no such date and time.
    static bool readDateTime(std::string_view text, std::int64_t& seconds);

private:
    bool passes(const ReportRow& r) const;
    void refilter();
    std::string searchCell(const ReportRow& row, int column) const;

    Layout layout_ = Layout::List;
    std::vector<ReportRow> rows_;
    std::vector<std::uint32_t> order_; // every row, in the sorted order (new rows at the end)
    std::vector<std::uint32_t> shown_; // the rows of order_ that pass the filter
    std::size_t published_ = 0;        // rows_ before this index are in order_
    std::string filter_;               // folded
    int sortColumn_ = -1;
    bool descending_ = false;
};

} // namespace rr::browse
