// Report retrieval, the local report cache and the text viewer. A click in a report list opens a
// report here (session::ReportOpener): from the cache when a current copy is there, otherwise from
// the server, page by page (online reading, in batches) or as one compressed file that goes into
// the cache and is read from there. The loaded report lives in one line store that the list view
// shows whole and the page view a page at a time; pages not loaded are asked of the server.
//
// Everything runs on the user-interface thread; decompressing and reading large files run on a
// thread of their own (ArchiveJobs) and the waits between their steps are timers.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/SettingsStore.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "core/Host.h"
#include "net/Sender.h"
#include "session/ReportOpener.h"
#include "session/Session.h"
#include "session/WaitView.h"
#include "viewer/ArchiveJobs.h"
#include "viewer/LineStore.h"
#include "viewer/PageContent.h"
#include "viewer/ReportAnswers.h"
#include "viewer/ReportCache.h"
#include "viewer/ViewerEvents.h"
#include "viewer/ViewerView.h"

namespace rr::viewer {

class Viewer final : public core::Feature, public session::ReportOpener, public ViewerEvents {
public:
    static constexpr int pagesPerRequest = 10;
    static constexpr int autoBatchLimit = 10; // batches the viewer asks for by itself
    static constexpr int kMaxTransferBlocks = 10000;
    static constexpr int kDefaultFontSize = 12;
    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 48;
    static constexpr int kTransferFrameInterval = 750; // the wait overlay's animation during a transfer
    static constexpr std::string_view kFontSizeKey = "viewerFontSize";

    struct Config {
        // Decompressing and reading files on a thread of their own; tests run them inline.
        bool workInBackground = true;
    };

    Viewer(const core::FeatureContext& context, session::SessionState& session);
    Viewer(const core::FeatureContext& context, session::SessionState& session, Config config);
    ~Viewer() override;

    void setView(ViewerView* view);
    void setWaitView(session::WaitView* wait);
    // ViewerEvents: find, the spreadsheet page, printing and favourites follow the report here.
    void subscribe(std::function<void(const ViewerEvent&)> listener) override;
    // The reader of marked-up lines' tags; without one, lines keep their tags.
    void setMarkupReader(const MarkupReader* reader) { markupReader_ = reader; }
    const MarkupReader* markupReader() const { return markupReader_; }

    // core::Feature
    std::string_view name() const override { return "viewer"; }
    void attach(core::Registry& registry) override;
    void onStart() override;
    // Requests of a lost connection are answered no more.
    void onDisconnected() override;

    // session::ReportOpener: the list click.
    void openReport(const session::ReportRequest& request) override;

    // --- retrieval ---
    // Opens the report of a list row; with the check, a cached copy is first compared with the
    // server's time stamp.
    void getReport(const session::ReportRequest& request, bool checkTimestamp);
    // "REPORTTS  ": only the answer to the opening that asked opens the report.
    void checkReportTimestamp(std::string_view data);
    void viewReport(std::string_view data); // "GETREPORT ": one page answer
    void requestMorePages();
    // "REPORTFILE", "REPCONFILE": a transfer is taken only when it answers a request of this session.
    void saveReportFile(std::string_view frame, TransferKind kind);
    // The online converted answer ("GETREPCONV") that starts now answers the oldest converted request
    // still open; true when that request is the one of the report opened now (a late answer for an
    // earlier report is not shown under this one). The spreadsheet page asks at every first chunk.
    bool convertedAnswerStarts();

    // --- pages for printing and PDF files ---
    // A report read online holds only the pages fetched so far. fetchPagesUpTo asks the server for
    // the pages still missing up to `page`, batch after batch; progress(loaded) follows every page
    // answer and done(true) comes once they are loaded, done(false) when another report is opened or
    // the reports are cleared. False (nothing asked) when the report was not read online or has no
    // such page; done(true) at once when the pages are there already.
    bool fetchPagesUpTo(int page, std::function<void(int loaded)> progress, std::function<void(bool)> done);
    // Stops fetching (done is not called).
    void cancelFetch();
    bool fetching() const { return fetch_.active; }
    // The report was read online (page by page): its missing pages can be fetched.
    bool readOnline() const { return readOnline_; }

    // --- the page view ---
    void viewPage(std::string_view data); // "GETPAGE   "
    void showPage(int page);
    // Asks the server for the page even when it is in the list (a step to a found line).
    void requestPage(int page);
    void showPageFromViewer(int page);
    void showFirstPage();
    void showPreviousPage();
    void showNextPage();
    void showLastPage();
    // A typed page number (beyond the last page: the last).
    void showTypedPage(std::string_view typed);
    // The page shown is marked for printing, or no longer.
    void toggleMarkForPrint();
    bool isPagePrintListEmpty() const;
    int countPagePrintListEntries() const;
    bool isPageMarked(int page) const;
    // Rows on white, or odd rows in the stripe colour.
    void plainRows();
    void stripedRows();
    // The font of both views one pixel larger or smaller (kept in the settings).
    void biggerFont();
    void smallerFont();

    // The colours of the user's profile: found text and its frame, the selected line, the striped
    // lines' background. Both views and find draw with them from now on.
    void setColors(Color found, Color foundFrame, Color selected, Color line);

    // Empties the viewer (logoff, company change, passive mode, a new search).
    void clearReports();

    // --- what the views and later features read ---
    const LineStore& store() const { return store_; }
    const PageContent& page() const { return page_; }
    const ViewerControls& controls() const { return controls_; }
    int totalPages() const { return totalPages_; }
    int lastPageLoaded() const { return lastPageLoaded_; }
    int currentPage() const { return currentPage_; }
    bool pageArrived() const { return pageArrived_; }
    void clearPageArrived() { pageArrived_ = false; }
    bool markedUp() const { return markedUp_; }
    const std::string& header() const { return header_; }
    std::int64_t lineCount() const { return lineCount_; }
    int pagesRequested() const { return pagesRequested_; }
    int batchesRequested() const { return batchesRequested_; }
    const std::string& reportPage() const { return current_.reportPage; }
    const session::ReportRequest& request() const { return current_.request; }
    const std::string& orderNr10() const { return current_.orderNr10; }
    const std::string& reportNr10() const { return current_.reportNr10; }
    const std::string& taskName() const { return current_.taskName; }
    const std::string& orientation() const { return current_.orientation; }
    const std::string& reportShortName() const { return current_.reportShortName; }
    bool fileWorkBusy() const { return jobs_.busy(); }
    const ReportCache& cache() const { return cache_; }

private:
    // The report being opened, as getReport took it from the list row.
    struct Current {
        session::ReportRequest request;
        std::string reportPage; // the list's page: "tsFolderView" ...
        std::string viewCode;   // the same as "FV", "DV", "NV", "SR", "FA"
        std::string reportNr10, orderNr10;
        int reportRow = 0;
        std::string reportShortName;
        std::string taskName;
        std::string orientation;
        std::int64_t listedPageCount = 0;
        bool iconClicked = false;
        bool openExternally = false;
        bool makePdf = false;
    };
    // The numbers a browsing page keeps of its selection (its hidden labels).
    struct Selection {
        std::string reportNr10, orderNr10;
        int row = 0;
    };
    // One file transfer of each kind.
    struct Transfer {
        bool active = false;
        TransferKind kind = TransferKind::Report;
        std::string fileName;
        std::string orderNr;
        std::string header;
        std::vector<std::string> blocks;
        std::uint64_t opening = 0;
    };

    void sendReportRequest(std::int64_t firstPage, std::int64_t count);
    // A request whose answer may be a file transfer (or, for a converted version, the online answer).
    struct Asked {
        std::string orderNr10;
        std::uint64_t opening = 0;
    };
    static constexpr std::size_t kMaxAsked = 32;
    void remember(std::deque<Asked>& asked);
    std::optional<Asked> answered(TransferKind kind, const std::string& orderNr);
    void fetchNextBatch();
    void endFetch(bool complete);
    void makePdfOfLoadedPages();
    void showWait();
    void resetForIconMode();
    void openCached(const std::string& header);
    void openConverted();
    void startReading();
    void takeReport(CachedReport& report);
    void appendPageLines(const PageChunk& chunk, bool& added);
    static bool isMarkupLine(const ReportLine& line);
    void followUp();
    void setActPage(int page);
    void pushControls();
    void log(const std::string& line);
    void publish(const ViewerEvent& event);
    ReportRef reportRef() const;
    Transfer& transfer(TransferKind kind) {
        return kind == TransferKind::Report ? reportTransfer_ : convertTransfer_;
    }
    ViewerView& view() { return *view_; }
    session::WaitView& wait() { return *wait_; }

    net::CommandSender& sender_;
    SettingsStore& settings_;
    core::Host& host_;
    session::SessionState& session_;
    Config config_;
    ReportCache cache_;
    ArchiveJobs jobs_;
    ViewerView* view_;
    session::WaitView* wait_;
    std::vector<std::function<void(const ViewerEvent&)>> listeners_;
    const MarkupReader* markupReader_ = nullptr;

    Current current_;
    std::map<std::string, Selection> selections_;
    std::optional<Current> timestampPending_;
    std::uint64_t opening_ = 0;
    Transfer reportTransfer_;
    Transfer convertTransfer_;
    std::deque<Asked> reportAsked_;  // report requests (page 1): a file may answer them
    std::deque<Asked> convertAsked_; // converted requests: a file or the online answer
    struct Fetch {
        bool active = false;
        int target = 0;
        std::function<void(int)> progress;
        std::function<void(bool)> done;
    };
    Fetch fetch_;
    bool readOnline_ = false;
    bool pdfOfPages_ = false; // the PDF icon of a report read online: a PDF once all pages are here

    LineStore store_;
    PageContent page_;
    ViewerControls controls_;
    std::string header_;
    bool markedUp_ = false;
    bool firstLineChecked_ = false; // online: the first non-empty line was looked at for "<html>"
    int totalPages_ = 0;
    int lastPageLoaded_ = 0;
    std::int64_t lineCount_ = 0;
    int pagesSinceRequest_ = 0;
    int batchesRequested_ = 0;
    int pagesRequested_ = 0;
    bool pageTableFullLogged_ = false;
    int currentPage_ = 1;
    bool pageArrived_ = false;
    std::vector<std::uint8_t> pagePrintMarks_;
};

} // namespace rr::viewer
