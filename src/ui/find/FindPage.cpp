#include "ui/find/FindPage.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "find/Finder.h"
#include "ui/find/FindGridPainter.h"
#include "ui/find/TFormSearch.h"
#include "ui/viewer/ReportGrid.h"

namespace rr::ui {

FindPage::FindPage(QWidget& form, find::Finder& finder) : QObject(&form), form_(form), finder_(finder) {
    pageControl_ = form.findChild<QTabWidget*>("PageControl1");
    sgList_ = form.findChild<ReportGrid*>("sgList");
    sgPage_ = form.findChild<ReportGrid*>("sgPage");
    // The viewer's sheets as the tab control holds them (the window's first ones are on their way out).
    if (pageControl_) {
        for (int i = 0; i < pageControl_->count(); ++i) {
            QWidget* sheet = pageControl_->widget(i);
            if (sheet->objectName() == "tsViewer") tsViewer_ = sheet;
            if (sheet->objectName() == "tsPageViewer") tsPageViewer_ = sheet;
        }
    }
    installHooks();
    addButtons(form);

    // The keys users know from other programs, on both viewer sheets; Tab steps too while the list
    // view is visible.
    for (QWidget* sheet : {tsViewer_.data(), tsPageViewer_.data()}) {
        if (!sheet) continue;
        auto* open = new QShortcut(QKeySequence::Find, sheet, [this] { sbFindClick(); });
        auto* next = new QShortcut(QKeySequence(Qt::Key_F3), sheet, [this] { finder_.sbFindNextClick(); });
        auto* prev =
            new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), sheet, [this] { finder_.sbFindPrevClick(); });
        for (QShortcut* s : {open, next, prev})
            s->setContext(Qt::WidgetWithChildrenShortcut);
    }
    if (tsViewer_) {
        auto* tab =
            new QShortcut(QKeySequence(Qt::Key_Tab), tsViewer_, [this] { finder_.sbFindNextClick(); });
        tab->setContext(Qt::WidgetWithChildrenShortcut);
    }
    finder_.setView(this);
}

FindPage::~FindPage() {
    finder_.setView(nullptr);
}

void FindPage::addButtons(QWidget& form) {
    QWidget* panel = form.findChild<QWidget*>("pnViewerControls");
    auto* layout = panel ? qobject_cast<QBoxLayout*>(panel->layout()) : nullptr;
    QWidget* parent = panel ? panel : &form;
    auto button = [parent](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus); // Tab stays a key of the list view
        return b;
    };
    sbFind_ = button("sbFind", "find");
    sbFindNext_ = button("sbFindNext", "next");
    sbFindPrev_ = button("sbFindPrev", "previous");
    sbFindNext_->setEnabled(false); // until the first search
    sbFindPrev_->setEnabled(false);
    if (layout) {
        auto* row = new QHBoxLayout();
        row->addWidget(sbFind_);
        row->addWidget(sbFindPrev_);
        row->addWidget(sbFindNext_);
        layout->insertLayout(std::max(0, layout->count() - 1), row); // before the closing stretch
    }
    connect(sbFind_, &QPushButton::clicked, this, [this] { sbFindClick(); });
    connect(sbFindNext_, &QPushButton::clicked, this, [this] { finder_.sbFindNextClick(); });
    connect(sbFindPrev_, &QPushButton::clicked, this, [this] { finder_.sbFindPrevClick(); });
}

void FindPage::installHooks() {
    find::Finder& f = finder_;
    if (sgList_) {
        auto decorate = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            const auto record = f.listRecord(row);
            if (!record) return QRegion();
            const auto& found = f.found();
            const std::ptrdiff_t current =
                *record == found.findRecord() ? static_cast<std::ptrdiff_t>(found.findHit()) : -1;
            return FindGridPainter::drawFound(p, cell, textLeft, f.markup().text(f.viewer().store(), row),
                                              found.positions(*record), found.findLen(), current);
        };
        auto drawText = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            find::MarkedUpLines& m = f.markup();
            auto* tags = m.rowTagsForDrawing(row);
            if (!tags) return false;
            FindGridPainter::drawHTMLline(p, cell, textLeft, m.text(f.viewer().store(), row), *tags);
            return true;
        };
        sgList_->setDrawHooks(decorate, drawText);
        connect(sgList_, &ReportGrid::rowClickedAt, this,
                [this](std::size_t row, int x) { finder_.sgListMouseDown(row, x); });
    }
    if (sgPage_) {
        auto decorate = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            const auto record = f.pageRecord(row);
            if (!record) return QRegion();
            const auto& found = f.found();
            const std::ptrdiff_t current =
                *record == found.findRecord() ? static_cast<std::ptrdiff_t>(found.findHit()) : -1;
            const auto listRow = f.markedUpRowOfPage(row);
            const std::string_view text =
                listRow ? f.markup().text(f.viewer().store(), *listRow) : f.viewer().page().text(row);
            return FindGridPainter::drawFound(p, cell, textLeft, text, found.positions(*record),
                                              found.findLen(), current);
        };
        auto drawText = [&f](QPainter& p, const QRect& cell, int textLeft, std::size_t row) {
            const auto listRow = f.markedUpRowOfPage(row);
            if (!listRow) return false;
            find::MarkedUpLines& m = f.markup();
            FindGridPainter::drawHTMLline(p, cell, textLeft, m.text(f.viewer().store(), *listRow),
                                          *m.rowTagsForDrawing(*listRow));
            return true;
        };
        sgPage_->setDrawHooks(decorate, drawText);
        connect(sgPage_, &ReportGrid::rowClickedAt, this,
                [this](std::size_t row, int x) { finder_.sgPageMouseDown(row, x); });
    }
}

TFormSearch* FindPage::formSearch() {
    // Made when first opened: the start does not wait for a window it may never show.
    if (!formSearch_) {
        formSearch_ = new TFormSearch(&form_);
        connect(formSearch_, &TFormSearch::searchRequested, this,
                [this](const QString& text, bool matchCase, bool wholeWords) {
                    finder_.btnSearchClick(text.toStdString(), matchCase, wholeWords);
                });
    }
    return formSearch_;
}

void FindPage::sbFindClick() {
    TFormSearch* form = formSearch();
    form->edit1()->selectAll();
    form->edit1()->setFocus();
    form->open(); // modal, without a nested event loop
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
    if (row < top || row >= top + std::max<std::size_t>(sgList_->visibleRows(), 1)) sgList_->setTopRow(row);
    sgList_->selectRow(static_cast<std::ptrdiff_t>(row));
}

void FindPage::setListTopRow(std::size_t row) {
    if (sgList_) sgList_->setTopRow(row);
}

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
        if (grid->isVisible()) grid->setFocus();
    }
}

} // namespace rr::ui
