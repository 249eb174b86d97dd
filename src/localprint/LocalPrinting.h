// Printing started by the user: local printing of the report in the viewer, PDF files of its
// pages, and PDF files straight from a report list row (the viewer hands over the cached report
// text, see createPDFfromFile). The windows ("print local", "create PDF") live in
// src/ui/localprint and read and change the state here.
#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "session/Session.h"
#include "session/WaitView.h"
#include "viewer/BackgroundTask.h"
#include "viewer/Viewer.h"

namespace rr::localprint {

class LocalPrinting final : public core::Feature {
public:
    static constexpr int kPollInterval = 50; // ms between two looks at a PDF file being written
    static constexpr std::size_t kMaxQueuedPdfs = 32;

    struct Config {
        // Writing PDF files from cached reports on a thread of their own; tests run it inline.
        bool workInBackground = true;
    };

    LocalPrinting(const core::FeatureContext& context, viewer::Viewer& viewer,
                  session::SessionState& session);
    LocalPrinting(const core::FeatureContext& context, viewer::Viewer& viewer, session::SessionState& session,
                  Config config);
    ~LocalPrinting() override;

    std::string_view name() const override { return "localprint"; }
    void attach(core::Registry& registry) override;

    void setWaitView(session::WaitView* wait) { wait_ = wait ? wait : &nullWait_; }
    // Opens a finished PDF file with the desktop's default program; false when none could be
    // started (the user is told).
    void setOpenFile(std::function<bool(const std::filesystem::path&)> open) { openFile_ = std::move(open); }

    // The PDF of a cached report text file, in the temporary folder, opened when written. The
    // orientation is the header record's position 48. One file is written at a time: a PDF asked for
    // meanwhile waits its turn (under the task name of its own report).
    void createPDFfromFile(const std::filesystem::path& textFile, char orientation, bool withBackground);
    bool pdfFromFileBusy() const { return task_.running(); }
    std::size_t pdfsWaiting() const { return queued_.size(); }
    const std::filesystem::path& lastPdfFromFile() const { return lastFile_; }

    // The profile save of the printer chosen last: "PROFILE   SETSYS    RIRORIDI  " + the user id
    // (Windows-1252, 16 bytes) + one record "LASTLOCPRINTER  " + type "S" + the length (3) + the name;
    // empty when the name is longer than a value can be (it is logged and not sent).
    static std::string lastPrinterSave(std::string_view userId, std::string_view printerName);
    void sendLastPrinter(std::string_view printerName);
    // What the profile brought back for "LASTLOCPRINTER" and what the last run chose.
    const std::string& lastLocalPrinter() const { return lastPrinter_; }
    void setLastLocalPrinter(std::string name) { lastPrinter_ = std::move(name); }

    // The report in the viewer as the windows "print local" and "create PDF" read it.
    struct ViewedReport {
        const viewer::LineStore* store = nullptr;
        int pageCount = 0;
        // Pages 1 .. pagesLoaded have their rows in the store (all of them unless the viewer says
        // fewer: a report read online holds the pages fetched so far).
        int pagesLoaded = std::numeric_limits<int>::max();
        std::string name;        // the report-name label of the report's list
        std::string reportName;  // the report's own name in its list (names the PDF file)
        std::string orientation; // "P" portrait, anything else landscape
        std::vector<int> markedPages;
        bool stripeMode = true;
        Color stripeColor = rgb(216, 216, 216);
        // The tags of a marked-up report's lines are removed from what is printed and written.
        std::function<std::string(std::string_view)> stripTags;
        // The row's text as printed (server character set).
        std::string rowText(std::size_t row) const;
    };
    ViewedReport viewedReport() const;
    // The pages of the viewed report up to `page` from the server (a report read online), for a run
    // over pages not loaded yet; see viewer::Viewer::fetchPagesUpTo.
    bool fetchPagesUpTo(int page, std::function<void(int)> progress, std::function<void(bool)> done) {
        return viewer_.fetchPagesUpTo(page, std::move(progress), std::move(done));
    }
    void cancelFetch() { viewer_.cancelFetch(); }
    const viewer::Viewer& viewer() const { return viewer_; }
    void log(const std::string& line) { host_.exceptLog(line); }

private:
    struct PdfOrder {
        std::filesystem::path textFile;
        char orientation = ' ';
        bool withBackground = false;
        std::string taskName;
    };
    void startPdf(const PdfOrder& order);
    // Removes the tags of a marked-up line; empty when the client reads no tags.
    std::function<std::string(std::string_view)> tagRemover() const;
    void finishPdfFromFile();

    net::CommandSender& sender_;
    core::Host& host_;
    std::filesystem::path tempFolder_;
    viewer::Viewer& viewer_;
    session::SessionState& session_;
    session::NullWaitView nullWait_;
    session::WaitView* wait_ = &nullWait_;
    std::function<bool(const std::filesystem::path&)> openFile_;
    std::string lastPrinter_;

    viewer::BackgroundTask task_;
    Timer* poll_ = nullptr;
    std::filesystem::path pending_;
    std::filesystem::path lastFile_;
    std::string taskError_;
    bool taskOk_ = false;
    bool writing_ = false;
    std::deque<PdfOrder> queued_;
};

} // namespace rr::localprint
