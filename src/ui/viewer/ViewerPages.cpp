/*
 * Builds the viewer's two tab sheets, the list (`tsViewer`) and the page view (`tsPageViewer`),
 * with their grids, navigation and one shared control panel, and binds them to `viewer::Viewer`.
 * `install` registers both sheets with the `PageHost` and makes a `LaterViewerPages` the viewer's
 * view. That object constructs `ViewerPages` on first need, whose constructor then makes itself
 * the view. `pnViewerControls_` is reparented into whichever sheet is current on each tab change.
 * `SheetLayout` places widgets by absolute geometry on resize or show. The viewer pushes state
 * through `setControls`, `listChanged` and `pageChanged`; buttons, shortcuts and grid signals call
 * back into the viewer.
 */
#include "ui/viewer/ViewerPages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/TFormWait.h"
#include "ui/viewer/ReportGrid.h"
#include "viewer/Viewer.h"

namespace rr::ui {

namespace {

constexpr int kPanelWidth = 200;
constexpr int kPanelRight = 15;  // the panel sits this far from the sheet's right edge
constexpr int kGridLeft = 15;    // room for the green marker strip before sgPage
constexpr int kBelowPages = 35;  // the panel below lblPages on the list view
constexpr int kBelowPanel3 = 10; // the panel below Panel3 on the page view
constexpr int kMarkerWidth = 8;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Tab focus only, so clicking a button leaves focus where it was, such as in a grid.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Builds a read-only, unfocusable, right-aligned field used to show a number.
QLineEdit* counter(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(70);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Lays a sheet out when it changes size.
class SheetLayout final : public QObject {
public:
    // Parented to the sheet, so the filter goes with it. Layout runs on Resize and Show, and
    // returning false lets the event through.
    SheetLayout(QWidget* sheet, std::function<void()> layout) : QObject(sheet), layout_(std::move(layout)) {
        sheet->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) layout_();
        return false;
    }

private:
    std::function<void()> layout_;
};

const QString kListSheet = QStringLiteral("tsViewer");
const QString kPageSheet = QStringLiteral("tsPageViewer");

// The viewer's view until its pages are first needed. It keeps the tabs shown or hidden as the
// controls say and the typed page number; anything else the viewer pushes (a report opened, the
// list cleared), a tab chosen, or a feature asking for the pages makes them, with the features'
// controls in them.
class LaterViewerPages final : public QObject, public viewer::ViewerView {
public:
    LaterViewerPages(PageHost& host, viewer::Viewer& viewer)
        : QObject(&host.window()), host_(host), viewer_(viewer) {}

    // Builds `ViewerPages` once. The `QPointer` becomes null if the window deletes it, and the
    // next call builds a new one. The remembered typed page is copied in before the host is told
    // and both sheets are asked for by name.
    ViewerPages& made() {
        if (!pages_) {
            pages_ = new ViewerPages(host_, viewer_); // owned by the window; the viewer's view now
            if (!selPage_.empty()) pages_->setSelPage(selPage_);
            host_.viewerMade(*pages_);
            host_.page(kListSheet);
            host_.page(kPageSheet);
        }
        return *pages_;
    }

    // Only tab visibility is applied here and the other fields are dropped. Once `ViewerPages`
    // exists it is the viewer's view and receives `setControls` itself.
    void setControls(const viewer::ViewerControls& controls) override {
        host_.setTabVisible(kListSheet, controls.listTabVisible);
        host_.setTabVisible(kPageSheet, controls.pageTabVisible);
    }
    // Each of these builds the pages if they do not exist yet.
    void activateListTab() override { made().activateListTab(); }
    void activatePageTab() override { made().activatePageTab(); }
    void listChanged(bool fromTop) override { made().listChanged(fromTop); }
    void pageChanged() override { made().pageChanged(); }
    // Only remembered; `made()` copies it into `edtSelPage`.
    void setSelPage(std::string_view text) override { selPage_ = text; }

private:
    PageHost& host_;
    viewer::Viewer& viewer_;
    QPointer<ViewerPages> pages_;
    std::string selPage_;
};

} // namespace

void ViewerPages::install(PageHost& host, viewer::Viewer& viewer) {
    // The wait view is registered at once, before any page exists.
    viewer.setWaitView(&host.wait());
    auto* later = new LaterViewerPages(host, viewer);
    // Each factory calls `made()`, so asking the host for either sheet builds both.
    host.addPage(kListSheet, QStringLiteral("Rapport"), [later] { return &later->made().listSheet(); });
    host.addPage(kPageSheet, QStringLiteral("Side"), [later] { return &later->made().pageSheet(); });
    viewer.setView(later);
}

// Widgets are built before `currentChanged` is connected, and before `pageControlChanged` places
// the panel. The row callbacks keep the viewer's store and page by reference, so those must
// outlive the grids. `setView(this)` replaces the deferred view.
ViewerPages::ViewerPages(PageHost& host, viewer::Viewer& viewer)
    : QObject(&host.window()), viewer_(viewer), pageControl_(&host.tabs()) {
    setObjectName("viewerPages");
    buildListPage();
    buildPagePage();
    buildControls();
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] { pageControlChanged(); });

    const viewer::LineStore& store = viewer_.store();
    ReportGrid::Rows list;
    list.count = [&store] { return store.rowCount(); };
    list.isPageBreak = [&store](std::size_t r) { return store.isPageBreak(r); };
    // Converted from UTF-8 per row while drawing; only visible rows are asked.
    list.text = [&store](std::size_t r) { return fromUtf8(store.displayText(r)); };
    sgList_->setRows(std::move(list));
    const viewer::PageContent& page = viewer_.page();
    ReportGrid::Rows rows;
    rows.count = [&page] { return page.rowCount(); };
    // The page view never has page-break rows.
    rows.isPageBreak = [](std::size_t) { return false; };
    rows.text = [&page](std::size_t r) { return fromUtf8(page.displayText(r)); };
    sgPage_->setRows(std::move(rows));
    viewer_.setView(this);
    // Puts the panel on the current sheet and shows or hides the page-only counters.
    pageControlChanged();
}

ViewerPages::~ViewerPages() = default;

void ViewerPages::buildListPage() {
    tsViewer_ = new QWidget();
    tsViewer_->setObjectName(kListSheet);
    sgList_ = new ReportGrid(ReportGrid::Kind::List, "sgList", tsViewer_);
    lblPages_ = label(tsViewer_, "lblPages", QStringLiteral("Sider:"));
    lblPageMaxShow_ = label(tsViewer_, "lblPageMaxShow", "0");
    // "Sider: 100 av 250": the pages loaded of the report's pages.
    lblPagesOf_ = label(tsViewer_, "lblPagesOf", QStringLiteral("av"));
    lblPageCount_ = label(tsViewer_, "lblPageCount", "0");
    // A page typed in the list goes through `goToPageFromList`, which scrolls within loaded pages
    // before asking the viewer.
    connect(sgList_, &ReportGrid::goToPage, this, [this](int p) { goToPageFromList(p); });

    // Bound to the sheet with `WidgetWithChildrenShortcut`, these fire only with focus inside the
    // sheet and take precedence over the grid's own key handling.
    auto* down = new QShortcut(QKeySequence(Qt::Key_PageDown), tsViewer_, [this] { sgList_->screenDown(); });
    auto* up = new QShortcut(QKeySequence(Qt::Key_PageUp), tsViewer_, [this] { sgList_->screenUp(); });
    auto* home =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), tsViewer_, [this] { sgList_->toFirstRow(); });
    auto* end =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), tsViewer_, [this] { sgList_->toLastRow(); });
    for (QShortcut* s : {down, up, home, end})
        s->setContext(Qt::WidgetWithChildrenShortcut);

    // Example: a sheet 1000 wide puts the panel at x 785 and makes the grid 760 wide from x 15.
    // The grid keeps 5-pixel margins top and bottom and ends 10 pixels before the panel.
    new SheetLayout(tsViewer_, [this] {
        const int w = tsViewer_->width();
        const int h = tsViewer_->height();
        const int panelLeft = w - kPanelWidth - kPanelRight;
        sgList_->setGeometry(kGridLeft, 5, std::max(0, panelLeft - kGridLeft - 10), std::max(0, h - 10));
        lblPages_->setGeometry(panelLeft, 5, 50, 20);
        lblPageMaxShow_->setGeometry(panelLeft + 50, 5, 60, 20);
        lblPagesOf_->setGeometry(panelLeft + 112, 5, 22, 20);
        lblPageCount_->setGeometry(panelLeft + 136, 5, 60, 20);
        // The panel moves between sheets, so each sheet places it only while it is its child.
        if (pnViewerControls_ && pnViewerControls_->parentWidget() == tsViewer_)
            pnViewerControls_->setGeometry(panelLeft, 5 + 20 + kBelowPages, kPanelWidth,
                                           std::max(0, h - 5 - 20 - kBelowPages - 5));
    });
}

void ViewerPages::buildPagePage() {
    tsPageViewer_ = new QWidget();
    tsPageViewer_->setObjectName(kPageSheet);
    sgPage_ = new ReportGrid(ReportGrid::Kind::Page, "sgPage", tsPageViewer_);
    panelMarkedPrint_ = new QWidget(tsPageViewer_);
    panelMarkedPrint_->setObjectName("panelMarkedPrint");
    panelMarkedPrint_->setAutoFillBackground(true);
    // Green marker strip, hidden until `setControls` reports `markedPrint`.
    QPalette green = panelMarkedPrint_->palette();
    green.setColor(QPalette::Window, QColor(0, 160, 0));
    panelMarkedPrint_->setPalette(green);
    panelMarkedPrint_->hide();

    panel3_ = new QWidget(tsPageViewer_);
    panel3_->setObjectName("Panel3");
    auto* nav = new QVBoxLayout(panel3_);
    nav->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    btnFirstPage_ = button(panel3_, "btnFirstPage", "<<");
    btnPrevPage_ = button(panel3_, "btnPrevPage", "<");
    btnNextPage_ = button(panel3_, "btnNextPage", ">");
    btnLastPage_ = button(panel3_, "btnLastPage", ">>");
    for (QPushButton* b : {btnFirstPage_, btnPrevPage_, btnNextPage_, btnLastPage_}) {
        b->setMaximumWidth(44);
        buttons->addWidget(b);
    }
    nav->addLayout(buttons);
    auto* select = new QHBoxLayout();
    edtSelPage_ = new QLineEdit(panel3_);
    edtSelPage_->setObjectName("edtSelPage");
    // Only digits are taken (and backspace); every other typed character is dropped.
    edtSelPage_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtSelPage_));
    btnGetSelPage_ = button(panel3_, "btnGetSelPage", "get");
    select->addWidget(edtSelPage_);
    select->addWidget(btnGetSelPage_);
    nav->addLayout(select);

    connect(btnFirstPage_, &QPushButton::clicked, this, [this] { viewer_.showFirstPage(); });
    connect(btnPrevPage_, &QPushButton::clicked, this, [this] { viewer_.showPreviousPage(); });
    connect(btnNextPage_, &QPushButton::clicked, this, [this] { viewer_.showNextPage(); });
    connect(btnLastPage_, &QPushButton::clicked, this, [this] { viewer_.showLastPage(); });
    // The edit's text goes to the viewer unparsed, empty text included.
    auto get = [this] { viewer_.showTypedPage(edtSelPage_->text().toStdString()); };
    connect(btnGetSelPage_, &QPushButton::clicked, this, get);
    connect(edtSelPage_, &QLineEdit::returnPressed, this, get);
    // A page typed into the grid takes the same path as text typed in the edit.
    connect(sgPage_, &ReportGrid::goToPage, this,
            [this](int p) { viewer_.showTypedPage(std::to_string(p)); });
    connect(sgPage_, &ReportGrid::pageStep, this,
            [this](int d) { d > 0 ? viewer_.showNextPage() : viewer_.showPreviousPage(); });
    connect(sgPage_, &ReportGrid::pageEdge, this,
            [this](int d) { d > 0 ? viewer_.showLastPage() : viewer_.showFirstPage(); });

    // Same actions as the grid's `pageStep` and `pageEdge` signals, but bound on the sheet, so
    // they also work with focus in `edtSelPage` or a button.
    auto* down =
        new QShortcut(QKeySequence(Qt::Key_PageDown), tsPageViewer_, [this] { viewer_.showNextPage(); });
    auto* up =
        new QShortcut(QKeySequence(Qt::Key_PageUp), tsPageViewer_, [this] { viewer_.showPreviousPage(); });
    auto* home = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), tsPageViewer_,
                               [this] { viewer_.showFirstPage(); });
    auto* end = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), tsPageViewer_,
                              [this] { viewer_.showLastPage(); });
    for (QShortcut* s : {down, up, home, end})
        s->setContext(Qt::WidgetWithChildrenShortcut);

    new SheetLayout(tsPageViewer_, [this] {
        const int w = tsPageViewer_->width();
        const int h = tsPageViewer_->height();
        const int panelLeft = w - kPanelWidth - kPanelRight;
        // The strip is 8 wide and ends 2 pixels before the grid: x = 15 − 8 − 2 = 5.
        panelMarkedPrint_->setGeometry(kGridLeft - kMarkerWidth - 2, 5, kMarkerWidth, std::max(0, h - 10));
        sgPage_->setGeometry(kGridLeft, 5, std::max(0, panelLeft - kGridLeft - 10), std::max(0, h - 10));
        // `Panel3` is 64 high; the controls panel starts 10 pixels below it.
        panel3_->setGeometry(panelLeft, 5, kPanelWidth, 64);
        if (pnViewerControls_ && pnViewerControls_->parentWidget() == tsPageViewer_)
            pnViewerControls_->setGeometry(panelLeft, 5 + 64 + kBelowPanel3, kPanelWidth,
                                           std::max(0, h - 5 - 64 - kBelowPanel3 - 5));
    });
}

void ViewerPages::buildControls() {
    // The panel starts on the list sheet; `pageControlChanged` moves it.
    pnViewerControls_ = new QWidget(tsViewer_);
    pnViewerControls_->setObjectName("pnViewerControls");
    auto* v = new QVBoxLayout(pnViewerControls_);
    v->setContentsMargins(0, 0, 0, 0);
    auto* counters = new QHBoxLayout();
    // "Side 3 av 12": the page shown of the report's pages (page view only).
    lblActPage_ = label(pnViewerControls_, "lblActPage", QStringLiteral("Side"));
    edtActPage_ = counter(pnViewerControls_, "edtActPage");
    lblPagecountOf_ = label(pnViewerControls_, "lblPagecountOf", QStringLiteral("av"));
    edtPagecount_ = counter(pnViewerControls_, "edtPagecount");
    counters->addWidget(lblActPage_);
    counters->addWidget(edtActPage_);
    counters->addWidget(lblPagecountOf_);
    counters->addWidget(edtPagecount_);
    counters->addStretch();
    v->addLayout(counters);
    auto* order = new QHBoxLayout();
    lblOrdernrCaption_ = label(pnViewerControls_, "lblOrdernrCaption", QStringLiteral("Ordrenr.:"));
    lblOrdernr_ = label(pnViewerControls_, "lblOrdernr");
    order->addWidget(lblOrdernrCaption_);
    order->addWidget(lblOrdernr_);
    order->addStretch();
    v->addLayout(order);
    btnMorePages_ = button(pnViewerControls_, "btnMorePages", "more pages");
    v->addWidget(btnMorePages_);
    auto* fonts = new QHBoxLayout();
    bitBtn1_ = button(pnViewerControls_, "BitBtn1", "A+");
    bitBtn2_ = button(pnViewerControls_, "BitBtn2", QStringLiteral("A\u2212"));
    fonts->addWidget(bitBtn1_);
    fonts->addWidget(bitBtn2_);
    v->addLayout(fonts);
    auto* stripes = new QHBoxLayout();
    sbWhite_ = button(pnViewerControls_, "sbWhite", "Hvit");
    sbGray_ = button(pnViewerControls_, "sbGray", QStringLiteral("Gr\u00e5"));
    stripes->addWidget(sbWhite_);
    stripes->addWidget(sbGray_);
    v->addLayout(stripes);
    btnMarkPrint_ = button(pnViewerControls_, "btnMarkPrint", "Merk side");
    v->addWidget(btnMarkPrint_);
    // The features' controls below the viewer's own: printing, favourites, find, notes.
    for (QVBoxLayout*& place : places_) {
        place = new QVBoxLayout();
        place->setContentsMargins(0, 0, 0, 0);
        v->addLayout(place);
    }
    v->addStretch();

    connect(btnMorePages_, &QPushButton::clicked, this, [this] { viewer_.requestMorePages(); });
    connect(btnMarkPrint_, &QPushButton::clicked, this, [this] { viewer_.toggleMarkForPrint(); });
    connect(bitBtn1_, &QPushButton::clicked, this, [this] { viewer_.biggerFont(); });
    connect(bitBtn2_, &QPushButton::clicked, this, [this] { viewer_.smallerFont(); });
    connect(sbWhite_, &QPushButton::clicked, this, [this] { viewer_.plainRows(); });
    connect(sbGray_, &QPushButton::clicked, this, [this] { viewer_.stripedRows(); });
}

// Runs on each tab change. The Mark button is hidden first and shown again only for the page
// sheet. Any other tab returns, leaving the panel as it was.
void ViewerPages::pageControlChanged() {
    QWidget* active = pageControl_ ? pageControl_->currentWidget() : nullptr;
    btnMarkPrint_->hide();
    if (active == tsViewer_) {
        pnViewerControls_->setParent(tsViewer_);
        for (QWidget* w : {static_cast<QWidget*>(lblActPage_), static_cast<QWidget*>(edtActPage_),
                           static_cast<QWidget*>(lblPagecountOf_), static_cast<QWidget*>(edtPagecount_)})
            w->hide();
    } else if (active == tsPageViewer_) {
        pnViewerControls_->setParent(tsPageViewer_);
        for (QWidget* w : {static_cast<QWidget*>(lblActPage_), static_cast<QWidget*>(edtActPage_),
                           static_cast<QWidget*>(lblPagecountOf_), static_cast<QWidget*>(edtPagecount_)})
            w->show();
        btnMarkPrint_->show();
    } else {
        return;
    }
    // Reparenting hides a widget, so the panel must be shown again.
    pnViewerControls_->show();
    // Lay the sheet out again with the panel in its place.
    QResizeEvent resize(active->size(), active->size());
    QCoreApplication::sendEvent(active, &resize);
}

// Acts only when the page is in the tab widget and its visibility differs.
void ViewerPages::setTabVisible(QWidget* page, bool visible) {
    if (!pageControl_ || !page) return;
    const int index = pageControl_->indexOf(page);
    if (index >= 0 && pageControl_->isTabVisible(index) != visible)
        pageControl_->setTabVisible(index, visible);
}

// Example: page 5 with 8 pages loaded and a known start row scrolls the list so that row is on top
// and selects it. A page past those loaded, or with no start, goes to the viewer as typed text.
void ViewerPages::goToPageFromList(int page) {
    const auto start = viewer_.store().pageStart(page);
    if (page <= viewer_.lastPageLoaded() && start) {
        sgList_->setTopRow(*start);
        sgList_->selectRow(static_cast<std::ptrdiff_t>(*start));
    } else {
        viewer_.showTypedPage(std::to_string(page));
    }
}

void ViewerPages::setControls(const viewer::ViewerControls& c) {
    edtActPage_->setText(fromUtf8(c.actPage));
    edtPagecount_->setText(fromUtf8(c.pageCount));
    lblPageCount_->setText(fromUtf8(c.pageCount));
    lblPageMaxShow_->setText(fromUtf8(c.pageMaxShow));
    lblOrdernr_->setText(fromUtf8(c.orderNr));
    // The caption is hidden when there is no order number.
    lblOrdernrCaption_->setVisible(!c.orderNr.empty());
    btnFirstPage_->setEnabled(c.firstPrevEnabled);
    btnPrevPage_->setEnabled(c.firstPrevEnabled);
    btnNextPage_->setEnabled(c.nextLastEnabled);
    btnLastPage_->setEnabled(c.nextLastEnabled);
    btnMorePages_->setEnabled(c.morePagesEnabled);
    panelMarkedPrint_->setVisible(c.markedPrint);
    sgList_->setVisible(c.listVisible);
    // "A+" and "A-" size both views: the page view reads the same report.
    sgList_->setFontPixelSize(c.listFontSize);
    sgPage_->setFontPixelSize(c.listFontSize);
    sgList_->setStripes(c.stripeMode, toQColor(c.stripeColor));
    sgPage_->setStripes(c.stripeMode, toQColor(c.stripeColor));
    sgList_->setSelectedColor(toQColor(c.selectedColor));
    sgPage_->setSelectedColor(toQColor(c.selectedColor));
    setTabVisible(tsViewer_, c.listTabVisible);
    setTabVisible(tsPageViewer_, c.pageTabVisible);
    // The grids hold no marked or found-colour state, so a change in these only triggers a
    // repaint.
    if (c.markedPrint != shown_.markedPrint) sgPage_->viewport()->update();
    if (c.foundColor != shown_.foundColor || c.foundFrameColor != shown_.foundFrameColor) {
        sgList_->viewport()->update(); // find draws found text in the new colours
        sgPage_->viewport()->update();
    }
    // Stored after the comparisons, so the next call compares against this state.
    shown_ = c;
}

// The tab is made visible, then current.
void ViewerPages::activateListTab() {
    setTabVisible(tsViewer_, true);
    if (pageControl_) pageControl_->setCurrentWidget(tsViewer_);
}

void ViewerPages::activatePageTab() {
    setTabVisible(tsPageViewer_, true);
    if (pageControl_) pageControl_->setCurrentWidget(tsPageViewer_);
}

void ViewerPages::listChanged(bool fromTop) {
    sgList_->refresh(fromTop);
}

void ViewerPages::pageChanged() {
    // A new page is always shown from its top with nothing selected.
    sgPage_->refresh(true);
}

void ViewerPages::setSelPage(std::string_view text) {
    edtSelPage_->setText(fromUtf8(text));
}

void ViewerPages::addControls(ViewerControlPlace place, QLayout* row) {
    // The place's numeric value indexes `places_`, and the row's layout becomes a child of that
    // place's layout.
    places_[static_cast<int>(place)]->addLayout(row);
}

} // namespace rr::ui
