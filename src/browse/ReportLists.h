// The report lists of the folder, date, name and favourites pages: the report-list request of a
// selected folder, the chunked answer with its folder information, the grids' order and filter,
// the click that opens a report, and the emptying of every list. The list that an answer fills is
// the one whose page asked last (listPage). A click hands the row to the ReportOpener (the viewer);
// without one it records the request it would make.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "browse/FolderInfo.h"
#include "browse/FolderSelection.h"
#include "browse/ListPage.h"
#include "browse/ReportListView.h"
#include "browse/ReportTable.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "session/ReportOpener.h"
#include "session/WaitView.h"

namespace rr::session {
class SessionState;
} // namespace rr::session

namespace rr::browse {

class ReportLists final : public core::Feature {
public:
    static constexpr int kSpreadsheetWaitMs = 10000;

    ReportLists(const core::FeatureContext& context, session::SessionState& session);

    // The viewer that opens a clicked report; nullptr records the request instead. Set once by the
    // composition root.
    void setOpener(session::ReportOpener* opener) { opener_ = opener; }
    // The wait overlay and the page that shows a list; nullptr shows nothing.
    void setWaitView(session::WaitView* wait);
    void setView(ListPage page, ReportListView* view);

    // core::Feature
    std::string_view name() const override { return "reportlists"; }
    void attach(core::Registry& registry) override;

    // --- requests ---
    // A leaf of a folder tree or a favourite was selected: its page becomes listPage and the
    // report-list request goes out.
    void requestReports(const FolderSelection& selection);
    // The reports of a favourite (the favourites page): column 2 of its row is the folder number.
    void requestFavoriteReports(std::string_view folderNrColumn, std::string_view label,
                                std::string_view orientation);

    // --- answers ---
    // fillSgReports: one chunk of the report-list answer, for the list of listPage.
    void fillSgReports(std::string_view data);

    // --- the grids ---
    // A click on a cell of shown row `row` (1 = first data row) of the page's grid.
    void selectCell(ListPage page, int row, int column);
    // A click on a column header: sorts with the list's rule (see ReportTable::sortByColumn).
    void sortByColumn(ListPage page, int column);
    // The filter field above the grid: shows only the rows that contain the text.
    void setFilter(ListPage page, std::string_view text);

    // clearReports: every report list of these pages empties (down to its header row, disabled).
    void clearReports();

    // getTaskName: the second blank-separated word of the trimmed text, trimmed; "---" when no
    // second word follows a blank.
    static std::string getTaskName(std::string_view text);

    // --- state ---
    ListPage listPage() const { return listPage_; }
    const ReportTable& table(ListPage page) const { return tables_[pageIndex(page)]; }
    // The folder information record of a page (the favourites write into the folder view's).
    const FolderInfo& folderInfo(ListPage page) const { return infos_[pageIndex(infoPage(page))]; }
    bool gridEnabled(ListPage page) const { return gridEnabled_[pageIndex(page)]; }
    bool infoEnabled(ListPage page) const { return infoEnabled_[pageIndex(page)]; }
    // The folder a page lists (its report-name and orientation labels).
    const FolderSelection& selection(ListPage page) const { return selections_[pageIndex(page)]; }
    // The requests clicks made while no opener was set, oldest first.
    const std::vector<session::ReportRequest>& recordedRequests() const { return recorded_; }

private:
    static ListPage infoPage(ListPage p) { return p == ListPage::Favorites ? ListPage::Folder : p; }
    ReportListView& view(ListPage p) { return *views_[pageIndex(p)]; }
    void readReportChunk(std::string_view data);
    void readInformationChunk(std::string_view data);
    void updateEnabled(ListPage page);
    void open(const session::ReportRequest& request);

    net::CommandSender& sender_;
    core::Host& host_;
    session::SessionState& session_;
    session::ReportOpener* opener_ = nullptr;
    session::WaitView* wait_;
    std::array<ReportListView*, 4> views_;
    std::array<ReportTable, 4> tables_;
    std::array<FolderInfo, 4> infos_;
    std::array<FolderSelection, 4> selections_;
    std::array<bool, 4> gridEnabled_{};
    std::array<bool, 4> infoEnabled_{};
    ListPage listPage_ = ListPage::Folder;
    std::vector<session::ReportRequest> recorded_;
};

} // namespace rr::browse
