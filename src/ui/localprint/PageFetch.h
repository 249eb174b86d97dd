// The pages a print or PDF run needs that the viewer has not loaded yet. A report read online holds
// only the pages fetched so far, while its page count is the report's whole; a run over pages not
// loaded would give blank pages. So the missing pages are fetched first, with the window's progress
// strip and page counter showing how far it is and "cancel" stopping it; when they cannot be
// fetched the run is refused with a message naming them.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace rr::ui {

class ProgressStrip;

class PageFetch {
public:
    // Asks for the pages up to `page`: progress(loaded) per page answer, done(complete) at the end;
    // false when they cannot be fetched. The windows get it from the viewer; tests replace it.
    using Fetch = std::function<bool(int page, std::function<void(int loaded)> progress,
                                     std::function<void(bool)> done)>;

    PageFetch(QWidget& window, ProgressStrip& strip, QLabel& counter);

    Fetch fetch;
    std::function<void()> cancelFetch;
    std::function<void(const QString&)> showMessage;
    // The fetch has ended, whichever way (before resume runs): the window's buttons return.
    std::function<void()> ended;

    // True when every chosen page is loaded (pagesLoaded). Otherwise the fetch starts and `resume`
    // runs once the pages are there, or the message says which pages are missing; false. The end of
    // a fetch is taken up from the window's event loop, never inside the page answer that ends it.
    bool ready(const std::vector<int>& chosen, int& pagesLoaded, std::function<void()> resume);
    bool running() const { return running_; }
    // "cancel" or closing the window: the fetch stops, the run does not start.
    void cancel();

private:
    QPointer<QWidget> window_;
    ProgressStrip& strip_;
    QLabel& counter_;
    bool running_ = false;
};

} // namespace rr::ui
