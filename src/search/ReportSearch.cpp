#include "search/ReportSearch.h"

#include "browse/ReportLists.h"
#include "browse/RowRequest.h"
#include "browse/Session.h"
#include "common/DateTime.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "search/SearchAnswer.h"

namespace rr::search {

namespace {

browse::NullReportListView& nullGrid() {
    static browse::NullReportListView v;
    return v;
}
NullSearchView& nullView() {
    static NullSearchView v;
    return v;
}
browse::NullWaitView& nullWait() {
    static browse::NullWaitView v;
    return v;
}

// The first `max` UTF-8 characters of a text: what an edit of that maximum length holds.
std::string cutChars(std::string_view text, std::size_t max) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == max) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::string printableFlag(char flag) {
    return flag > ' ' && flag < 0x7F ? std::string(1, flag) : std::string("(none)");
}

} // namespace

ReportSearch::ReportSearch(const core::FeatureContext& context, browse::SessionState& session)
    : sender_(context.sender), host_(context.host), values_(context.values), session_(session),
      wait_(&nullWait()), grid_(&nullGrid()), view_(&nullView()) {
    // Both dates start as today.
    fromText_ = toText_ = formatDate(toLocal(context.clock.now()));
    session_.subscribe([this](browse::SessionEvent e) {
        if (e == browse::SessionEvent::ReportsCleared) clearReports();
    });
}

void ReportSearch::setWaitView(browse::WaitView* wait) {
    wait_ = wait ? wait : &nullWait();
}

void ReportSearch::setView(browse::ReportListView* grid, SearchView* view) {
    grid_ = grid ? grid : &nullGrid();
    view_ = view ? view : &nullView();
    view_->setDates(fromText_, toText_);
    view_->setBackground(background_);
}

void ReportSearch::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "SEARCHREP", [this](std::string_view data) { fillSgReportsSearch(data); });
    msgDlgTimer_ = &registry.timer("msgDlgTimer", kLimitMessageMs, [this] { msgDlgTimerTimer(); });
}

int ReportSearch::maxDays() const {
    const int v = values_.reportSearchMaxDays();
    return v > 0 ? v : kDefaultMaxDays;
}

std::string ReportSearch::templateText(std::string_view label, std::string_view designText) const {
    return templates_ ? templates_->templateText("Form1", label, designText) : std::string(designText);
}

std::string ReportSearch::withParm(std::string_view text, std::string_view value) {
    std::string out(text);
    static constexpr std::string_view kParm = "&parm";
    for (std::size_t at = out.find(kParm); at != std::string::npos; at = out.find(kParm, at + value.size()))
        out.replace(at, kParm.size(), value);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The criteria

void ReportSearch::setCriteria(std::string_view folder, std::string_view report, std::string_view description,
                               std::string_view section) {
    criteria_.folder = cutChars(folder, kFolderMax);
    criteria_.report = cutChars(report, kReportMax);
    criteria_.description = cutChars(description, kDescriptionMax);
    criteria_.section = cutChars(section, kSectionMax);
}

void ReportSearch::edtSrchStringChange(std::string_view text) {
    criteria_.text = cutChars(text, kTextMax);
    checkBackgroundSearch();
}

void ReportSearch::setFromDate(std::string_view text) {
    fromText_ = trim(text);
    checkBackgroundSearch();
}

void ReportSearch::setToDate(std::string_view text) {
    toText_ = trim(text);
    checkBackgroundSearch();
}

bool ReportSearch::readDates(std::int64_t& from, std::int64_t& to) {
    const auto f = SearchPeriod::readDate(fromText_);
    const auto t = SearchPeriod::readDate(toText_);
    // The user sees which field is wrong; the log keeps the line as well.
    static constexpr std::string_view kHint = " is no date: please give it as dd.mm.yyyy";
    view_->setDateError(DateField::From, f ? "" : "\"" + fromText_ + "\"" + std::string(kHint));
    view_->setDateError(DateField::To, t ? "" : "\"" + toText_ + "\"" + std::string(kHint));
    if (!f || !t) {
        host_.exceptLog("search: the period \"" + fromText_ + "\" to \"" + toText_ + "\" cannot be read");
        return false;
    }
    from = *f;
    to = *t;
    return true;
}

bool ReportSearch::checkBackgroundSearch() {
    std::int64_t from = 0, to = 0;
    if (!readDates(from, to)) return false;
    const int max = maxDays();
    const SearchPeriod::Check c = SearchPeriod::check(from, to, !criteria_.text.empty(), max);
    fromText_ = SearchPeriod::formatDate(c.from);
    toText_ = SearchPeriod::formatDate(c.to);
    view_->setDates(fromText_, toText_);
    background_ = c.background;
    view_->setBackground(background_);
    if (c.limited)
        showTimedMessage(withParm(templateText("textSearchMsg01", textSearchMsg01), std::to_string(max)),
                         kLimitMessageMs);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Searching

bool ReportSearch::btnSearchReportsClick() {
    std::int64_t from = 0, to = 0;
    if (!readDates(from, to)) return false;
    grid_->listAboutToReset();
    table_.clear();
    grid_->listReset();
    updateEnabled();
    ++searchId_;
    const char mode = background_ ? 'B' : 'N';
    if (background_)
        showTimedMessage(withParm(templateText("textSearch01", textSearch01),
                                  zeroPad(static_cast<std::int64_t>(searchId_), 2)),
                         kStartedMessageMs);
    sender_.sendTcpData(SearchRequests::search(mode, searchId_, session_.loggedInUser(),
                                               session_.usedCompany(), criteria_, from,
                                               SearchPeriod::periodEnd(to)));
    if (!background_) wait_->showWait(kForegroundWaitMs);
    return true;
}

void ReportSearch::fillSgReportsSearch(std::string_view data) {
    if (wait_->waitShowing()) wait_->closeWait();
    const SearchAnswer::Chunk head = SearchAnswer::readHead(data);
    if (!head.error.empty()) {
        host_.exceptLog("fillSgReportsSearch: chunk " + printableFlag(head.flag) +
                        " not read: " + head.error);
        return;
    }
    if (head.start) {
        grid_->listAboutToReset();
        table_.clear();
        grid_->listReset();
        dropping_ = false;
        if (!head.searchId.empty() && head.searchId[0] == 'B') {
            const std::string id = head.searchId.substr(1, 2);
            if (!view_->ask(withParm(templateText("textSearch02", textSearch02), id) + "\n" +
                            templateText("textSearch03", textSearch03))) {
                // The user said no: the rest of this result is not shown either, nor its message.
                dropping_ = !head.end;
                host_.status("background search " + id + ": result not shown");
                updateEnabled();
                return;
            }
        }
        view_->showSearchPage();
    } else if (dropping_) {
        if (head.end) dropping_ = false;
        updateEnabled();
        return;
    }
    const SearchAnswer::Chunk chunk = SearchAnswer::read(data, table_);
    grid_->rowsAboutToBeAppended(table_.rowCount(), table_.pendingShown());
    table_.publish();
    grid_->rowsAppended();
    if (!chunk.error.empty())
        host_.exceptLog("fillSgReportsSearch: " + chunk.error + "; chunk " + printableFlag(chunk.flag) +
                        " ended after " + std::to_string(chunk.stored) + " of " +
                        std::to_string(chunk.announced) + " reports");
    if (chunk.reduced())
        showTimedMessage(
            withParm(templateText("textSearchMsg02", textSearchMsg02), std::to_string(chunk.message.value)),
            kLimitMessageMs);
    updateEnabled();
}

void ReportSearch::showTimedMessage(const std::string& text, int ms) {
    view_->showMessage(text);
    if (msgDlgTimer_) {
        msgDlgTimer_->setInterval(ms);
        msgDlgTimer_->start();
    }
}

void ReportSearch::msgDlgTimerTimer() {
    if (msgDlgTimer_) msgDlgTimer_->stop();
    view_->closeMessage();
}

void ReportSearch::updateEnabled() {
    gridEnabled_ = table_.totalRows() > 0;
    grid_->setGridEnabled(gridEnabled_);
}

// ---------------------------------------------------------------------------------------------
// The grid

void ReportSearch::sgReportsSearchClick(int row, int column) {
    if (row < 1 || static_cast<std::size_t>(row) > table_.rowCount()) return;
    const browse::ReportRow& r = table_.row(static_cast<std::size_t>(row - 1));
    const bool converted = r.converted == "Y";
    browse::OpenMode mode = browse::OpenMode::Viewer;
    switch (column) {
    case browse::ReportTable::ColPdf:
        mode = browse::OpenMode::Pdf;
        break;
    case browse::ReportTable::ColSpreadsheet:
        if (!converted) return;
        mode = browse::OpenMode::Spreadsheet; // without the wait overlay here
        break;
    case browse::ReportTable::ColViewer:
    case browse::ReportTable::SrchFolder:
    case browse::ReportTable::SrchReport:
        mode = browse::OpenMode::Viewer;
        break;
    default:
        return;
    }
    browse::ReportRequest req = browse::rowRequest(r, mode, row);
    req.page = "tsSearch";
    req.viewCode = "SR";
    req.reportNr = "0";
    // The report-name label: the company in use, a blank, the folder id and the report name.
    req.company = session_.usedCompany();
    req.folderLabel = trim(req.company) + " " +
                      table_.cell(static_cast<std::size_t>(row - 1), browse::ReportTable::SrchReport);
    req.taskName = browse::ReportLists::getTaskName(req.folderLabel);
    req.orientation = r.orientation;
    open(req);
}

void ReportSearch::open(const browse::ReportRequest& req) {
    if (opener_) {
        opener_->openReport(req);
        return;
    }
    recorded_.push_back(req);
}

void ReportSearch::sgReportsSearchHeaderClick(int column) {
    grid_->listAboutToReset();
    table_.headerClick(column);
    grid_->listReset();
}

void ReportSearch::clearReports() {
    grid_->listAboutToReset();
    table_.clear();
    grid_->listReset();
    updateEnabled();
}

} // namespace rr::search
