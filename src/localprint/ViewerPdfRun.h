// One run of the window "create PDF": chosen pages of the report in the viewer written into a PDF
// file on a thread of its own, so that the window stays responsive and "cancel" stops a long run
// between two pages. The rows are taken from the viewer when the run starts; the progress and the
// end come back through `post`, which hands them to the thread that started the run (the window's
// event loop). The window only starts and stops runs and shows what they report.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/Color.h"
#include "localprint/ViewerPdf.h"

namespace rr::localprint {

class ViewerPdfRun {
public:
    // Hands a function over to the thread that started the run; called from the run's thread.
    using Post = std::function<void(std::function<void()>)>;

    struct Order {
        std::filesystem::path file;
        std::vector<int> pages;
        bool portrait = false;
        bool withBackground = false;
        Color stripeColor = rgb(216, 216, 216);
    };

    explicit ViewerPdfRun(Post post) : post_(std::move(post)) {}
    ~ViewerPdfRun() { stop(); }
    ViewerPdfRun(const ViewerPdfRun&) = delete;
    ViewerPdfRun& operator=(const ViewerPdfRun&) = delete;

    // After the k-th page of n (its page number `page`) is written.
    std::function<void(int k, int n, int page)> pageWritten;
    // The run is over: saved when the file was written, a stopped run saves nothing; `error` says
    // why the document could not be written.
    std::function<void(bool saved, const std::string& error)> ended;

    // Creates the file (an existing one is emptied) and starts writing the pages into it. When the
    // file cannot be created nothing runs and the system's reason is returned; empty otherwise.
    std::string start(const viewer::LineStore& store, const ViewerPdf::RowText& rowText, Order order);
    // The run stops before the next page and saves nothing: the file stays empty.
    void stopSoon() { running_ = false; }
    // Stops the run and waits for its thread.
    void stop();
    bool running() const { return thread_.joinable(); }
    // Waits for the run's thread to end (its end is still to be taken up from `post`).
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    Post post_;
    std::uint64_t runNumber_ = 0; // what an earlier run posts after a new one has started is dropped
    ViewerPdf pdf_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace rr::localprint
