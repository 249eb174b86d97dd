/*
 * Makes PDF files from cached report texts, one at a time, and collects the viewed report's state
 * for the print windows. A viewer PdfRequested event or a direct call becomes an order. startPdf
 * reserves the file name and runs CachedReportPdf::write on task_. finishPdfFromFile, reached from
 * the poll timer or at once when the task ran inline, joins the task, reports or opens the file
 * and starts the next queued order. writing_ keeps a second write from starting while queued_
 * holds the rest in request order; the last chosen printer is also saved to the user's profile.
 */
#include "localprint/LocalPrinting.h"

#include <fstream>

#include "common/Charset.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "localprint/CachedReportPdf.h"
#include "net/CommandText.h"
#include "session/SessionRequests.h"

namespace rr::localprint {

LocalPrinting::LocalPrinting(const core::FeatureContext& context, viewer::Viewer& viewer,
                             session::SessionState& session)
    : LocalPrinting(context, viewer, session, Config{}) {}

LocalPrinting::LocalPrinting(const core::FeatureContext& context, viewer::Viewer& viewer,
                             session::SessionState& session, Config config)
    : sender_(context.sender), host_(context.host), tempFolder_(context.folders.tempFolder), viewer_(viewer),
      session_(session), task_(config.workInBackground) {
    viewer_.subscribe([this](const viewer::ViewerEvent& e) {
        // A list row's PDF icon: every page, no stripes.
        if (const auto* pdf = std::get_if<viewer::PdfRequested>(&e))
            createPDFfromFile(pdf->textFile, pdf->orientation, false);
    });
}

LocalPrinting::~LocalPrinting() {
    // The task's lambda captures this, so it must be joined before the members go away.
    task_.join();
}

void LocalPrinting::attach(core::Registry& registry) {
    // poll_ is set only here: a background write still running when startPdf returns is picked up
    // only through this timer, so attach must come before one is started.
    poll_ = &registry.timer("pdfFromFile", kPollInterval, [this] {
        if (task_.finished()) finishPdfFromFile();
    });
}

void LocalPrinting::createPDFfromFile(const std::filesystem::path& textFile, char orientation,
                                      bool withBackground) {
    // The task name is read from the viewer now, so a queued order keeps the name of the report it
    // was asked for.
    const PdfOrder order{textFile, orientation, withBackground, viewer_.taskName()};
    if (writing_) {
        // One file at a time: this one follows when the files before it are written.
        if (queued_.size() >= kMaxQueuedPdfs) {
            log("PDF of " + textFile.filename().string() + " not made: " + std::to_string(queued_.size()) +
                " PDF files are waiting already");
            return;
        }
        queued_.push_back(order);
        log("PDF of " + textFile.filename().string() + " waits until the PDF being written is done");
        return;
    }
    startPdf(order);
}

void LocalPrinting::startPdf(const PdfOrder& order) {
    std::error_code ec;
    std::filesystem::create_directories(tempFolder_, ec);
    pending_ = CachedReportPdf::outputPath(tempFolder_, order.taskName);
    if (pending_.empty()) {
        log("PDF of " + order.textFile.filename().string() + " not made: the task name \"" +
            escapeControls(order.taskName) + "\" gives no free file name");
        // No write was started, so the wait view is closed here and the next queued order is tried
        // at once, by recursion.
        wait_->closeWait();
        if (!queued_.empty()) {
            const PdfOrder next = queued_.front();
            queued_.pop_front();
            startPdf(next);
        }
        return;
    }
    // The name is taken at once, so that a second PDF of the same task gets the next number.
    std::ofstream(pending_, std::ios::binary | std::ios::trunc);
    const std::filesystem::path textFile = order.textFile;
    CachedReportPdf::Options options;
    options.orientation = order.orientation;
    options.withBackground = order.withBackground;
    options.stripeColor = viewer_.controls().stripeColor;
    options.stripTags = tagRemover();
    taskOk_ = false;
    taskError_.clear();
    writing_ = true;
    // The lambda holds copies of the path, options and output name; taskOk_ and taskError_ are
    // written on the task's thread and read only after the join in finishPdfFromFile.
    task_.run([this, textFile, options, out = pending_] {
        try {
            CachedReportPdf::write(textFile, out, options);
            taskOk_ = true;
        } catch (const std::exception& e) {
            taskError_ = e.what();
        }
    });
    // When the task runs inline it has finished by now and the result is handled at once; queued
    // orders then chain through finishPdfFromFile and startPdf within this call.
    if (task_.finished())
        finishPdfFromFile();
    else if (poll_ != nullptr)
        poll_->start();
}

void LocalPrinting::finishPdfFromFile() {
    if (poll_ != nullptr) poll_->stop();
    // The join comes before taskOk_ and taskError_ are read, so the task's writes are seen.
    task_.join();
    writing_ = false;
    wait_->closeWait();
    if (!taskOk_) {
        log("PDF " + pending_.string() + " could not be made: " + taskError_);
    } else {
        lastFile_ = pending_;
        // Without an openFile_ callback the written file is only logged.
        if (!openFile_) {
            log("PDF " + lastFile_.string() + " written");
        } else if (!openFile_(lastFile_)) {
            const std::string text = "No program could be started to show " + lastFile_.string() +
                                     ". Please install a PDF viewer (Debian package evince).";
            log(text);
            host_.notice(text);
        }
    }
    // writing_ was cleared above, so the next queued order starts here.
    if (!writing_ && !queued_.empty()) {
        const PdfOrder next = queued_.front();
        queued_.pop_front();
        startPdf(next);
    }
}

std::function<std::string(std::string_view)> LocalPrinting::tagRemover() const {
    const viewer::MarkupReader* reader = viewer_.markupReader();
    // An empty function makes CachedReportPdf fall back to its plain removal of "<...>".
    if (reader == nullptr) return {};
    return [reader](std::string_view line) { return reader->withoutTags(line); };
}

std::string LocalPrinting::lastPrinterSave(std::string_view userId, std::string_view printerName) {
    const session::PreferenceValue value{"LASTLOCPRINTER", printerName};
    return session::valuesSaveRequest(userId, std::span(&value, 1));
}

void LocalPrinting::sendLastPrinter(std::string_view printerName) {
    // lastPrinter_ keeps the name even when the save is empty and nothing is sent.
    lastPrinter_ = std::string(printerName);
    const std::string save = lastPrinterSave(session_.loggedInUser(), printerName);
    if (save.empty()) {
        log("the printer name \"" + lastPrinter_ + "\" is too long for the profile: not saved");
        return;
    }
    sender_.sendTcpData(save, "-none-");
}

LocalPrinting::ViewedReport LocalPrinting::viewedReport() const {
    ViewedReport r;
    r.store = &viewer_.store();
    r.pageCount = viewer_.totalPages();
    r.pagesLoaded = viewer_.lastPageLoaded();
    r.name = viewer_.request().folderLabel;
    r.reportName = viewer_.request().reportName;
    r.orientation = viewer_.orientation();
    // Marked pages are collected only when the viewer's print list is not empty, by asking page by
    // page from 1 to pageCount, so they come out ascending.
    if (!viewer_.isPagePrintListEmpty())
        for (int p = 1; p <= r.pageCount; ++p)
            if (viewer_.isPageMarked(p)) r.markedPages.push_back(p);
    r.stripeMode = viewer_.controls().stripeMode;
    r.stripeColor = viewer_.controls().stripeColor;
    // For a plain report stripTags stays empty and rowText returns the stored text unchanged.
    if (viewer_.markedUp()) r.stripTags = tagRemover();
    return r;
}

std::string LocalPrinting::ViewedReport::rowText(std::size_t row) const {
    // Without a store every row is empty.
    if (store == nullptr) return {};
    const std::string_view text = store->text(row);
    return stripTags ? stripTags(text) : std::string(text);
}

} // namespace rr::localprint
