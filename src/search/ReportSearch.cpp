/*
 * Runs the search page: criteria and dates are kept as text, checked by SearchPeriod, sent through
 * SearchRequests, and the server's answer chunks are read by SearchAnswer into table_, with grid_
 * told before and after each change. A background result's chunks are held until the user answers
 * the question, and stream_ decides where the chunks after a first chunk go. The wait, grid and
 * page views default to do-nothing objects, so no call needs a null check. attach must run before
 * answers can arrive and before timed messages can close by themselves.
 */
#include "search/ReportSearch.h"

#include "browse/ReportLists.h"
#include "browse/RowRequest.h"
#include "common/DateTime.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "search/SearchAnswer.h"
#include "session/Session.h"

namespace rr::search {

namespace {

// Shared do-nothing views that take the place of any view a setter gets as nullptr.
browse::NullReportListView& nullGrid() {
    static browse::NullReportListView v;
    return v;
}
NullSearchView& nullView() {
    static NullSearchView v;
    return v;
}
session::NullWaitView& nullWait() {
    static session::NullWaitView v;
    return v;
}

// The first `max` UTF-8 characters of a text: what an edit of that maximum length holds.
std::string cutChars(std::string_view text, std::size_t max) {
    // Only lead bytes are counted, because continuation bytes (10xxxxxx) are skipped, so a cut
    // never splits a character. For example "åbc" (C3 A5 62 63) with max 2 stops at the byte of
    // "c" and returns "åb". A max of 0 returns an empty string.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == max) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// Only printable ASCII other than the blank is logged as it is; a control byte, the blank or any
// byte above 0x7E is logged as "(none)".
std::string printableFlag(char flag) {
    return flag > ' ' && flag < 0x7F ? std::string(1, flag) : std::string("(none)");
}

} // namespace

ReportSearch::ReportSearch(const core::FeatureContext& context, session::SessionState& session)
    : sender_(context.sender), host_(context.host), values_(context.values), session_(session),
      wait_(&nullWait()), grid_(&nullGrid()), view_(&nullView()) {
    // Both dates start as today.
    fromText_ = toText_ = formatDate(toLocal(context.clock.now()));
    // A reset of the session's reports (ReportsCleared) empties the grid and drops any background
    // result still waiting for its answer.
    session_.subscribe([this](session::SessionEvent e) {
        if (e == session::SessionEvent::ReportsCleared) clearReports();
    });
}

void ReportSearch::setWaitView(session::WaitView* wait) {
    // nullptr puts back the do-nothing wait view.
    wait_ = wait ? wait : &nullWait();
}

void ReportSearch::setView(browse::ReportListView* grid, SearchView* view) {
    grid_ = grid ? grid : &nullGrid();
    view_ = view ? view : &nullView();
    // Without a page nobody can answer the question about a background result, so
    // fillSgReportsSearch answers it with yes at once.
    autoYes_ = view == nullptr;
    // The new page gets the current dates and background state straight away, because checks only
    // push them when they run.
    view_->setDates(fromText_, toText_);
    view_->setBackground(background_);
}

void ReportSearch::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "SEARCHREP", [this](std::string_view data) { fillSgReportsSearch(data); });
    // Until attach runs, msgDlgTimer_ stays null, and showTimedMessage shows a message without
    // closing it later.
    msgDlgTimer_ = &registry.timer("msgDlgTimer", kLimitMessageMs, [this] { msgDlgTimerTimer(); });
}

int ReportSearch::maxDays() const {
    // A server value of zero or less falls back to 50 days.
    const int v = values_.reportSearchMaxDays();
    return v > 0 ? v : kDefaultMaxDays;
}

std::string ReportSearch::templateText(std::string_view label, std::string_view designText) const {
    // Without templates the design text is used as it is.
    return templates_ ? templates_->templateText("Form1", label, designText) : std::string(designText);
}

std::string ReportSearch::withParm(std::string_view text, std::string_view value) {
    std::string out(text);
    static constexpr std::string_view kParm = "&parm";
    // Each search resumes after the inserted value, so a value that itself contains "&parm" is not
    // replaced again. For example "ID = &parm" with "07" gives "ID = 07".
    for (std::size_t at = out.find(kParm); at != std::string::npos; at = out.find(kParm, at + value.size()))
        out.replace(at, kParm.size(), value);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The criteria

void ReportSearch::setCriteria(std::string_view folder, std::string_view report, std::string_view description,
                               std::string_view section) {
    // Each field is cut to its edit's length in characters, not bytes. Unlike the text and date
    // setters, setCriteria runs no check.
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
    // Both fields are read before either error is set, so each call sets or clears the error on
    // both fields. On failure, from and to are left unchanged.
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

// While the user types, the end date stays as typed: the period rule is applied, and shown beside
// the fields, when the search is sent.
bool ReportSearch::checkBackgroundSearch() {
    std::int64_t from = 0, to = 0;
    if (!readDates(from, to)) return false;
    const SearchPeriod::Check c = SearchPeriod::check(from, to, !criteria_.text.empty(), maxDays());
    // Only the start takes the check's value, which moves it to the end when the end is earlier.
    // The end is reformatted but not cut, so "1.3.24" shows again as "01.03.2024".
    fromText_ = SearchPeriod::formatDate(c.from);
    toText_ = SearchPeriod::formatDate(to); // as typed, in the date format
    view_->setDates(fromText_, toText_);
    // The check overrides a switch the user made with setBackground. For example, 01.03 to 10.03
    // with a search text is 9 days, so background is on.
    background_ = c.background;
    view_->setBackground(background_);
    // A note set by startSearch stays while the period is still too long and goes as soon as it is
    // not.
    if (!c.limited) view_->setPeriodNote("");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Searching

bool ReportSearch::startSearch() {
    std::int64_t from = 0, to = 0;
    if (!readDates(from, to)) return false;
    // The period rule: an end before the start moves the start; a period too long for a search text
    // ends maxDays after the start, and the note beside the fields says so.
    const int max = maxDays();
    const SearchPeriod::Check c = SearchPeriod::check(from, to, !criteria_.text.empty(), max);
    from = c.from;
    to = c.to;
    fromText_ = SearchPeriod::formatDate(from);
    toText_ = SearchPeriod::formatDate(to);
    view_->setDates(fromText_, toText_);
    view_->setPeriodNote(c.limited
                             ? withParm(templateText("textSearchMsg01", textSearchMsg01), std::to_string(max))
                             : std::string());
    // The old result goes before the request is sent, inside the reset calls, so the grid never
    // sees rows that are gone.
    grid_->listAboutToReset();
    table_.clear();
    grid_->listReset();
    updateEnabled();
    // searchId_ only grows. The id sent is the mode letter plus this number padded to two digits,
    // and the question about a background result shows the same two digits.
    ++searchId_;
    // The mode follows background_ as the last check or the user's switch left it; startSearch
    // does not set it from c.background.
    const char mode = background_ ? 'B' : 'N';
    if (background_)
        showTimedMessage(withParm(templateText("textSearch01", textSearch01),
                                  zeroPad(static_cast<std::int64_t>(searchId_), 2)),
                         kStartedMessageMs);
    sender_.sendTcpData(SearchRequests::search(mode, searchId_, session_.loggedInUser(),
                                               session_.usedCompany(), criteria_, from,
                                               SearchPeriod::periodEnd(to)));
    // The overlay shows for at most kForegroundWaitMs, and the first answer chunk closes it.
    if (!background_) wait_->showWait(kForegroundWaitMs);
    return true;
}

void ReportSearch::fillSgReportsSearch(std::string_view data) {
    // Any chunk closes the wait, even one whose head cannot be read.
    if (wait_->waitShowing()) wait_->closeWait();
    const SearchAnswer::Chunk head = SearchAnswer::readHead(data);
    // An unreadable head drops the chunk and leaves stream_ as it was.
    if (!head.error.empty()) {
        host_.exceptLog("fillSgReportsSearch: chunk " + printableFlag(head.flag) +
                        " not read: " + head.error);
        return;
    }
    if (head.start) {
        if (!head.searchId.empty() && head.searchId[0] == 'B') {
            // A background result: the user is asked, without waiting here; its chunks are held
            // until the answer comes.
            // A newer result takes the place of one still waiting (the question shows its id).
            const std::string id = head.searchId.substr(1, 2);
            // This chunk replaces any result still held, so one result at most is held, and
            // heldBytes_ starts again from this chunk.
            held_.assign(1, std::string(data));
            heldBytes_ = data.size();
            heldId_ = id;
            stream_ = head.end ? Stream::Grid : Stream::Held;
            // questionPending_ is set before questionAnswered runs, because that method returns at
            // once without it.
            questionPending_ = true;
            if (autoYes_)
                questionAnswered(true);
            else
                view_->ask(withParm(templateText("textSearch02", textSearch02), id) + "\n" +
                           templateText("textSearch03", textSearch03));
            return;
        }
        // A foreground result goes straight to the grid, which showChunk empties first.
        stream_ = Stream::Grid;
        showChunk(data, true);
        return;
    }
    // The chunks after the first follow stream_. An "E" chunk ends holding or dropping, so the
    // next result's chunks reach the grid again.
    switch (stream_) {
    case Stream::Held:
        hold(data);
        if (head.end) stream_ = Stream::Grid;
        return;
    case Stream::Dropped:
        if (head.end) stream_ = Stream::Grid;
        return;
    case Stream::Grid:
        showChunk(data, false);
        return;
    }
}

void ReportSearch::hold(std::string_view data) {
    // Once the held data would pass kMaxHeldBytes, this chunk and the rest of the result are
    // dropped. What was held before stays and is still shown on yes.
    if (heldBytes_ + data.size() > kMaxHeldBytes) {
        host_.exceptLog("background search " + heldId_ + ": more than " + std::to_string(kMaxHeldBytes) +
                        " bytes while the question waits; the rest of the result is dropped");
        stream_ = Stream::Dropped;
        return;
    }
    heldBytes_ += data.size();
    held_.emplace_back(data);
}

void ReportSearch::questionAnswered(bool yes) {
    // A second answer, or an answer after clearReports, does nothing.
    if (!questionPending_) return;
    questionPending_ = false;
    // The held chunks are moved out and the holding state is reset before any of them is shown.
    std::vector<std::string> chunks = std::move(held_);
    held_.clear();
    heldBytes_ = 0;
    if (!yes) {
        // Not shown, nor its message; what of it is still to come is dropped too.
        host_.status("background search " + heldId_ + ": result not shown");
        // When the "E" chunk has already come, stream_ is Grid and stays so.
        if (stream_ == Stream::Held) stream_ = Stream::Dropped;
        return;
    }
    // The rest of the result, as it comes, goes straight after what was held.
    if (stream_ == Stream::Held) stream_ = Stream::Grid;
    // Only the first held chunk counts as a start, so the grid is emptied once and the later
    // chunks append to it.
    for (std::size_t i = 0; i < chunks.size(); ++i)
        showChunk(chunks[i], i == 0);
}

// A chunk into the grid; the first chunk of an answer empties it and shows the search page.
void ReportSearch::showChunk(std::string_view data, bool start) {
    if (start) {
        grid_->listAboutToReset();
        table_.clear();
        grid_->listReset();
        view_->showSearchPage();
    }
    // The rows a chunk reads are appended unpublished. The grid is told the current count and the
    // pending rows before publish makes them visible, and rowsAppended comes after.
    const SearchAnswer::Chunk chunk = SearchAnswer::read(data, table_);
    grid_->rowsAboutToBeAppended(table_.rowCount(), table_.pendingShown());
    table_.publish();
    grid_->rowsAppended();
    // A broken record ends the chunk, but the rows read before it stay published. The log sets
    // stored against announced, for example "3 of 10 reports".
    if (!chunk.error.empty())
        host_.exceptLog("fillSgReportsSearch: " + chunk.error + "; chunk " + printableFlag(chunk.flag) +
                        " ended after " + std::to_string(chunk.stored) + " of " +
                        std::to_string(chunk.announced) + " reports");
    // When the server cut the result ("REDUCE"), the message gives the value and closes by itself
    // after kLimitMessageMs.
    if (chunk.reduced())
        showTimedMessage(
            withParm(templateText("textSearchMsg02", textSearchMsg02), std::to_string(chunk.message.value)),
            kLimitMessageMs);
    updateEnabled();
}

void ReportSearch::showTimedMessage(const std::string& text, int ms) {
    view_->showMessage(text);
    if (msgDlgTimer_) {
        // The interval is set for each message: kStartedMessageMs for a started background search,
        // kLimitMessageMs for a cut result.
        msgDlgTimer_->setInterval(ms);
        msgDlgTimer_->start();
    }
}

void ReportSearch::msgDlgTimerTimer() {
    // The timer is stopped first so that it fires once for each message.
    if (msgDlgTimer_) msgDlgTimer_->stop();
    view_->closeMessage();
}

void ReportSearch::updateEnabled() {
    // The grid is enabled only while the table holds rows by totalRows.
    gridEnabled_ = table_.totalRows() > 0;
    grid_->setGridEnabled(gridEnabled_);
}

// ---------------------------------------------------------------------------------------------
// The grid

void ReportSearch::selectCell(int row, int column) {
    // row is 1-based, so 0, a negative row or a row past the shown rows does nothing.
    if (row < 1 || static_cast<std::size_t>(row) > table_.rowCount()) return;
    const browse::ReportRow& r = table_.row(static_cast<std::size_t>(row - 1));
    // Only "Y" counts as converted.
    const bool converted = r.converted == "Y";
    session::OpenMode mode = session::OpenMode::Viewer;
    switch (column) {
    case browse::ReportTable::ColPdf:
        mode = session::OpenMode::Pdf;
        break;
    case browse::ReportTable::ColSpreadsheet:
        // An unconverted report has no spreadsheet, so this click does nothing.
        if (!converted) return;
        mode = session::OpenMode::Spreadsheet; // without the wait overlay here
        break;
    case browse::ReportTable::ColViewer:
    case browse::ReportTable::SrchFolder:
    case browse::ReportTable::SrchReport:
        mode = session::OpenMode::Viewer;
        break;
    // A click on any other column opens nothing.
    default:
        return;
    }
    session::ReportRequest req = browse::rowRequest(r, mode, row);
    req.page = "tsSearch";
    req.viewCode = "SR";
    req.reportNr = "0";
    // The report-name label: the company in use, a blank, the folder id and the report name.
    req.company = session_.usedCompany();
    // The label joins the trimmed company, one blank and the text of the row's SrchReport cell;
    // the task name is derived from this label.
    req.folderLabel = trim(req.company) + " " +
                      table_.cell(static_cast<std::size_t>(row - 1), browse::ReportTable::SrchReport);
    req.taskName = browse::ReportLists::getTaskName(req.folderLabel);
    req.orientation = r.orientation;
    open(req);
}

void ReportSearch::open(const session::ReportRequest& req) {
    // With no opener, the request is kept in recorded_ in click order.
    if (opener_) {
        opener_->openReport(req);
        return;
    }
    recorded_.push_back(req);
}

void ReportSearch::sortByColumn(int column) {
    // The sort runs inside the reset calls, because the whole order of rows changes.
    grid_->listAboutToReset();
    table_.sortByColumn(column);
    grid_->listReset();
}

void ReportSearch::clearReports() {
    // A background result still waiting for its answer belongs to the session that ends.
    if (questionPending_) view_->withdrawQuestion();
    // All holding state is reset, so the next background result starts with nothing held.
    questionPending_ = false;
    held_.clear();
    heldBytes_ = 0;
    stream_ = Stream::Grid;
    grid_->listAboutToReset();
    table_.clear();
    grid_->listReset();
    updateEnabled();
}

} // namespace rr::search
