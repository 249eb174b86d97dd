/*
 * Places the features' pages in the main window's tab control in kTabOrder and makes lazily added
 * pages when they are first needed. Until then a lazy page's tab holds an empty sheet with its
 * name, recorded in later_. makePage swaps the real page into that tab and passes it to the
 * whenMade functions through made(). Work on the viewer's pages waits in viewerWork_ until
 * viewerMade supplies the ViewerSurface; after that, new work runs at once.
 */
#include "ui/PageHost.h"

#include "ui/TForm1.h"
#include "ui/session/SessionBar.h"

#include <QTabWidget>
#include <algorithm>
#include <iterator>

namespace rr::ui {

namespace {

// Returns the name's index in kTabOrder, or the array's size (10) when it is not listed, so
// unnamed or unknown pages sort after every listed one; for example, tsSearch gives 4.
std::size_t placeOf(const QString& name) {
    const auto* it = std::find_if(
        std::begin(PageHost::kTabOrder), std::end(PageHost::kTabOrder), [&name](std::string_view n) {
            // Built with an explicit length, since a string_view's data need not end in a null.
            return name == QLatin1String(n.data(), static_cast<qsizetype>(n.size()));
        });
    return static_cast<std::size_t>(it - std::begin(PageHost::kTabOrder));
}

} // namespace

PageHost::PageHost(TForm1& window, QTabWidget& tabs, TFormWait& wait)
    : window_(window), tabs_(tabs), wait_(wait) {
    // A tab chosen (by the user or by a call) makes its page; the empty sheet is shown for no paint.
    QObject::connect(&tabs_, &QTabWidget::currentChanged, &window_, [this](int index) {
        // Only a tab that still holds a sheet finds a match; makePage removes the entry, so later
        // choices of that tab do nothing. The window is the connection's context, so the
        // connection ends with the window.
        QWidget* current = tabs_.widget(index);
        for (std::size_t i = 0; i < later_.size(); ++i)
            if (later_[i].sheet == current) {
                makePage(i);
                return;
            }
    });
}

QStatusBar& PageHost::statusBar() {
    return window_.statusBar();
}

int PageHost::statusPanels() const {
    return TForm1::kStatusPanels;
}

void PageHost::addHeaderControls(QWidget* controls) {
    window_.sessionBar()->addHeaderControls(controls);
}

void PageHost::addPage(QWidget* page, const QString& caption) {
    // The page goes before the first tab whose place is greater. For example, tsSearch (4) goes
    // before tsFavorites (5). Pages with equal places stay in the order added, and an unlisted
    // page (10) goes at the end.
    const std::size_t place = placeOf(page->objectName());
    int index = tabs_.count();
    for (int i = 0; i < tabs_.count(); ++i)
        if (placeOf(tabs_.widget(i)->objectName()) > place) {
            index = i;
            break;
        }
    tabs_.insertTab(index, page, caption);
}

void PageHost::addPage(const QString& name, const QString& caption, std::function<QWidget*()> make) {
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    later_.push_back(LaterPage{sheet, std::move(make)});
    addPage(sheet, caption);
}

QWidget* PageHost::page(const QString& name) {
    // Lazy pages are searched first, so asking for one makes it; its sheet carries the same name
    // and would otherwise be returned by the loop below.
    for (std::size_t i = 0; i < later_.size(); ++i)
        if (later_[i].sheet->objectName() == name) return makePage(i);
    for (int i = 0; i < tabs_.count(); ++i)
        if (tabs_.widget(i)->objectName() == name) return tabs_.widget(i);
    return nullptr;
}

void PageHost::setTabVisible(const QString& name, bool visible) {
    // Applies to every tab of that name; a sheet's hidden state is carried over to its page by
    // makePage.
    for (int i = 0; i < tabs_.count(); ++i)
        if (tabs_.widget(i)->objectName() == name) tabs_.setTabVisible(i, visible);
}

QWidget* PageHost::makePage(std::size_t later) {
    // Moved out and erased before make() runs, so a make() that reaches page() or the tab handler
    // finds no entry and cannot make the same page twice.
    LaterPage entry = std::move(later_[later]);
    later_.erase(later_.begin() + static_cast<std::ptrdiff_t>(later));
    QWidget* page = entry.make();
    // The page takes the sheet's tab as it is now (its caption may be in another language by now).
    const int index = tabs_.indexOf(entry.sheet);
    const bool current = tabs_.currentIndex() == index;
    const QString caption = tabs_.tabText(index);
    const bool visible = tabs_.isTabVisible(index);
    const bool enabled = tabs_.isTabEnabled(index);
    // The page is inserted at the sheet's index, which pushes the sheet to index + 1, where it is
    // removed after the tab's state has been copied across.
    tabs_.insertTab(index, page, caption);
    tabs_.setTabVisible(index, visible);
    tabs_.setTabEnabled(index, enabled);
    // Made current before the sheet is removed, so removing the sheet does not move the selection
    // to some other tab.
    if (current) tabs_.setCurrentIndex(index);
    tabs_.removeTab(index + 1);
    // Not deleted here: the tab control may be telling of it right now. Nameless and out of the
    // window, it is no element of the window's texts any more.
    entry.sheet->setObjectName(QString());
    entry.sheet->setParent(nullptr);
    entry.sheet->deleteLater();
    // Called only once the page is in its tab.
    made(page);
    return page;
}

void PageHost::makeAll() {
    // Always index 0, because makePage erases the entry it makes.
    while (!later_.empty())
        makePage(0);
    // The later-window functions stay in laterWindows_ after they run.
    for (const auto& make : laterWindows_)
        make();
}

void PageHost::whenViewerMade(std::function<void(ViewerSurface&)> work) {
    // Once viewer_ is set, work runs at once and is never queued.
    if (viewer_)
        work(*viewer_);
    else
        viewerWork_.push_back(std::move(work));
}

void PageHost::viewerMade(ViewerSurface& viewer) {
    viewer_ = &viewer;
    // The queue is moved out before it runs. Work that calls whenViewerMade therefore runs at
    // once, since viewer_ is already set, and never touches a vector that is being iterated.
    // clear() makes the moved-from vector surely empty.
    auto work = std::move(viewerWork_);
    viewerWork_.clear();
    for (const auto& w : work)
        w(viewer);
}

void PageHost::made(QWidget* widget) {
    // Runs in registration order; with no whenMade functions, nothing happens.
    for (const auto& told : told_)
        told(widget);
}

} // namespace rr::ui
