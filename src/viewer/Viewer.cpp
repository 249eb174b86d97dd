/*
 * Shows reports picked from a list, reading each one from the local cache or fetching its pages
 * from the server in batches. It also shows single pages, keeps the page print marks and publishes
 * ViewerEvents to listeners. openReport counts up opening_ and calls getReport, which asks for a
 * time stamp first when a cached copy exists; checkReportTimestamp removes stale files and calls
 * getReport again without that check. Online answers flow through viewReport, appendPageLines and
 * followUp into store_. File transfers are collected in saveReportFile and handed to ArchiveJobs,
 * whose hooks call startReading and takeReport. opening_ and the reportAsked_ and convertAsked_
 * queues tie each late answer to the opening that asked for it.
 */
#include "viewer/Viewer.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "common/DateTime.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "net/Frame.h"
#include "viewer/ReportIndexer.h"
#include "viewer/ReportRequests.h"

namespace rr::viewer {

namespace {

// Shared do-nothing views let view() and wait() be used without null checks, also after
// setView(nullptr) or setWaitView(nullptr).
NullViewerView& nullView() {
    static NullViewerView v;
    return v;
}

session::NullWaitView& nullWait() {
    static session::NullWaitView w;
    return w;
}

// A report or order number of a list row: 1 to 10 digits, blanks around allowed.
std::optional<std::string> number10(std::string_view text) {
    // Trimmed text that is empty, longer than 10 characters or not all digits gives nullopt. That
    // leaves the row unopened.
    const std::string_view t = trimView(text);
    if (t.empty() || t.size() > 10 || !isDigits(t)) return std::nullopt;
    return zeroPad(t, 10);
}

std::string withoutLeadingZeros(std::string_view digits) {
    // Examples: "000120" gives "120", while "0000" and "" give "0", because find_first_not_of
    // returns npos for them.
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

// The list row's name up to its first blank; empty when it has none.
std::string shortName(std::string_view name) {
    // Examples: "ABC DEF" gives "ABC", and "ABC" gives "" because it has no blank.
    const std::size_t blank = name.find(' ');
    if (blank == std::string_view::npos) return {};
    return trim(name.substr(0, blank));
}

std::vector<std::string_view> splitLines(std::string_view bytes) {
    // CRs before line feeds are dropped, and a final line feed adds no empty line. Examples:
    // "a\r\nb" gives {"a","b"}, "a\n" gives {"a"}, and "" gives no lines.
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        std::string_view line = bytes.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        bytes.remove_prefix(nl + 1);
    }
    return lines;
}

// A name from the server as a log line shows it: control bytes written as \xNN.
std::string printableName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Examples: byte 0x0A becomes "\x0A" (high nibble through >> 4, low nibble through &
        // 0x0F), while bytes from 0x80 up are copied as they are.
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

Viewer::Viewer(const core::FeatureContext& context, session::SessionState& session)
    : Viewer(context, session, Config{}) {}

// jobs_ is given cache_, so cache_ must be declared before jobs_ in the class for it to be
// constructed first. The hooks capture this and compare job.opening with opening_ to drop jobs of
// earlier openings.
Viewer::Viewer(const core::FeatureContext& context, session::SessionState& session, Config config)
    : sender_(context.sender), settings_(context.settings), host_(context.host), session_(session),
      config_(config), cache_(context.folders.tempFolder),
      jobs_(cache_,
            ArchiveJobs::Hooks{[this] { wait().closeWait(); },
                               [this](const ArchiveJobs::Job& job) { return job.opening == opening_; },
                               [this](const ArchiveJobs::Job&) { startReading(); },
                               [this](const ArchiveJobs::Job&, CachedReport& report) { takeReport(report); },
                               [this] { return current_.makePdf; },
                               [this](const ArchiveJobs::Job& job) {
                                   const auto file =
                                       cache_.path(ReportCache::textName(TransferKind::Report, job.orderNr));
                                   // The 48th character of the header record goes with the PDF
                                   // request, or a blank when the header is shorter.
                                   const char c = job.header.size() >= 48 ? job.header[47] : ' ';
                                   publish(PdfRequested{file, c});
                               },
                               [this](const ArchiveJobs::Job& job) {
                                   const auto file =
                                       cache_.path(ReportCache::textName(TransferKind::Convert, job.orderNr));
                                   publish(ConvertedFileArrived{reportRef(), file, job.header});
                               },
                               [this](const std::string& line) { log(line); }},
            config.workInBackground),
      view_(&nullView()), wait_(&nullWait()) {
    // When the session clears its reports, the viewer empties and drops every answer still on its
    // way.
    session_.subscribe([this](session::SessionEvent e) {
        if (e == session::SessionEvent::ReportsCleared) clearReports();
    });
}

Viewer::~Viewer() = default;

void Viewer::setView(ViewerView* view) {
    // The new view gets the current controls at once.
    view_ = view ? view : &nullView();
    pushControls();
}

void Viewer::setWaitView(session::WaitView* wait) {
    wait_ = wait ? wait : &nullWait();
}

void Viewer::subscribe(std::function<void(const ViewerEvent&)> listener) {
    listeners_.push_back(std::move(listener));
}

void Viewer::publish(const ViewerEvent& event) {
    // By index: a listener that subscribes another one meanwhile moves the list.
    for (std::size_t i = 0, n = listeners_.size(); i < n; ++i)
        listeners_[i](event);
}

ReportRef Viewer::reportRef() const {
    return ReportRef{current_.orderNr10, current_.taskName, current_.request.reportName,
                     current_.openExternally};
}

void Viewer::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "GETREPORT", [this](std::string_view data) {
        // Any page answer closes the wait overlay first.
        wait().closeWait();
        viewReport(data);
    });
    registry.answer("RIRORIDI", "REPORTTS", [this](std::string_view data) { checkReportTimestamp(data); });
    registry.answer("RIRORIDI", "GETPAGE", [this](std::string_view data) { viewPage(data); });
    // Transfer chunks get the whole frame; saveReportFile takes the command text from it itself.
    registry.answer(
        "RIRORIDI", "REPORTFILE",
        [this](std::string_view frame) { saveReportFile(frame, TransferKind::Report); },
        core::Registry::Payload::WholeFrame);
    registry.answer(
        "RIRORIDI", "REPCONFILE",
        [this](std::string_view frame) { saveReportFile(frame, TransferKind::Convert); },
        core::Registry::Payload::WholeFrame);
    // ArchiveJobs drives its polling and settling through these two timers, so setTimers must
    // follow their registration.
    Timer& poll = registry.timer("viewerFilePoll", ArchiveJobs::kPollMs, [this] { jobs_.pollTimer(); });
    Timer& step = registry.timer("viewerFileStep", ArchiveJobs::kSettleMs, [this] { jobs_.stepTimer(); });
    jobs_.setTimers(poll, step);
}

void Viewer::onStart() {
    // The list font keeps the size the user chose last.
    const std::int64_t size = toIntOr(settings_.readSetting(kFontSizeKey, SettingsStore::kRunningCount), 0);
    controls_.listFontSize =
        size >= kMinFontSize && size <= kMaxFontSize ? static_cast<int>(size) : kDefaultFontSize;
    pushControls();
}

void Viewer::onDisconnected() {
    // After a disconnect no file transfer can answer an earlier request, so the request records
    // are dropped.
    reportAsked_.clear();
    convertAsked_.clear();
}

void Viewer::log(const std::string& line) {
    host_.exceptLog(line);
}

void Viewer::pushControls() {
    view().setControls(controls_);
}

void Viewer::showWait() {
    const std::int64_t listed = current_.listedPageCount;
    // Waits 1000 for up to 999 listed pages, otherwise 2 per listed page, capped at INT_MAX.
    // Example: 5000 pages gives 10000.
    const std::int64_t ms = listed > 999 ? std::min<std::int64_t>(listed * 2, INT_MAX) : 1000;
    wait().showWait(static_cast<int>(ms));
}

// ---------------------------------------------------------------------------------------------
// Opening a report

void Viewer::openReport(const session::ReportRequest& request) {
    // Checked before opening_ changes, so an invalid row leaves the current opening and its
    // pending answers as they are.
    if (!number10(request.reportNr) || !number10(request.orderNr)) {
        log("report row " + std::to_string(request.row) + " of " + request.page +
            " has no valid report or order number: not opened");
        return;
    }
    // A report opened now takes the place of whatever earlier openings are still on their way: a
    // late time-stamp answer, pages being fetched, a file still coming.
    ++opening_;
    timestampPending_.reset();
    endFetch(false);
    readOnline_ = false;
    pdfOfPages_ = false;
    // These modes do not show the report in the list, so the earlier content is cleared and
    // listeners get ViewerCleared.
    if (request.mode == session::OpenMode::Pdf || request.mode == session::OpenMode::Spreadsheet)
        resetForIconMode();
    getReport(request, true);
    // Shown without leading zeros; requestPage pads the number back to 10 digits.
    controls_.orderNr = withoutLeadingZeros(current_.orderNr10);
    pushControls();
}

void Viewer::resetForIconMode() {
    store_.clear();
    page_.clear();
    lastPageLoaded_ = 0;
    controls_.pageTabVisible = false;
    controls_.pageCount = "0";
    controls_.pageMaxShow = "0";
    view().listChanged(true);
    view().pageChanged();
    pushControls();
    publish(ViewerCleared{});
}

void Viewer::getReport(const session::ReportRequest& request, bool checkTimestamp) {
    const auto reportNr = number10(request.reportNr);
    const auto orderNr = number10(request.orderNr);
    // Checked again because checkReportTimestamp calls getReport directly with the stored request.
    if (!reportNr || !orderNr) {
        log("report row " + std::to_string(request.row) + " of " + request.page +
            " has no valid report or order number: not opened");
        return;
    }
    // The batch counters and print marks belong to the report being left.
    pagesSinceRequest_ = 0;
    batchesRequested_ = 0;
    pagePrintMarks_.clear();

    Current c;
    c.request = request;
    c.reportPage = request.page;
    c.viewCode = request.viewCode;
    c.reportNr10 = *reportNr;
    c.orderNr10 = *orderNr;
    c.reportRow = request.row;
    c.reportShortName = shortName(request.reportName);
    c.taskName = request.taskName;
    c.listedPageCount = std::max<std::int64_t>(0, request.listedPageCount);
    c.iconClicked = request.iconClicked;
    c.openExternally = request.mode == session::OpenMode::Spreadsheet;
    c.makePdf = request.mode == session::OpenMode::Pdf;
    c.orientation = trim(request.orientation).empty() ? "L" : trim(request.orientation);
    current_ = c;
    // selections_ keeps, for each list page, the numbers picked there; requestMorePages takes them
    // from it.
    selections_[c.reportPage] = Selection{c.reportNr10, c.orderNr10, c.reportRow};
    publish(ReportOpening{reportRef()});

    // The annotations are asked for only when the report was not opened by its icon.
    if (!c.iconClicked) sender_.sendTcpData(annotationRequest(session_.usedCompany(), c.orderNr10));

    const bool cachedText = cache_.hasText(c.orderNr10);
    // With a cached text or CSV, nothing else happens yet. timestampPending_ holds c so that
    // checkReportTimestamp can match the answer and call getReport again with false.
    if (checkTimestamp && (cachedText || cache_.hasCsv(c.orderNr10))) {
        // The answer decides whether the cached copy is still current and opens the report again.
        sender_.sendTcpData(timestampRequest(c.orderNr10, c.viewCode, c.reportRow));
        timestampPending_ = c;
        pushControls();
        return;
    }

    // In spreadsheet mode no wait overlay is shown and no pages are asked for; only the converted
    // report is handled below.
    if (!c.openExternally) {
        showWait();
        // Both the text and its prefix file are needed; the prefix supplies the header record.
        if (cachedText && cache_.hasPrefix(c.orderNr10)) {
            const std::string header = cache_.readPrefix(TransferKind::Report, c.orderNr10);
            if (c.makePdf) {
                // A cached report becomes a PDF file without asking the server for pages.
                const auto file = cache_.path(ReportCache::textName(TransferKind::Report, c.orderNr10));
                publish(PdfRequested{file, header.size() >= 48 ? header[47] : ' '});
            } else {
                openCached(header);
            }
        } else {
            // The first batch is the listed page count when it is below pagesPerRequest, otherwise
            // pagesPerRequest.
            const std::int64_t count =
                c.listedPageCount < pagesPerRequest ? c.listedPageCount : pagesPerRequest;
            sendReportRequest(1, count);
            // followUp and fetchNextBatch wait until lastPageLoaded_ reaches this before asking
            // again.
            pagesRequested_ = static_cast<int>(count);
        }
    }
    // A PDF opening never asks for the converted report.
    if (!c.makePdf && request.converted) openConverted();
    pushControls();
}

void Viewer::sendReportRequest(std::int64_t firstPage, std::int64_t count) {
    // The server may answer the opening request with the report as a file.
    if (firstPage == 1) remember(reportAsked_);
    sender_.sendTcpData(reportPagesRequest(session_.loggedInUser(), session_.usedCompany(),
                                           current_.reportNr10, current_.orderNr10, firstPage, count));
}

void Viewer::openCached(const std::string& header) {
    ArchiveJobs::Job job;
    // job.opening lets the hooks drop the result when another report was opened in the meantime.
    job.type = ArchiveJobs::Job::Type::Cached;
    job.kind = TransferKind::Report;
    job.orderNr = current_.orderNr10;
    job.header = header;
    job.opening = opening_;
    jobs_.add(std::move(job));
}

void Viewer::openConverted() {
    const std::string& orderNr = current_.orderNr10;
    std::string csv;
    // The cached CSV counts only when it can be read and has at least one line. Otherwise the
    // request is remembered so that a converted file answering it is accepted.
    const bool haveCsv = cache_.hasCsv(orderNr) &&
                         cache_.files().readFile(ReportCache::csvName(orderNr), csv) &&
                         !splitLines(csv).empty();
    if (!haveCsv) {
        remember(convertAsked_);
        sender_.sendTcpData(
            convertedRequest(session_.loggedInUser(), session_.usedCompany(), current_.reportNr10, orderNr));
        return;
    }
    publish(CachedCsvReady{reportRef(), cache_.path(ReportCache::csvName(orderNr))});
}

void Viewer::checkReportTimestamp(std::string_view data) {
    const TimestampAnswer a = parseTimestampAnswer(data);
    // The answer names the order, list and row it is for: only the opening still waiting for it
    // goes on (a late answer for a report the user has left is not shown over the newer one).
    if (!timestampPending_ || a.viewCode != timestampPending_->viewCode ||
        a.row != timestampPending_->reportRow || number10(a.orderNr) != timestampPending_->orderNr10) {
        log("time stamp answer for order " + printableName(a.orderNr) + " (" + printableName(a.viewCode) +
            ", row " + std::to_string(a.row) + ") matches no report being opened: ignored");
        return;
    }
    // The pending opening is copied before reset. It is also cleared so that a repeated answer
    // finds nothing to match.
    const Current c = *timestampPending_;
    timestampPending_.reset();
    // Turns a file's UTC modification time into the local-time seconds that the answer's times are
    // compared with.
    auto localSeconds = [](std::int64_t utc) {
        return localUnixSeconds(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(utc)));
    };
    const std::string text = ReportCache::textName(TransferKind::Report, c.orderNr10);
    // A cached text older than the server's report time is removed, so getReport asks the server
    // for the report; a file with no time stays.
    if (const auto t = cache_.files().modifiedUtc(text); t && localSeconds(*t) < a.reportTime)
        cache_.files().remove(text);
    const std::string csv = ReportCache::csvName(c.orderNr10);
    // The CSV is checked only when the answer says a converted version exists.
    if (a.converted) {
        if (const auto t = cache_.files().modifiedUtc(csv); t && localSeconds(*t) < a.convertedTime)
            cache_.files().remove(csv);
    }
    // false, so the same opening sends no second time-stamp request.
    getReport(c.request, false);
}

// ---------------------------------------------------------------------------------------------
// Online reading

void Viewer::viewReport(std::string_view data) {
    const PageChunk chunk = parsePageChunk(data);
    bool added = false;
    // A header for a page below 1 drops the whole answer, lines included.
    if (chunk.headerRead && chunk.pageNumber < 1) {
        log("page answer of report " + current_.orderNr10 + " for page " + std::to_string(chunk.pageNumber) +
            " dropped");
        return;
    }
    if (chunk.headerRead) {
        publish(FavouriteKnown{chunk.favourite});
        const int page = static_cast<int>(std::min<std::int64_t>(chunk.pageNumber, INT_MAX));
        // Page 1 starts a new online read: the list, page view, header and markup state of the
        // previous report are discarded.
        if (page == 1) {
            store_.clear();
            page_.clear();
            header_.clear();
            markedUp_ = false;
            firstLineChecked_ = false;
            controls_.listVisible = true;
            if (current_.makePdf) {
                // The PDF icon of a report the cache does not hold: its pages are fetched for the PDF
                // file; the viewer does not open.
                pdfOfPages_ = true;
            } else {
                controls_.listTabVisible = true;
                view().activateListTab();
            }
            readOnline_ = true;
            lineCount_ = 0;
            lastPageLoaded_ = 0;
            controls_.morePagesEnabled = false;
            // The page view starts again with the report's first page.
            setActPage(1);
            view().pageChanged();
        }
        totalPages_ = static_cast<int>(std::min<std::int64_t>(chunk.totalPages, INT_MAX));
        controls_.pageCount = std::to_string(totalPages_);
        lastPageLoaded_ = page;
        controls_.pageMaxShow = std::to_string(page);
        // setPageStart refuses pages beyond the page table. pageTableFullLogged_ keeps this to one
        // log line.
        if (!store_.setPageStart(page, store_.rowCount()) && !pageTableFullLogged_) {
            pageTableFullLogged_ = true;
            log("page " + std::to_string(page) + " is beyond the page table (" +
                std::to_string(LineStore::kMaxPages) + " pages): its lines stay on the page before");
        }
        // Keeps the shown page, or 1 when nothing is shown. It also refreshes the buttons, since
        // totalPages_ may have changed.
        setActPage(page_.source() == PageContent::Source::None ? 1 : std::max(1, page_.page()));
    }
    // rowsBefore lets the check below see whether the shown page ended just where the new lines
    // begin.
    const std::size_t rowsBefore = store_.rowCount();
    appendPageLines(chunk, added);
    // The chunk's lines are already appended, but no further batch is asked for.
    if (!chunk.error.empty()) {
        log("page answer of report " + current_.orderNr10 + " dropped from there: " + chunk.error);
        view().listChanged(false);
        pushControls();
        return;
    }
    // The first lines of a report with no page shown bring up page 1, except while pages are only
    // fetched for a PDF file.
    if (added && page_.source() == PageContent::Source::None && !pdfOfPages_) {
        showPage(1);
    } else if (added && page_.source() == PageContent::Source::Report &&
               page_.reportRows().end == rowsBefore) {
        // The page view shows the page that is still growing: it shows the new lines too.
        page_.showReportRows(store_, page_.page(), store_.pageRows(page_.page()));
        view().pageChanged();
    }
    // Counts page answers since the last request; followUp compares it with pagesPerRequest.
    ++pagesSinceRequest_;
    followUp();
    view().listChanged(false);
    pushControls();
    if (fetch_.active) {
        // The fetch ends with done(true) once the target page has arrived.
        if (fetch_.progress) fetch_.progress(lastPageLoaded_);
        if (lastPageLoaded_ >= fetch_.target) endFetch(true);
    } else if (pdfOfPages_ && chunk.headerRead && lastPageLoaded_ == 1) {
        const std::uint64_t opening = opening_;
        fetchPagesUpTo(totalPages_, {}, [this, opening](bool complete) {
            if (complete && opening == opening_) makePdfOfLoadedPages();
        });
    }
}

// Read online as from the cache: a report whose first non-empty line holds "<html>" is marked up,
// and that line is no report line.
bool Viewer::isMarkupLine(const ReportLine& line) {
    // A line without carriage control or text is not checked, so the check waits for the first
    // non-empty line, as ReportIndexer does.
    if (line.carriageControl == 0 && line.text.empty()) return false;
    std::string whole;
    // The carriage control goes in front of the text, as in a plain line of the file, so a tag
    // starting at either is found.
    if (line.carriageControl != 0) whole.push_back(line.carriageControl);
    whole.append(line.text);
    return ReportIndexer::containsHtmlTag(whole);
}

void Viewer::appendPageLines(const PageChunk& chunk, bool& added) {
    for (const ReportLine& line : chunk.lines) {
        // Only the first non-empty line is checked, and only when it would be the report's first
        // row.
        if (!firstLineChecked_ && (line.carriageControl != 0 || !line.text.empty())) {
            firstLineChecked_ = true;
            if (store_.rowCount() == 0 && isMarkupLine(line)) {
                markedUp_ = true;
                continue;
            }
        }
        // A page starts with a page-break row, except at the very top of the report.
        if (line.carriageControl == '1' && store_.rowCount() > 0) store_.appendPageBreak();
        store_.appendText(line.text);
        // lineCount_ counts text lines; page-break rows are not counted.
        ++lineCount_;
        added = true;
    }
}

// The next batch of pages, asked for by itself up to autoBatchLimit batches; beyond that the user
// asks with "more pages". Pages of the last batch still on their way are waited for: the next
// answer checks again.
void Viewer::followUp() {
    const bool morePagesExist = lastPageLoaded_ < totalPages_;
    // A running fetch goes on batch after batch and ignores autoBatchLimit.
    if (fetch_.active && lastPageLoaded_ < fetch_.target) {
        // Pages for printing or a PDF file: batch after batch, beyond the automatic limit.
        fetchNextBatch();
        controls_.morePagesEnabled = false;
        return;
    }
    // Asks on its own only while pages remain, fewer than autoBatchLimit - 1 batches were sent,
    // and a full batch of answers came in. Example: with autoBatchLimit 3, batchesRequested_ goes
    // 0 to 1 to 2, then stops.
    if (morePagesExist && batchesRequested_ + 1 < autoBatchLimit && pagesSinceRequest_ >= pagesPerRequest) {
        // Waits until every page asked for so far (or every page of the report) has arrived.
        if (lastPageLoaded_ < std::min(totalPages_, pagesRequested_)) return;
        ++batchesRequested_;
        pagesSinceRequest_ = 0;
        sendReportRequest(lastPageLoaded_ + 1, pagesPerRequest);
        pagesRequested_ += pagesPerRequest;
        controls_.morePagesEnabled = false;
        return;
    }
    // The button is enabled only when automatic fetching stops with pages left.
    controls_.morePagesEnabled = morePagesExist;
}

void Viewer::fetchNextBatch() {
    if (lastPageLoaded_ < std::min(totalPages_, pagesRequested_)) return; // a batch is still on its way
    // Asks for at most pagesPerRequest pages, fewer at the end. Example: 23 pages with 20 loaded
    // gives 3.
    const int count = std::min(pagesPerRequest, totalPages_ - lastPageLoaded_);
    if (count <= 0) return;
    pagesSinceRequest_ = 0;
    sendReportRequest(lastPageLoaded_ + 1, count);
    // Set as an absolute page number here, while followUp adds to it.
    pagesRequested_ = lastPageLoaded_ + count;
}

bool Viewer::fetchPagesUpTo(int page, std::function<void(int)> progress, std::function<void(bool)> done) {
    // Works only for a report read online and a page from 1 to totalPages_; false means nothing
    // started and done is not called.
    if (!readOnline_ || page < 1 || page > totalPages_) return false;
    // A fetch still running ends first with done(false).
    endFetch(false);
    // A page already loaded calls done(true) at once, before returning.
    if (page <= lastPageLoaded_) {
        if (done) done(true);
        return true;
    }
    fetch_.active = true;
    fetch_.target = page;
    fetch_.progress = std::move(progress);
    fetch_.done = std::move(done);
    fetchNextBatch();
    controls_.morePagesEnabled = false;
    pushControls();
    return true;
}

void Viewer::cancelFetch() {
    if (!fetch_.active) return;
    // Unlike endFetch, the done callback is dropped without being called.
    fetch_ = Fetch{};
    controls_.morePagesEnabled = lastPageLoaded_ < totalPages_;
    pushControls();
}

void Viewer::endFetch(bool complete) {
    if (!fetch_.active) return;
    // done is moved out and fetch_ reset before the call, so done may start a new fetch.
    auto done = std::move(fetch_.done);
    fetch_ = Fetch{};
    if (done) done(complete);
}

// The pages of a report read online as a report text file for the PDF writer, which reads the same
// files as the cache holds: every line a delimited record (carriage control, then the text), so that
// no character of the text is taken for a delimiter.
void Viewer::makePdfOfLoadedPages() {
    // Cleared first so that viewReport does not start the same PDF again.
    pdfOfPages_ = false;
    // 15 blanks, "PRFX", 3 blanks and '|' put '|' at index 22, where
    // ReportIndexer::headerDelimiter reads the delimiter.
    std::string text = std::string(15, ' ') + "PRFX   |\n";
    // A marked-up report gets its "<html>" line back as the first line after the header, so that
    // the reader marks it up again.
    if (markedUp_) text += "0|0| |<html>\n";
    bool pageStarts = true;
    for (std::size_t row = 0; row < store_.rowCount(); ++row) {
        // Page-break rows are not written; they give the next line the carriage control '1'.
        if (store_.isPageBreak(row)) {
            pageStarts = true;
            continue;
        }
        std::string line(store_.text(row));
        // A line feed or CR inside the text would split the record.
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        // Each record puts three delimiters before the text. Example: the first row "Total"
        // becomes "0|0|1|Total", and any '|' after the third delimiter stays text.
        text += "0|0|";
        text += pageStarts ? '1' : ' ';
        text += '|';
        text += line;
        text += '\n';
        pageStarts = false;
    }
    // Example: order 0000000042 gives "pdf0000000042-pages.txt" in the temp folder.
    const std::string name = "pdf" + current_.orderNr10 + "-pages.txt";
    if (const auto r = cache_.files().writeFile(name, text); !r) {
        log("report " + current_.orderNr10 + ": no PDF file, its pages cannot be written to " + name + ": " +
            r.reason);
        return;
    }
    // 'P' only when the orientation is exactly "P"; every other value gives 'L'.
    publish(PdfRequested{cache_.path(name), current_.orientation == "P" ? 'P' : 'L'});
}

void Viewer::requestMorePages() {
    const auto it = selections_.find(current_.reportPage);
    // The report and order numbers are taken again from the selection kept for the current list
    // page.
    if (it != selections_.end()) {
        current_.reportNr10 = it->second.reportNr10;
        current_.orderNr10 = it->second.orderNr10;
    }
    // A request by the user resets the automatic batch count, so followUp may again ask for
    // batches up to the limit.
    pagesSinceRequest_ = 0;
    batchesRequested_ = 0;
    const int remaining = totalPages_ - lastPageLoaded_;
    if (remaining <= 0) return;
    const int count = remaining < pagesPerRequest ? remaining : pagesPerRequest;
    sendReportRequest(lastPageLoaded_ + 1, count);
    pagesRequested_ = lastPageLoaded_ + count;
    controls_.morePagesEnabled = false;
    pushControls();
}

// ---------------------------------------------------------------------------------------------
// File transfers and reading from the cache

void Viewer::saveReportFile(std::string_view frame, TransferKind kind) {
    const std::string_view text = net::commandText(frame);
    // The first 20 characters of the command text, command and subcommand, are skipped; a shorter
    // text is parsed as empty.
    const FileChunk chunk = parseFileChunk(text.size() > 20 ? text.substr(20) : std::string_view());
    Transfer& t = transfer(kind);
    const char* what = kind == TransferKind::Report ? "report file" : "converted report file";
    switch (chunk.flag) {
    case 'S': {
        // A start chunk discards any transfer of the same kind that is still running.
        t = Transfer{};
        if (!chunk.error.empty()) {
            log(std::string(what) + " transfer refused: " + chunk.error);
            return;
        }
        // checkName returns a reason when the name is refused.
        if (const auto why = FolderFiles::checkName(chunk.fileName)) {
            log(std::string(what) + " transfer refused: the file name \"" + printableName(chunk.fileName) +
                "\" would leave the temp folder (" + *why + "); nothing is written");
            return;
        }
        const std::string orderNr = orderNrOfFileName(chunk.fileName);
        // answered uses up the matching request record, so each request lets one file through.
        const auto asked = answered(kind, orderNr);
        if (!asked) {
            log(std::string(what) + " transfer refused: \"" + printableName(chunk.fileName) +
                "\" answers no request of this session; nothing is written");
            return;
        }
        t.active = true;
        t.kind = kind;
        t.fileName = chunk.fileName;
        t.orderNr = orderNr;
        t.header = chunk.header;
        // The transfer keeps the opening of the request, not the current one, so its result can be
        // dropped if another report was opened.
        t.opening = asked->opening;
        return;
    }
    case 'N':
        if (!t.active) return; // the start was refused or the transfer abandoned (logged then)
        // Past kMaxTransferBlocks the whole transfer is dropped, and its later chunks are ignored
        // through the check above.
        if (t.blocks.size() >= static_cast<std::size_t>(kMaxTransferBlocks)) {
            log(std::string(what) + " " + t.fileName + " abandoned: more than " +
                std::to_string(kMaxTransferBlocks) + " blocks");
            t = Transfer{};
            return;
        }
        t.blocks.emplace_back(chunk.block);
        // While the wait overlay is showing, its frame interval is set to kTransferFrameInterval.
        if (wait().waitShowing()) wait().setFrameInterval(kTransferFrameInterval);
        return;
    case 'E': {
        if (!t.active) return;
        ArchiveJobs::Job job;
        job.type = ArchiveJobs::Job::Type::Transfer;
        job.kind = kind;
        job.gzName = t.fileName;
        // The blocks move into the job. The reset makes later chunks of this name wait for a new
        // start chunk.
        job.blocks = std::move(t.blocks);
        job.orderNr = t.orderNr;
        job.header = t.header;
        job.opening = t.opening;
        t = Transfer{};
        jobs_.add(std::move(job));
        return;
    }
    default:
        // The flag is logged through printableName, so a control byte shows as \xNN.
        log(std::string(what) + " chunk with the unknown flag \"" +
            printableName(std::string(1, chunk.flag)) + "\" ignored");
    }
}

void Viewer::remember(std::deque<Asked>& asked) {
    // The queue keeps at most kMaxAsked records, dropping the oldest first.
    asked.push_back(Asked{current_.orderNr10, opening_});
    while (asked.size() > kMaxAsked)
        asked.pop_front();
}

std::optional<Viewer::Asked> Viewer::answered(TransferKind kind, const std::string& orderNr) {
    auto& asked = kind == TransferKind::Report ? reportAsked_ : convertAsked_;
    // The oldest request for the order number answers first.
    auto it =
        std::find_if(asked.begin(), asked.end(), [&](const Asked& a) { return a.orderNr10 == orderNr; });
    // A file named without its order number is cached under zeros: it can answer the report being
    // opened only.
    if (it == asked.end() && orderNr == "0000000000")
        it = std::find_if(asked.begin(), asked.end(), [&](const Asked& a) { return a.opening == opening_; });
    if (it == asked.end()) return std::nullopt;
    const Asked a = *it;
    // Erased, so that one request answers at most one file.
    asked.erase(it);
    return a;
}

bool Viewer::convertedAnswerStarts() {
    // The online answer names no report: answers come in the order of the requests.
    if (convertAsked_.empty()) {
        log("converted answer that answers no request of this session: not shown");
        return false;
    }
    const Asked a = convertAsked_.front();
    convertAsked_.pop_front();
    // The front record is used up even when it is stale, so the next answer pairs with the next
    // request.
    if (a.opening != opening_) {
        log("converted answer for order " + a.orderNr10 + " came after another report was opened: not shown");
        return false;
    }
    return true;
}

// The first steps of reading a report from the cache: the viewer empties and waits for it.
void Viewer::startReading() {
    // With readOnline_ false, fetchPagesUpTo refuses until pages are read online again.
    readOnline_ = false;
    store_.clear();
    page_.clear();
    header_.clear();
    markedUp_ = false;
    lineCount_ = 0;
    lastPageLoaded_ = 0;
    totalPages_ = 0;
    setActPage(1);
    controls_.listTabVisible = true;
    controls_.pageTabVisible = true;
    controls_.morePagesEnabled = false;
    controls_.listVisible = false; // hidden while it is read
    view().activateListTab();
    view().listChanged(true);
    view().pageChanged();
    pushControls();
}

void Viewer::takeReport(CachedReport& report) {
    // The store is moved in, so report.store must not be used afterwards.
    store_ = std::move(report.store);
    header_ = report.header;
    markedUp_ = report.markedUp;
    lastPageLoaded_ = store_.lastPage();
    // The page count is characters 40 to 47 of the header, read only when the header has at least
    // 47 characters. Example: "     123" gives 123.
    const std::string_view count =
        header_.size() >= 47 ? std::string_view(header_).substr(39, 8) : std::string_view();
    // An all-blank or non-digit field falls back to the pages counted while reading.
    if (!count.empty() && isDigits(trimView(count)) && !trimView(count).empty()) {
        totalPages_ = static_cast<int>(std::min<std::int64_t>(toIntOr(trimView(count), 0), INT_MAX));
    } else {
        log("report " + current_.orderNr10 + ": the header record gives no page count; " +
            std::to_string(lastPageLoaded_) + " pages found");
        totalPages_ = lastPageLoaded_;
    }
    if (report.rowTableFull)
        log("report " + current_.orderNr10 + " has more than " + std::to_string(ReportIndexer::kMaxRows) +
            " rows: the lines beyond are not shown");
    if (report.pageTableFull)
        log("report " + current_.orderNr10 + " has more than " + std::to_string(LineStore::kMaxPages) +
            " pages: the lines beyond stay on the last page of the page table");
    controls_.pageCount = std::to_string(totalPages_);
    controls_.pageMaxShow = std::to_string(lastPageLoaded_);
    // Marks are indexed by page number from 1; index 0 is unused, so the size is totalPages_ + 1.
    pagePrintMarks_.assign(static_cast<std::size_t>(totalPages_) + 1, 0);
    currentPage_ = 1;
    controls_.markedPrint = false;
    showPageFromViewer(1);
    controls_.listVisible = true;
    view().listChanged(true);
    pushControls();
}

// ---------------------------------------------------------------------------------------------
// The page view

void Viewer::setActPage(int page) {
    controls_.actPage = std::to_string(page);
    // Page 1 disables first and previous, and page totalPages_ disables next and last.
    controls_.firstPrevEnabled = page > 1;
    controls_.nextLastEnabled = page < totalPages_;
}

void Viewer::viewPage(std::string_view data) {
    const ServerPage answer = parseServerPage(data);
    if (!answer.error.empty()) {
        log("page answer of report " + current_.orderNr10 + " dropped: " + answer.error);
        return;
    }
    LineStore rows;
    for (std::size_t i = 0; i < answer.lines.size(); ++i) {
        const ReportLine& line = answer.lines[i];
        // The first line of a marked-up report's first page is its "<html>" line: not shown.
        if (markedUp_ && answer.pageNumber == 1 && i == 0 && isMarkupLine(line)) continue;
        // When markupReader_ is set, it removes the tags of a marked-up report's lines.
        if (markedUp_ && markupReader_ != nullptr)
            rows.appendText(markupReader_->withoutTags(line.text));
        else
            rows.appendText(line.text);
    }
    const int page = static_cast<int>(std::min<std::int64_t>(answer.pageNumber, INT_MAX));
    // A server page fills only the page view; store_ and lastPageLoaded_ stay unchanged.
    page_.showServerPage(page, std::move(rows));
    controls_.pageTabVisible = true;
    view().activatePageTab();
    setActPage(page);
    pageArrived_ = true;
    view().pageChanged();
    pushControls();
    publish(PageShown{page});
}

void Viewer::requestPage(int page) {
    const std::string orderNr =
        zeroPad(controls_.orderNr.empty() ? current_.orderNr10 : controls_.orderNr, 10);
    sender_.sendTcpData(pageRequest(session_.loggedInUser(), session_.usedCompany(), orderNr, page));
}

void Viewer::showPage(int page) {
    if (page < 1) return;
    // A page past the loaded ones, or one without a page start in the store, is asked from the
    // server.
    if (page > lastPageLoaded_ || !store_.pageStart(page)) {
        requestPage(page); // not in the list: the server sends it (viewPage)
    } else {
        showPageFromViewer(page);
    }
    // currentPage_ moves even while the server page is still coming, so the mark toggle acts on
    // the page asked for.
    currentPage_ = page;
    controls_.markedPrint = isPageMarked(page);
    pushControls();
}

void Viewer::showPageFromViewer(int page) {
    controls_.pageTabVisible = true;
    page_.showReportRows(store_, page, store_.pageRows(page));
    setActPage(page);
    view().pageChanged();
    pushControls();
    publish(PageShown{page});
}

void Viewer::showFirstPage() {
    showPage(1);
}

void Viewer::showPreviousPage() {
    // An unreadable shown page counts as 1.
    const auto shown = toIntOr(controls_.actPage, 1);
    if (shown > 1) showPage(static_cast<int>(shown - 1));
}

void Viewer::showNextPage() {
    const auto shown = toIntOr(controls_.actPage, 1);
    if (shown < totalPages_) showPage(static_cast<int>(shown + 1));
}

void Viewer::showLastPage() {
    showPage(totalPages_);
}

void Viewer::showTypedPage(std::string_view typed) {
    const std::string_view t = trimView(typed);
    if (t.empty() || !isDigits(t)) return;
    // More than 9 digits give INT_MAX, which stays in range for the cast. A page above totalPages_
    // is clamped and written back to the selection field, and 0 becomes 1.
    std::int64_t page = t.size() > 9 ? INT_MAX : toIntOr(t, 0);
    if (page > totalPages_) {
        page = totalPages_;
        view().setSelPage(std::to_string(page));
    }
    if (page <= 0) page = 1;
    showPage(static_cast<int>(page));
}

bool Viewer::isPageMarked(int page) const {
    // Pages outside the marks array read as unmarked.
    return page >= 1 && static_cast<std::size_t>(page) < pagePrintMarks_.size() &&
           pagePrintMarks_[static_cast<std::size_t>(page)] != 0;
}

void Viewer::toggleMarkForPrint() {
    const int page = currentPage_;
    if (page < 1) return;
    // Marks are sized by the report's pages; a page beyond (a report read online) makes room.
    if (pagePrintMarks_.size() <= static_cast<std::size_t>(page))
        pagePrintMarks_.resize(static_cast<std::size_t>(page) + 1, 0);
    auto& mark = pagePrintMarks_[static_cast<std::size_t>(page)];
    // Toggles between 0 and 1.
    mark = mark != 0 ? 0 : 1;
    controls_.markedPrint = mark != 0;
    view().pageChanged();
    pushControls();
}

bool Viewer::isPagePrintListEmpty() const {
    return std::none_of(pagePrintMarks_.begin(), pagePrintMarks_.end(),
                        [](std::uint8_t m) { return m != 0; });
}

int Viewer::countPagePrintListEntries() const {
    int count = 0;
    // Counts pages 1 to totalPages_. Example: marks {0,1,0,1} with totalPages_ 3 give 2.
    const std::size_t last =
        std::min(pagePrintMarks_.size(), static_cast<std::size_t>(std::max(totalPages_, 0)) + 1);
    for (std::size_t p = 1; p < last; ++p)
        if (pagePrintMarks_[p] != 0) ++count;
    return count;
}

void Viewer::plainRows() {
    controls_.stripeMode = false;
    pushControls();
}

void Viewer::stripedRows() {
    controls_.stripeMode = true;
    pushControls();
}

void Viewer::setColors(Color found, Color foundFrame, Color selected, Color line) {
    controls_.foundColor = found;
    controls_.foundFrameColor = foundFrame;
    controls_.selectedColor = selected;
    controls_.stripeColor = line;
    pushControls();
}

void Viewer::biggerFont() {
    // Kept within the bounds and saved, so onStart restores it next time.
    controls_.listFontSize = std::min(controls_.listFontSize + 1, kMaxFontSize);
    settings_.writeSetting(kFontSizeKey, SettingsStore::kRunningCount,
                           std::to_string(controls_.listFontSize));
    pushControls();
}

void Viewer::smallerFont() {
    controls_.listFontSize = std::max(controls_.listFontSize - 1, kMinFontSize);
    settings_.writeSetting(kFontSizeKey, SettingsStore::kRunningCount,
                           std::to_string(controls_.listFontSize));
    pushControls();
}

void Viewer::clearReports() {
    // Reports still on their way belong to the session that ends: they are not shown.
    ++opening_;
    timestampPending_.reset();
    endFetch(false);
    readOnline_ = false;
    pdfOfPages_ = false;
    // Request records of the ending session are dropped, so no file arriving later is accepted.
    reportAsked_.clear();
    convertAsked_.clear();
    store_.clear();
    page_.clear();
    header_.clear();
    markedUp_ = false;
    totalPages_ = 0;
    lastPageLoaded_ = 0;
    lineCount_ = 0;
    controls_.pageCount = "0";
    controls_.pageMaxShow = "0";
    controls_.pageTabVisible = false;
    controls_.morePagesEnabled = false;
    controls_.markedPrint = false;
    pagePrintMarks_.clear();
    view().listChanged(true);
    view().pageChanged();
    pushControls();
    publish(ViewerCleared{});
}

} // namespace rr::viewer
