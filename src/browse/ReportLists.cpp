/*
 * Keeps one report table, view, folder information record, selection and enabled state per list
 * page, indexed by pageIndex. A request stores its page's selection and makes that page listPage_.
 * Each later GETREPLIST chunk goes to the table of that page, so an answer arriving after another
 * page asked fills the newer page. Report chunks append rows and publish them between the view's
 * before and after calls. The information chunk stores the folder record. A grid click builds a
 * ReportRequest and hands it to the opener, or records it. A ReportsCleared session event empties
 * every table.
 */
#include "browse/ReportLists.h"
#include "browse/RowRequest.h"

#include "browse/BrowseRequests.h"
#include "browse/ReportListAnswer.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "session/Session.h"

namespace rr::browse {

namespace {
// Function-local statics give every page and the wait overlay an object to call, so views_ and
// wait_ never hold nullptr.
NullReportListView& nullView() {
    static NullReportListView v;
    return v;
}
session::NullWaitView& nullWait() {
    static session::NullWaitView v;
    return v;
}
// The "?" fallback covers a value outside the three named modes. It is only used in the status
// line of open().
const char* modeName(session::OpenMode m) {
    switch (m) {
    case session::OpenMode::Pdf:
        return "PDF";
    case session::OpenMode::Spreadsheet:
        return "spreadsheet";
    case session::OpenMode::Viewer:
        return "viewer";
    }
    return "?";
}
} // namespace

ReportLists::ReportLists(const core::FeatureContext& context, session::SessionState& session)
    : sender_(context.sender), host_(context.host), session_(session), wait_(&nullWait()) {
    // Every page starts with the null view until setView replaces it. view() can then dereference
    // without checking.
    views_.fill(&nullView());
    // Logoff, passive mode and a company change empty every list.
    session_.subscribe([this](session::SessionEvent e) {
        if (e == session::SessionEvent::ReportsCleared) clearReports();
    });
}

void ReportLists::setWaitView(session::WaitView* wait) {
    wait_ = wait ? wait : &nullWait();
}

void ReportLists::setView(ListPage page, ReportListView* view) {
    views_[pageIndex(page)] = view ? view : &nullView();
}

void ReportLists::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "GETREPLIST", [this](std::string_view data) { fillSgReports(data); });
}

// ---------------------------------------------------------------------------------------------
// Requests

void ReportLists::requestReports(const FolderSelection& s) {
    // The selection is stored before sending. selectCell later reads the folder label, orientation
    // and date from it.
    selections_[pageIndex(s.page)] = s;
    listPage_ = s.page;
    const std::string user = session_.loggedInUser();
    if (s.page == ListPage::Favorites) {
        sender_.sendTcpData(
            BrowseRequests::favoriteReportList(user, session_.usedCompany(), zeroPad(s.folderNr, 5)));
        return;
    }
    std::string company = session_.usedCompany();
    std::string folderCompany = s.folderCompany;
    // With all companies in use, the date view asks in the name of the folder's own company: the
    // first 3 characters of the leaf text, sent twice.
    if (s.page == ListPage::Date && trim(company) == "*") {
        // With leafText "ABC Reports", the company becomes "ABC". Shorter leaf text gives a
        // shorter company, and empty text gives an empty one.
        company = s.leafText.substr(0, 3);
        folderCompany = company;
    }
    sender_.sendTcpData(
        BrowseRequests::reportList(user, company, s.folderNr, viewLetter(s.page), folderCompany, s.dateNode));
}

void ReportLists::requestFavoriteReports(std::string_view folderNrColumn, std::string_view label,
                                         std::string_view orientation) {
    FolderSelection s;
    s.page = ListPage::Favorites;
    s.leafText = std::string(label);
    s.orientation = std::string(orientation);
    // A column that is not a number gives folder number 0. The request below still sends the
    // column text as received.
    s.folderNr = toIntOr(folderNrColumn, 0);
    s.folderCompany = session_.usedCompany();
    selections_[pageIndex(s.page)] = s;
    listPage_ = s.page;
    sender_.sendTcpData(
        BrowseRequests::favoriteReportList(session_.loggedInUser(), session_.usedCompany(), folderNrColumn));
}

// ---------------------------------------------------------------------------------------------
// Answers

void ReportLists::fillSgReports(std::string_view data) {
    // Only a leading 'I' selects the information reader. Every other first byte, including empty
    // data, is read as report rows.
    if (ReportListAnswer::flag(data) == 'I')
        readInformationChunk(data);
    else
        readReportChunk(data);
}

void ReportLists::readReportChunk(std::string_view data) {
    // The page is taken once, so the whole chunk goes to one table even if a view callback
    // requests another page meanwhile.
    const ListPage page = listPage_;
    ReportTable& table = tables_[pageIndex(page)];
    if (ReportListAnswer::flag(data) == 'S') {
        view(page).listAboutToReset();
        table.clear();
        view(page).listReset();
        // A new list resets only the three periods of the information record. The counts stay
        // until an information chunk replaces the record. Favourites write into the folder page's
        // record.
        FolderInfo& info = infos_[pageIndex(infoPage(page))];
        info.availablePeriod = info.archivedPeriod = info.shownPeriod = 0;
    }
    const ReportListAnswer::Chunk chunk = ReportListAnswer::readReports(data, table);
    // The rows read before a broken record stay and are shown.
    const std::size_t added = table.pendingShown();
    // The first new row's index is the shown count before publish. The count is the number of new
    // rows that pass the filter. Both must be taken before publish() changes them.
    view(page).rowsAboutToBeAppended(table.rowCount(), added);
    table.publish();
    view(page).rowsAppended();
    if (!chunk.error.empty())
        host_.exceptLog(
            "fillSgReports: " + chunk.error + "; chunk " +
            (chunk.flag > ' ' && chunk.flag < 0x7F ? std::string(1, chunk.flag) : std::string("(none)")) +
            " ended after " + std::to_string(chunk.stored) + " of " + std::to_string(chunk.announced) +
            " reports");
    updateEnabled(page);
}

void ReportLists::readInformationChunk(std::string_view data) {
    const ListPage page = listPage_;
    const ReportListAnswer::Chunk chunk = ReportListAnswer::readInformation(data);
    if (chunk.error.empty()) {
        // Stored whole or not at all: a record half of this folder and half of the last is no use.
        infos_[pageIndex(infoPage(page))] = chunk.info;
        // The favourites page keeps its info buttons as they are. Its record only updates the
        // folder page's record.
        if (page != ListPage::Favorites) {
            infoEnabled_[pageIndex(page)] = true;
            view(page).setInfoEnabled(true);
        }
    } else {
        host_.exceptLog("fillSgReports: information chunk not read: " + chunk.error);
    }
    updateEnabled(page);
}

void ReportLists::updateEnabled(ListPage page) {
    // This uses the rows held, not the rows shown, so a filter that hides every row leaves the
    // grid enabled.
    const bool enabled = tables_[pageIndex(page)].totalRows() > 0;
    gridEnabled_[pageIndex(page)] = enabled;
    view(page).setGridEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// The grids

void ReportLists::selectCell(ListPage page, int row, int column) {
    const ReportTable& table = tables_[pageIndex(page)];
    // `row` is 1-based over the shown rows. Zero, negative values and rows past the last shown row
    // are ignored.
    if (row < 1 || static_cast<std::size_t>(row) > table.rowCount()) return;
    const ReportRow& r = table.row(static_cast<std::size_t>(row - 1));
    const bool converted = r.converted == "Y";
    session::OpenMode mode = session::OpenMode::Viewer;
    switch (column) {
    case ReportTable::ColPdf:
        mode = session::OpenMode::Pdf;
        break;
    case ReportTable::ColSpreadsheet:
        // An unconverted row's spreadsheet cell does nothing, so no request and no wait overlay
        // follow.
        if (!converted) return; // the empty icon cell of a report without a spreadsheet version
        mode = session::OpenMode::Spreadsheet;
        break;
    case ReportTable::ColViewer:
    case ReportTable::ColName:
        mode = session::OpenMode::Viewer;
        break;
    // Format, status and the hidden columns open nothing.
    default:
        return;
    }
    session::ReportRequest req = rowRequest(r, mode, row);
    req.page = std::string(pageName(page));
    req.viewCode = std::string(viewCode(page));
    const FolderSelection& s = selections_[pageIndex(page)];
    req.folderLabel = s.leafText;
    req.taskName = getTaskName(s.leafText);
    req.orientation = s.orientation;
    req.folderNr = zeroPad(s.folderNr, 5);
    req.publishDate = s.dateNode;
    req.company = session_.usedCompany();
    // The overlay is shown for kSpreadsheetWaitMs (10000 ms) only if none is already showing, so a
    // second click does not restart it.
    if (req.mode == session::OpenMode::Spreadsheet && !wait_->waitShowing())
        wait_->showWait(kSpreadsheetWaitMs);
    open(req);
}

void ReportLists::open(const session::ReportRequest& req) {
    if (opener_) {
        opener_->openReport(req);
        return;
    }
    recorded_.push_back(req);
    // Without an opener the request is kept in recorded_ and a status line names it, for example
    // "report 123 (Sales) would open: PDF mode, no viewer in this client".
    host_.status("report " + trim(req.orderNr) + " (" + req.reportName +
                 ") would open: " + modeName(req.mode) + " mode, no viewer in this client");
}

void ReportLists::sortByColumn(ListPage page, int column) {
    ReportTable& table = tables_[pageIndex(page)];
    // A sort can reorder every shown row, so the view hears of a full reset rather than row moves.
    view(page).listAboutToReset();
    table.sortByColumn(column);
    view(page).listReset();
}

void ReportLists::setFilter(ListPage page, std::string_view text) {
    ReportTable& table = tables_[pageIndex(page)];
    view(page).listAboutToReset();
    table.setFilter(text);
    view(page).listReset();
}

void ReportLists::clearReports() {
    for (ListPage page : kListPages) {
        view(page).listAboutToReset();
        // Only the rows go. Folder records, selections, info buttons and each table's filter stay.
        // updateEnabled then disables every grid.
        tables_[pageIndex(page)].clear();
        view(page).listReset();
        updateEnabled(page);
    }
}

std::string ReportLists::getTaskName(std::string_view text) {
    const std::string t = trim(text);
    // For "  F12 Weekly run " the trimmed text gives first=3 and second=10, so the result is
    // "Weekly". Two adjacent blanks after the first word give an empty name.
    const std::size_t first = t.find(' ');
    if (first == std::string::npos) return "---";
    const std::size_t second = t.find(' ', first + 1);
    if (second == std::string::npos) return "---";
    return trim(std::string_view(t).substr(first + 1, second - first - 1));
}

} // namespace rr::browse
