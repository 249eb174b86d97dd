/*
 * Before a run, compares the chosen pages with the count already loaded. When some are missing, it
 * starts one fetch up to the highest chosen page, moving the progress strip and counter with each
 * progress answer. The fetch ends through a call queued on the window. running_ both blocks a
 * second fetch and lets cancel() turn late answers into no-ops.
 */
#include "ui/localprint/PageFetch.h"

#include <QLabel>
#include <QMetaObject>
#include <algorithm>

#include "localprint/PageSelection.h"
#include "ui/localprint/ProgressStrip.h"

namespace rr::ui {

PageFetch::PageFetch(QWidget& window, ProgressStrip& strip, QLabel& counter)
    : window_(&window), strip_(strip), counter_(counter) {}

bool PageFetch::ready(const std::vector<int>& chosen, int& pagesLoaded, std::function<void()> resume) {
    const std::string missing = localprint::PageSelection::missingPages(chosen, pagesLoaded);
    if (missing.empty()) return true;
    if (running_) return false;
    // The strip measures from the pages already loaded. For example, with 10 loaded and page 30 as
    // the highest, a progress answer of 20 gives advance(10, 20), a half-filled strip.
    const int last = *std::max_element(chosen.begin(), chosen.end());
    const int from = pagesLoaded;
    // Both callbacks hold this QPointer, so they do nothing once the window has been destroyed.
    QPointer<QWidget> window = window_;
    running_ = true;
    strip_.start();
    counter_.setText(QString::number(from));
    const bool started =
        fetch && fetch(
                     last,
                     [this, window, from, last](int loaded) {
                         if (!window || !running_) return;
                         strip_.advance(loaded - from, last - from);
                         counter_.setText(QString::number(loaded));
                     },
                     [this, window, last, &pagesLoaded, resume, missing](bool complete) {
                         if (!window || !running_) return;
                         running_ = false;
                         QMetaObject::invokeMethod(
                             window,
                             [this, window, last, &pagesLoaded, resume, missing, complete] {
                                 if (!window) return;
                                 if (ended) ended();
                                 if (complete) {
                                     // max keeps a count that already exceeds last, so it never
                                     // shrinks.
                                     pagesLoaded = std::max(pagesLoaded, last);
                                     if (resume) resume();
                                 } else if (showMessage) {
                                     showMessage("Pages " + QString::fromStdString(missing) +
                                                 " could not be fetched: another report was opened.");
                                 }
                             },
                             Qt::QueuedConnection);
                     });
    // When fetch is unset or refuses, everything started above is undone and the message names the
    // missing pages.
    if (started) return false;
    running_ = false;
    strip_.hide();
    counter_.clear();
    if (ended) ended();
    if (showMessage)
        showMessage("Pages " + QString::fromStdString(missing) +
                    " are not loaded: they would be blank and are not printed.");
    return false;
}

void PageFetch::cancel() {
    if (!running_) return;
    running_ = false;
    if (cancelFetch) cancelFetch();
    if (ended) ended();
}

} // namespace rr::ui
