/*
 * Connects a Finder to the viewer's list and page grids, its control area and the window's tabs.
 * install defers construction until the viewer exists. The constructor picks up the grids and
 * sheets, adds painters, buttons and shortcuts, and only then registers itself as the finder's
 * view. The finder drives what is shown through the view methods (counters, step buttons, tab,
 * rows, repaint). The painters read the finder's found positions and marked-up text on every
 * paint, so new results appear once repaintGrids asks the grids to paint. The destructor
 * unregisters only while the features are still alive.
 */
#include "ui/find/FindPage.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "find/Finder.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/find/FindGridPainter.h"
#include "ui/find/FindWindow.h"
#include "ui/viewer/ReportGrid.h"

namespace rr::ui {

// The lambda runs each time a viewer is made. The new page is parented to the window, which
// deletes it.
void FindPage::install(PageHost& host, find::Finder& finder) {
    // Made with the viewer's pages; owned by the window.
    host.whenViewerMade([&host, &finder](ViewerSurface&) { new FindPage(host, finder); });
}

FindPage::FindPage(PageHost& host, find::Finder& finder)
    : QObject(&host.window()), form_(host.window()), finder_(finder), featuresLive_(host.featuresLive()) {
    pageControl_ = &host.tabs();
    ViewerSurface& viewer = *host.viewer();
    // The grids and sheets are held in pointers that can turn null, and every use below checks
    // them.
    sgList_ = &viewer.listGrid();
    sgPage_ = &viewer.pageGrid();
    tsViewer_ = &viewer.listSheet();
    tsPageViewer_ = &viewer.pageSheet();
    addPainters();
    addControls(host);

    // The keys users know from other programs, on both viewer sheets; Tab steps too while the list
    // view is visible.
    for (QWidget* sheet : {tsViewer_.data(), tsPageViewer_.data()}) {
        if (!sheet) continue;
        // With WidgetWithChildrenShortcut, these keys fire only while focus is inside that sheet.
        auto* open = new QShortcut(QKeySequence::Find, sheet, [this] { sbFindClick(); });
        auto* next = new QShortcut(QKeySequence(Qt::Key_F3), sheet, [this] { finder_.findNext(); });
        auto* prev =
            new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), sheet, [this] { finder_.findPrevious(); });
        for (QShortcut* s : {open, next, prev})
            s->setContext(Qt::WidgetWithChildrenShortcut);
    }
    if (tsViewer_) {
        // Tab as "next" is bound on the list sheet only.
        auto* tab = new QShortcut(QKeySequence(Qt::Key_Tab), tsViewer_, [this] { finder_.findNext(); });
        tab->setContext(Qt::WidgetWithChildrenShortcut);
    }
    // Registered last, because the finder's calls use the labels and buttons made above.
    finder_.setView(this);
}

FindPage::~FindPage() {
    // The finder may already be gone when the window closes after the features end; then it is
    // left alone.
    if (*featuresLive_) finder_.setView(nullptr);
}

void FindPage::addControls(PageHost& host) {
    auto label = [](const char* name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(name);
        return l;
    };
    lblFound_ = label("lblFound", "found:");
    lblFindCount_ = label("lblFindCount", "0");
    auto button = [](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus); // Tab stays a key of the list view
        return b;
    };
    sbFind_ = button("sbFind", "find");
    sbFindNext_ = button("sbFindNext", "next");
    sbFindPrev_ = button("sbFindPrev", "previous");
    sbFindNext_->setEnabled(false); // until the first search
    sbFindPrev_->setEnabled(false);
    auto* rows = new QVBoxLayout();
    rows->setContentsMargins(0, 0, 0, 0);
    auto* found = new QHBoxLayout();
    found->addWidget(lblFound_);
    found->addWidget(lblFindCount_);
    found->addStretch();
    rows->addLayout(found);
    auto* steps = new QHBoxLayout();
    steps->addWidget(sbFind_);
    steps->addWidget(sbFindPrev_);
    steps->addWidget(sbFindNext_);
    rows->addLayout(steps);
    host.viewer()->addControls(ViewerControlPlace::Find, rows);
    // Shown after a search.
    lblFound_->hide();
    lblFindCount_->hide();
    connect(sbFind_, &QPushButton::clicked, this, [this] { sbFindClick(); });
    connect(sbFindNext_, &QPushButton::clicked, this, [this] { finder_.findNext(); });
    connect(sbFindPrev_, &QPushButton::clicked, this, [this] { finder_.findPrevious(); });
}

void FindPage::addPainters() {
    find::Finder& f = finder_;
    if (sgList_) {
        // A row with no record gets no decoration. Only the record holding the current hit passes
        // that hit's index; every other record passes -1 and gets no frame.
        auto decorate = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            const auto record = f.listRecord(row);
            if (!record) return QRegion();
            const auto& found = f.found();
            const std::ptrdiff_t current =
                *record == found.findRecord() ? static_cast<std::ptrdiff_t>(found.findHit()) : -1;
            const viewer::ViewerControls& c = f.viewer().controls();
            // Positions are measured on the marked-up line's text, the same text drawHTMLline
            // draws, so the boxes sit over the drawn characters.
            return FindGridPainter::drawFound(p, cell, textLeft, f.markup().text(f.viewer().store(), row),
                                              found.positions(*record), found.findLen(), current,
                                              toQColor(c.foundColor), toQColor(c.foundFrameColor));
        };
        auto drawText = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            find::MarkedUpLines& m = f.markup();
            auto* tags = m.rowTagsForDrawing(row);
            // A row without tag records reports false and draws nothing here.
            if (!tags) return false;
            FindGridPainter::drawHTMLline(p, cell, textLeft, m.text(f.viewer().store(), row), *tags);
            return true;
        };
        sgList_->addDecorator(decorate);
        sgList_->addTextPainter(drawText);
        connect(sgList_, &ReportGrid::rowClickedAt, this,
                [this](std::size_t row, int x) { finder_.followListLink(row, x); });
    }
    if (sgPage_) {
        auto decorate = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            const auto record = f.pageRecord(row);
            if (!record) return QRegion();
            const auto& found = f.found();
            const std::ptrdiff_t current =
                *record == found.findRecord() ? static_cast<std::ptrdiff_t>(found.findHit()) : -1;
            // A page row that maps to a marked-up list row is measured on that row's text; any
            // other page row uses the page's own text.
            const auto listRow = f.markedUpRowOfPage(row);
            const std::string_view text =
                listRow ? f.markup().text(f.viewer().store(), *listRow) : f.viewer().page().text(row);
            const viewer::ViewerControls& c = f.viewer().controls();
            return FindGridPainter::drawFound(p, cell, textLeft, text, found.positions(*record),
                                              found.findLen(), current, toQColor(c.foundColor),
                                              toQColor(c.foundFrameColor));
        };
        auto drawText = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            const auto listRow = f.markedUpRowOfPage(row);
            if (!listRow) return false;
            find::MarkedUpLines& m = f.markup();
            // Page rows draw the tags of the list row they map to.
            FindGridPainter::drawHTMLline(p, cell, textLeft, m.text(f.viewer().store(), *listRow),
                                          *m.rowTagsForDrawing(*listRow));
            return true;
        };
        sgPage_->addDecorator(decorate);
        sgPage_->addTextPainter(drawText);
        connect(sgPage_, &ReportGrid::rowClickedAt, this,
                [this](std::size_t row, int x) { finder_.followPageLink(row, x); });
    }
}

FindWindow* FindPage::findWindow() {
    // Made when first opened: the start does not wait for a window it may never show.
    if (!findWindow_) {
        // Parented to the main form, which owns it afterwards.
        findWindow_ = new FindWindow(&form_);
        connect(findWindow_, &FindWindow::searchRequested, this,
                [this](const QString& text, bool matchCase, bool wholeWords) {
                    // The search text is passed as a std::string with both option flags.
                    finder_.search(text.toStdString(), matchCase, wholeWords);
                });
    }
    return findWindow_;
}

void FindPage::sbFindClick() {
    FindWindow* form = findWindow();
    form->edit1()->selectAll();
    form->edit1()->setFocus();
    form->open(); // modal, without a nested event loop
}

void FindPage::setFindCounters(bool visible, const std::string& count) {
    lblFound_->setVisible(visible);
    lblFindCount_->setVisible(visible);
    // The count is shown exactly as the finder formats it.
    lblFindCount_->setText(QString::fromStdString(count));
}

void FindPage::setStepButtonsEnabled(bool enabled) {
    sbFindNext_->setEnabled(enabled);
    sbFindPrev_->setEnabled(enabled);
}

int FindPage::activeTab() const {
    return pageControl_ ? pageControl_->currentIndex() : -1;
}

void FindPage::setActiveTab(int tab) {
    if (pageControl_ && tab >= 0) pageControl_->setCurrentIndex(tab);
}

void FindPage::showListRow(std::size_t row) {
    if (!sgList_) return;
    const std::size_t top = sgList_->topRow();
    // Scrolls only when the row is outside the visible rows. With top 100 and 20 visible rows, row
    // 110 stays in place, while row 120 becomes the top row. A zero visible count is treated as 1.
    if (row < top || row >= top + std::max<std::size_t>(sgList_->visibleRows(), 1)) sgList_->setTopRow(row);
    sgList_->selectRow(static_cast<std::ptrdiff_t>(row));
}

void FindPage::setListTopRow(std::size_t row) {
    if (sgList_) sgList_->setTopRow(row);
}

// `force` scrolls even when the row is already visible.
void FindPage::showPageRow(std::size_t row, bool force) {
    if (!sgPage_) return;
    const std::size_t top = sgPage_->topRow();
    if (force || row < top || row >= top + std::max<std::size_t>(sgPage_->visibleRows(), 1))
        sgPage_->setTopRow(row);
}

void FindPage::repaintGrids() {
    for (ReportGrid* grid : {sgList_.data(), sgPage_.data()}) {
        if (!grid) continue;
        grid->viewport()->update();
        // Focus returns to a visible grid, so the sheet-scoped F3 and Tab shortcuts keep firing.
        if (grid->isVisible()) grid->setFocus();
    }
}

} // namespace rr::ui
