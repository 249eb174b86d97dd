/*
 * Runs ViewerPdf::write on a thread of its own, after the rows are copied on the caller's thread.
 * Progress and the end come back through post_. Each run gets a number, and posted calls check it,
 * so those of a run replaced by a later start are dropped.
 */
#include "localprint/ViewerPdfRun.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace rr::localprint {

std::string ViewerPdfRun::start(const viewer::LineStore& store, const ViewerPdf::RowText& rowText,
                                Order order) {
    // An earlier run is stopped and joined before its pages are replaced.
    stop();
    {
        std::ofstream out(order.file, std::ios::binary | std::ios::trunc);
        // The file is created here, so a bad path is reported at once rather than after the run.
        if (!out) return std::strerror(errno);
    }
    pdf_.take(store, order.pages, rowText);
    running_ = true;
    const std::uint64_t number = ++runNumber_;
    thread_ = std::thread([this, number, order = std::move(order)] {
        const int n = static_cast<int>(order.pages.size());
        bool saved = false;
        std::string error;
        try {
            saved = pdf_.write(order.file, order.portrait, order.withBackground, order.stripeColor, running_,
                               [this, number, n](int k, int page) {
                                   post_([this, number, k, n, page] {
                                       if (number == runNumber_ && pageWritten) pageWritten(k, n, page);
                                   });
                               });
        } catch (const std::exception& e) {
            error = e.what();
        }
        post_([this, number, saved, error] {
            // Joining waits only for the thread's last moments, since this post is its final act.
            // After stop() the end is still delivered, with nothing left to join.
            if (number != runNumber_) return;
            join();
            running_ = false;
            if (ended) ended(saved, error);
        });
    });
    return {};
}

void ViewerPdfRun::stop() {
    running_ = false;
    join();
}

} // namespace rr::localprint
