/*
 * Builds the three folder-browsing pages and connects each one's widgets to the two browsing
 * features, the folder trees and the report lists. install registers a page factory per tree page
 * with the host and gives both features a forwarding LaterFolderPage as that page's view. The
 * first push through it fetches the page from the host, which makes it. The new page then sets
 * itself as the tree view and its ReportGridView as the list view. From then on clicks, keys,
 * filter text and show and hide events go from the widgets to the features, and resets, appended
 * rows, node states and labels come back.
 */
#include "ui/browse/FolderPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

#include "browse/FolderTrees.h"
#include "browse/ReportLists.h"
#include "session/Session.h"
#include "ui/ColumnFitter.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/TFormWait.h"
#include "ui/browse/FolderTreeControl.h"
#include "ui/browse/FolderTreeModel.h"
#include "ui/browse/ReportGridControl.h"
#include "ui/browse/ReportIconDelegate.h"
#include "ui/browse/ReportTableModel.h"
#include "ui/browse/TFormFolderInfo.h"

namespace rr::ui {

using browse::ListPage;
using browse::ReportTable;

namespace {

// The control names of each page.
struct Names {
    // Object names for the widgets, in this order: tree, grid, refresh button, report name label,
    // orientation label, info button, filter field. namesOf fills them by position, so its braced
    // lists must keep this order.
    const char* tree;
    const char* grid;
    const char* refresh;
    const char* reportName;
    const char* orientation;
    const char* info;
    const char* filter;
};

// Date and Name get their own names. Folder and Favorites break out of the switch into the names
// after it, which also cover any value the switch does not list.
Names namesOf(ListPage p) {
    switch (p) {
    case ListPage::Date:
        return {"tvReportFoldersDate",    "sgReportsDate", "SpeedButton2", "lblDateViewReportName",
                "lblDateViewOrientation", "btnInfoDate",   "edtFilterDate"};
    case ListPage::Name:
        return {"tvReportFoldersName",    "sgReportsName", "SpeedButton3", "lblNameViewReportName",
                "lblNameViewOrientation", "btnInfoName",   "edtFilterName"};
    case ListPage::Folder:
    case ListPage::Favorites:
        break;
    }
    return {"tvReportFolders",          "sgReports",     "SpeedButton1",   "lblFolderViewReportName",
            "lblFolderViewOrientation", "btnInfoFolder", "edtFilterFolder"};
}

// Down in the filter field goes on to the grid.
class FilterKeys final : public QObject {
public:
    // grid_ is not owned; the filter is installed with the filter field as its parent and is
    // deleted with it.
    FilterKeys(QWidget* grid, QObject* parent) : QObject(parent), grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
            grid_->isEnabled()) {
            grid_->setFocus();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* grid_;
};

} // namespace

namespace {

// A folder page not made yet, as the folder trees and the report lists see it: their first push
// makes the page, which takes their views over, and goes on to it.
class LaterFolderPage final : public QObject, public browse::FolderTreeView, public browse::ReportListView {
public:
    // name_ is the page's key in the host, built from pageName just as install builds the key it
    // registers the page under, so made() finds the right tab.
    LaterFolderPage(PageHost& host, ListPage page, QObject* parent)
        : QObject(parent), host_(host),
          name_(QString::fromLatin1(browse::pageName(page).data(),
                                    static_cast<qsizetype>(browse::pageName(page).size()))) {}

    // browse::FolderTreeView
    void treeAboutToChange() override { made().treeAboutToChange(); }
    void treeChanged() override { made().treeChanged(); }
    void setNodeExpanded(int node, bool expanded) override { made().setNodeExpanded(node, expanded); }
    void setCurrentNode(int node) override { made().setCurrentNode(node); }
    void setReportName(std::string_view text) override { made().setReportName(text); }
    void setOrientation(std::string_view text) override { made().setOrientation(text); }
    // browse::ReportListView
    void listAboutToReset() override { made().listView().listAboutToReset(); }
    void listReset() override { made().listView().listReset(); }
    void rowsAboutToBeAppended(std::size_t first, std::size_t count) override {
        made().listView().rowsAboutToBeAppended(first, count);
    }
    void rowsAppended() override { made().listView().rowsAppended(); }
    void setGridEnabled(bool enabled) override { made().listView().setGridEnabled(enabled); }
    void setInfoEnabled(bool enabled) override { made().listView().setInfoEnabled(enabled); }

private:
    // The host's page is cast straight to FolderPage, so the page registered under name_ must be a
    // FolderPage. The page's constructor sets itself and its grid view as the features' views, so
    // later pushes no longer pass through here.
    FolderPage& made() { return *static_cast<FolderPage*>(host_.page(name_)); }

    PageHost& host_;
    const QString name_;
};

} // namespace

void FolderPage::install(PageHost& host, browse::FolderTrees& trees) {
    // Both features get the host's wait view, the tree list first and then the report lists it
    // holds.
    trees.setWaitView(&host.wait());
    trees.lists().setWaitView(&host.wait());
    // One folder information window for the three pages' "info" buttons, made with the first page.
    auto info = std::make_shared<QPointer<TFormFolderInfo>>();
    // May be null; the colour choice below checks it.
    const session::Session* session = host.feature<session::Session>();
    for (browse::ListPage p : browse::kTreePages) {
        // Any page that is neither Date nor Name gets the third caption.
        const char* caption = p == ListPage::Date ? "Dato" : p == ListPage::Name ? "Navn" : "Mapper";
        // Made when first shown or pushed into.
        auto* later = new LaterFolderPage(host, p, &host.window());
        // Both features get the same forwarding object for this page until the page's constructor
        // replaces it.
        trees.setView(p, later);
        trees.lists().setView(p, later);
        const QString name = QString::fromLatin1(browse::pageName(p).data(),
                                                 static_cast<qsizetype>(browse::pageName(p).size()));
        // host and trees are captured by reference, so both must outlive every page creation; info
        // and session are captured by value.
        host.addPage(name, QString::fromUtf8(caption), [p, &host, &trees, info, session] {
            auto* page = new FolderPage(p, trees, trees.lists());
            // The first page made, or the first made after the window is gone, creates the single
            // info window; later pages reuse it.
            if (!*info) *info = new TFormFolderInfo(&host.window());
            TFormFolderInfo* window = *info;
            // page is the sender and window the context, so Qt drops this connection when either
            // is destroyed and the raw page pointer in the lambda is never used after that.
            connect(
                page, &FolderPage::infoRequested, window, [window, page, session, &lists = trees.lists()] {
                    // Silver in passive mode, else the colour of the window's header outside it.
                    const bool passive = session && session->passiveMode();
                    const QColor colour =
                        passive ? TFormFolderInfo::kSilver : toQColor(session::Session::kHeaderNormal);
                    // The one window is filled from whichever page asked last: that page's folder
                    // information, the leaf text of its selection and its own info button.
                    window->showFor(lists.folderInfo(page->page()), page->page(),
                                    fromUtf8(lists.selection(page->page()).leafText), *page->info_, colour);
                });
            return page;
        });
    }
}

// Widgets are built over the features' data for this page, laid out and wired first. The page
// becomes the features' view only at the end, so no push arrives before every widget exists.
FolderPage::FolderPage(ListPage page, browse::FolderTrees& trees, browse::ReportLists& lists, QWidget* parent)
    : QWidget(parent), page_(page), trees_(trees), lists_(lists) {
    const Names n = namesOf(page);
    // The object name is the page's host key, the same one install uses.
    setObjectName(QString::fromLatin1(browse::pageName(page).data(),
                                      static_cast<qsizetype>(browse::pageName(page).size())));

    // The model and the control both read the feature's tree directly; nothing is copied.
    treeModel_ = new FolderTreeModel(trees.tree(page), this);
    tree_ = new FolderTreeControl(trees.tree(page), treeModel_, this);
    tree_->setObjectName(n.tree);
    refresh_ = new QPushButton(QString::fromUtf8("\u21BB Oppdater"), this);
    refresh_->setObjectName(n.refresh);
    refresh_->setToolTip("refresh");

    reportName_ = new QLabel(this);
    reportName_->setObjectName(n.reportName);
    QFont bold = reportName_->font();
    bold.setBold(true);
    reportName_->setFont(bold);
    orientation_ = new QLabel(this);
    orientation_->setObjectName(n.orientation);
    // Kept hidden; setOrientation still updates its text.
    orientation_->hide();
    info_ = new QPushButton("info", this);
    info_->setObjectName(n.info);
    // Stays off until the list turns it on through setInfoEnabled.
    info_->setEnabled(false);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(n.filter);
    filter_->setPlaceholderText("Filter");
    // The clear button shows only over a text; its icon (the icon theme and the image plugins are
    // loaded for it) is fetched when the field first gets one, not at the program's start.
    connect(
        filter_, &QLineEdit::textChanged, filter_, [f = filter_] { f->setClearButtonEnabled(true); },
        Qt::SingleShotConnection);

    // The grid starts disabled; the report list turns it on through setGridEnabled.
    gridModel_ = new ReportTableModel(lists.table(page), this);
    grid_ = new ReportGridControl(this);
    grid_->setObjectName(n.grid);
    grid_->setModel(gridModel_);
    grid_->setItemDelegate(new ReportIconDelegate(grid_));
    grid_->setEnabled(false);
    filter_->installEventFilter(new FilterKeys(grid_, filter_));
    QHeaderView* header = grid_->horizontalHeader();
    // Pixel width per table column; 0 hides the column. With the normal headers this hides Format,
    // Status, reportNr, orderNr and converted. It leaves the three icon columns at 32, Name at
    // 400, Published at 150 and Pagecount at 80.
    const int widths[ReportTable::kColumns] = {32, 32, 32, 400, 0, 0, 150, 0, 0, 0, 80};
    for (int c = 0; c < ReportTable::kColumns; ++c) {
        if (widths[c] == 0)
            grid_->setColumnHidden(c, true);
        else
            header->resizeSection(c, widths[c]);
    }
    // The icon columns keep their width when the user drags the header.
    for (int c : {ReportTable::ColPdf, ReportTable::ColSpreadsheet, ReportTable::ColViewer})
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    header->setStretchLastSection(false);
    // "Published" and the page count show whole; the name takes the rest of the page.
    new ColumnFitter(grid_, ReportTable::ColName);

    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(refresh_, 0, Qt::AlignLeft);
    leftBox->addWidget(tree_, 1);
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->addWidget(reportName_, 1);
    top->addWidget(info_);
    rightBox->addLayout(top);
    rightBox->addWidget(filter_);
    rightBox->addWidget(grid_, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // Starting widths are 320 for the tree side and 760 for the grid side. With stretch factors 0
    // and 1, any extra width on resize goes to the grid side.
    split->setSizes({320, 760});
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(split);

    // Each widget signal becomes a feature call tagged with this page.
    connect(refresh_, &QPushButton::clicked, this, [this] { trees_.refresh(page_); });
    connect(tree_, &FolderTreeControl::nodeSelected, this,
            [this](int node) { trees_.selectNode(page_, node); });
    // Expand and collapse are reported twice: to the feature, which keeps the node state, and to
    // the model, which repaints the node's own sign because the branch indicators are hidden.
    connect(tree_, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { trees_.nodeExpanded(page_, FolderTreeModel::nodeOf(i), true); });
    connect(tree_, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { trees_.nodeExpanded(page_, FolderTreeModel::nodeOf(i), false); });
    connect(tree_, &QTreeView::expanded, treeModel_,
            [this](const QModelIndex& i) { treeModel_->signChanged(FolderTreeModel::nodeOf(i)); });
    connect(tree_, &QTreeView::collapsed, treeModel_,
            [this](const QModelIndex& i) { treeModel_->signChanged(FolderTreeModel::nodeOf(i)); });
    // Qt rows start at 0 and the list's rows here are one higher, so a click in the first shown
    // row, column 3, becomes selectCell(page, 1, 3).
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { lists_.selectCell(page_, i.row() + 1, i.column()); });
    // Enter on a row acts as a click on its name column.
    connect(grid_, &ReportGridControl::rowActivated, this,
            [this](int row) { lists_.selectCell(page_, row + 1, ReportTable::ColName); });
    connect(header, &QHeaderView::sectionClicked, this, &FolderPage::onHeaderClicked);
    // Every change of the text refilters the list; the text goes to the feature as UTF-8.
    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& text) { lists_.setFilter(page_, text.toStdString()); });
    connect(info_, &QPushButton::clicked, this, [this] { emit infoRequested(page_); });

    // From here on the tree feature pushes into this page instead of the forwarding view install
    // gave it.
    trees_.setView(page_, this);
    // After each list reset the grid view calls back so the arrow follows the table's current
    // order.
    gridView_ = std::make_unique<ReportGridView>(*gridModel_, *grid_, info_, [this] { showSortIndicator(); });
    lists_.setView(page_, gridView_.get());
}

// Nothing to unbind: the client core and its features end before the window that holds the pages.
FolderPage::~FolderPage() = default;

void FolderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page brought to the front asks for its tree; a window coming back from the task bar does not.
    if (!event->spontaneous()) trees_.pageShown(page_);
}

void FolderPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Only the active page reports leaving, so hiding a page that is not active leaves the
    // feature's state alone.
    if (!event->spontaneous() && trees_.activePage() == page_) trees_.pageLeft();
}

void FolderPage::onHeaderClicked(int column) {
    // The feature sorts and resets the list; the header arrow is redrawn by showSortIndicator
    // after that reset.
    lists_.sortByColumn(page_, column);
}

void FolderPage::showSortIndicator() {
    QHeaderView* header = grid_->horizontalHeader();
    const ReportTable& t = lists_.table(page_);
    // Only "Published" has an order: the other columns show no arrow.
    header->setSortIndicatorShown(t.sortColumn() == ReportTable::kPublishedColumn);
    // The column and direction are set even when the arrow stays hidden.
    header->setSortIndicator(t.sortColumn(), t.descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---------------------------------------------------------------------------------------------
// browse::FolderTreeView

void FolderPage::treeAboutToChange() {
    treeModel_->beginChange();
}

void FolderPage::treeChanged() {
    treeModel_->endChange();
}

void FolderPage::setNodeExpanded(int node, bool expanded) {
    // A node the model cannot map gives an invalid index and is ignored.
    const QModelIndex i = treeModel_->indexOf(node);
    if (!i.isValid()) return;
    tree_->setExpanded(i, expanded);
    // Repaints the node's own sign, which the model reads from the tree.
    treeModel_->signChanged(node);
}

void FolderPage::setCurrentNode(int node) {
    const QModelIndex i = treeModel_->indexOf(node);
    if (!i.isValid()) return;
    tree_->setCurrentIndex(i);
    // Scrolled to only when its groups are open: scrolling would open a group the user closed.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        if (!tree_->isExpanded(p)) return;
    tree_->scrollTo(i);
}

void FolderPage::setReportName(std::string_view text) {
    reportName_->setText(fromUtf8(text));
}

void FolderPage::setOrientation(std::string_view text) {
    orientation_->setText(fromUtf8(text));
}

} // namespace rr::ui
