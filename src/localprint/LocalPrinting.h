// Printing started by the user: local printing of the report in the viewer, PDF files of its
// pages, and PDF files straight from a report list row (the viewer hands over the cached report
// text, see createPDFfromFile). The windows ("print local", "create PDF") live in
// src/ui/localprint and read and change the state here.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/Session.h"
#include "browse/WaitView.h"
#include "common/Timers.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "viewer/BackgroundTask.h"
#include "viewer/Viewer.h"

namespace rr::localprint {

class LocalPrinting final : public core::Feature {
public:
    static constexpr int kPollInterval = 50; // ms between two looks at a PDF file being written

    struct Config {
        // Writing PDF files from cached reports on a thread of their own; tests run it inline.
        bool workInBackground = true;
    };

    LocalPrinting(const core::FeatureContext& context, viewer::Viewer& viewer, browse::SessionState& session);
    LocalPrinting(const core::FeatureContext& context, viewer::Viewer& viewer, browse::SessionState& session,
                  Config config);
    ~LocalPrinting() override;

    std::string_view name() const override { return "localprint"; }
    void attach(core::Registry& registry) override;

    void setWaitView(browse::WaitView* wait) { wait_ = wait ? wait : &nullWait_; }
    // Opens a finished PDF file with the desktop's default program.
    void setOpenFile(std::function<void(const std::filesystem::path&)> open) { openFile_ = std::move(open); }

    // The PDF of a cached report text file, in the temporary folder, opened when written. The
    // orientation is the header record's position 48.
    void createPDFfromFile(const std::filesystem::path& textFile, char orientation, bool withBackground);
    bool pdfFromFileBusy() const { return task_.running(); }
    const std::filesystem::path& lastPdfFromFile() const { return lastFile_; }

    // The profile save of the printer chosen last: "PROFILE   SETSYS    RIRORIDI  " + the user id
    // (Windows-1252, 16 bytes) + one record "LASTLOCPRINTER  " + type "S" + the length (3) + the name.
    static std::string lastPrinterSave(std::string_view userId, std::string_view printerName);
    void sendLastPrinter(std::string_view printerName);
    // What the profile brought back for "LASTLOCPRINTER" and what the last run chose.
    const std::string& lastLocalPrinter() const { return lastPrinter_; }
    void setLastLocalPrinter(std::string name) { lastPrinter_ = std::move(name); }

    // The report in the viewer as the windows "print local" and "create PDF" read it.
    struct ViewedReport {
        const viewer::LineStore* store = nullptr;
        int pageCount = 0;
        std::string name;        // the report-name label of the report's list
        std::string orientation; // "P" portrait, anything else landscape
        std::vector<int> markedPages;
        bool stripeMode = true;
        Color stripeColor = rgb(216, 216, 216);
    };
    ViewedReport viewedReport() const;
    const viewer::Viewer& viewer() const { return viewer_; }
    void log(const std::string& line) { host_.exceptLog(line); }

private:
    void finishPdfFromFile();

    net::CommandSender& sender_;
    core::Host& host_;
    std::filesystem::path tempFolder_;
    viewer::Viewer& viewer_;
    browse::SessionState& session_;
    browse::NullWaitView nullWait_;
    browse::WaitView* wait_ = &nullWait_;
    std::function<void(const std::filesystem::path&)> openFile_;
    std::string lastPrinter_;

    viewer::BackgroundTask task_;
    Timer* poll_ = nullptr;
    std::filesystem::path pending_;
    std::filesystem::path lastFile_;
    std::string taskError_;
    bool taskOk_ = false;
};

} // namespace rr::localprint
