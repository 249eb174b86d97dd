/*
 * Builds the favourites tab: on the left, a table of the user's favourites with marks and mark
 * buttons; on the right, a report grid fed by the Favorites page of the report lists. Clicks and
 * buttons are forwarded to the Favorites feature or to ReportLists, which then update the page
 * back. The page is the favourites view (favoritesChanged, setDeleteEnabled), and a ReportGridView
 * over the grid is the list view. install registers the tab to be made later and, when a viewer
 * exists, adds a button there that adds the viewed report to the favourites and is disabled when
 * the report already is one.
 */
#include "ui/search/FavoritesPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "browse/ListPage.h"
#include "browse/ReportLists.h"
#include "search/Favorites.h"
#include "ui/ColumnFitter.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/browse/ReportGridControl.h"
#include "ui/browse/ReportIconDelegate.h"
#include "ui/browse/ReportTableModel.h"
#include "viewer/Viewer.h"

namespace rr::ui {

using browse::ListPage;
using browse::ReportTable;

FavoritesPage::FavoritesPage(search::Favorites& favorites, browse::ReportLists& lists, QWidget* parent)
    : QWidget(parent), favorites_(favorites), lists_(lists) {
    setObjectName("tsFavorites");
    speedButton4_ = new QPushButton(QString::fromUtf8("\u21BB Oppdater"), this);
    speedButton4_->setObjectName("SpeedButton4");
    speedButton4_->setToolTip("refresh");

    sgFavorites_ = new QTableWidget(0, 4, this);
    sgFavorites_->setObjectName("sgFavorites");
    // Column 0 holds the marks and column 1 the label; columns 2 and 3 hold the folder number and
    // orientation and are hidden.
    sgFavorites_->setHorizontalHeaderLabels({"", "Report", "foldernr", "orientation"});
    sgFavorites_->verticalHeader()->hide();
    // Cells are never edited; marks change only through clicks forwarded to the feature, which
    // then calls favoritesChanged.
    sgFavorites_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFavorites_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFavorites_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgFavorites_->horizontalHeader()->resizeSection(0, 20);
    sgFavorites_->horizontalHeader()->resizeSection(1, 225);
    sgFavorites_->setColumnHidden(2, true);
    sgFavorites_->setColumnHidden(3, true);
    sgFavorites_->horizontalHeader()->setStretchLastSection(false);

    button1_ = new QPushButton("check all", this);
    button1_->setObjectName("Button1");
    button2_ = new QPushButton("uncheck all", this);
    button2_->setObjectName("Button2");
    button3_ = new QPushButton("invert", this);
    button3_->setObjectName("Button3");
    btnDeleteFav_ = new QPushButton("delete", this);
    btnDeleteFav_->setObjectName("btnDeleteFav");
    // Stays disabled until the feature calls setDeleteEnabled(true).
    btnDeleteFav_->setEnabled(false);

    lblFavoritesReportName_ = new QLabel(this);
    lblFavoritesReportName_->setObjectName("lblFavoritesReportName");
    QFont bold = lblFavoritesReportName_->font();
    bold.setBold(true);
    lblFavoritesReportName_->setFont(bold);
    lblFavoritesOrientation_ = new QLabel(this);
    lblFavoritesOrientation_->setObjectName("lblFavoritesOrientation");
    // Hidden, yet its text is still set on each label click.
    lblFavoritesOrientation_->hide();

    gridModel_ = new ReportTableModel(lists.table(ListPage::Favorites), this);
    grid_ = new ReportGridControl(this);
    grid_->setObjectName("sgReportsFavorites");
    grid_->setModel(gridModel_);
    grid_->setItemDelegate(new ReportIconDelegate(grid_));
    grid_->setEnabled(false);
    QHeaderView* header = grid_->horizontalHeader();
    // Indexed by report-table column; a zero hides the column. For example, column 3 gets 400 px
    // and column 4 is hidden.
    const int widths[ReportTable::kColumns] = {32, 32, 32, 400, 0, 0, 150, 0, 0, 0, 80};
    for (int c = 0; c < ReportTable::kColumns; ++c) {
        if (widths[c] == 0)
            grid_->setColumnHidden(c, true);
        else
            header->resizeSection(c, widths[c]);
    }
    for (int c : {ReportTable::ColPdf, ReportTable::ColSpreadsheet, ReportTable::ColViewer})
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    new ColumnFitter(grid_, ReportTable::ColName);

    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(speedButton4_, 0, Qt::AlignLeft);
    leftBox->addWidget(sgFavorites_, 1);
    auto* marks = new QHBoxLayout();
    for (QPushButton* b : {button1_, button2_, button3_, btnDeleteFav_})
        marks->addWidget(b);
    leftBox->addLayout(marks);
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(lblFavoritesReportName_);
    rightBox->addWidget(grid_, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    // Extra width goes to the right pane with the report grid.
    split->setStretchFactor(1, 1);
    split->setSizes({320, 760});
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(split);

    connect(speedButton4_, &QPushButton::clicked, this, [this] { favorites_.refresh(); });
    // The grid's own check boxes are not used: a click on the mark column flips the mark once.
    connect(sgFavorites_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The table's row 0 is passed as 1; the feature's rows count from 1.
        favorites_.selectCell(row + 1, column);
        if (column == search::Favorites::kLabelColumn) {
            // Read after the click has been forwarded, from the report lists' selection for the
            // Favorites page.
            const browse::FolderSelection& s = lists_.selection(ListPage::Favorites);
            lblFavoritesReportName_->setText(fromUtf8(s.leafText));
            lblFavoritesOrientation_->setText(fromUtf8(s.orientation));
        }
    });
    connect(button1_, &QPushButton::clicked, this, [this] { favorites_.checkAll(); });
    connect(button2_, &QPushButton::clicked, this, [this] { favorites_.uncheckAll(); });
    connect(button3_, &QPushButton::clicked, this, [this] { favorites_.invertChecks(); });
    connect(btnDeleteFav_, &QPushButton::clicked, this, [this] { favorites_.deleteChecked(); });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The same +1 shift as for the favourites table.
        lists_.selectCell(ListPage::Favorites, i.row() + 1, i.column());
    });
    connect(grid_, &ReportGridControl::rowActivated, this,
            [this](int row) { lists_.selectCell(ListPage::Favorites, row + 1, ReportTable::ColName); });

    // The feature may call back into the page, so the page registers as view only after all its
    // widgets exist.
    favorites_.setView(this);
    // Owned by the page; the report lists receive only a raw pointer to it.
    gridView_ = std::make_unique<ReportGridView>(*gridModel_, *grid_);
    lists_.setView(ListPage::Favorites, gridView_.get());
}

// Nothing to unbind: the client core and its features end before the window that holds the pages.
FavoritesPage::~FavoritesPage() = default;

void FavoritesPage::install(PageHost& host, search::Favorites& favorites) {
    auto* lists = host.feature<browse::ReportLists>();
    // Without report lists there is no favourites tab.
    if (lists == nullptr) return;
    // Made when first shown, or when its report list first pushes into it; it reads the favourites
    // when made.
    const QString name = QStringLiteral("tsFavorites");
    lists->setView(ListPage::Favorites,
                   new LaterListView(
                       [&host, name]() -> browse::ReportListView& {
                           // Resolving through host.page makes the page on its first push, so the
                           // lists can push before the tab is shown.
                           return static_cast<FavoritesPage*>(host.page(name))->listView();
                       },
                       &host.window()));
    host.addPage(name, QStringLiteral("Favoritter"),
                 [&favorites, lists] { return new FavoritesPage(favorites, *lists); });
    // Adds the viewer button whether or not the tab has been made yet.
    addSetFavourite(host, favorites);
}

void FavoritesPage::addSetFavourite(PageHost& host, search::Favorites& favorites) {
    viewer::Viewer* viewed = host.feature<viewer::Viewer>();
    // Without a viewer no button is added.
    if (viewed == nullptr) return;
    // The button in the viewer's panel of controls, when its pages are made.
    host.whenViewerMade([&favorites, viewed](ViewerSurface& viewer) {
        // Made without a parent; it joins the viewer's controls through the layout handed to
        // addControls.
        auto* btn = new QPushButton(QStringLiteral("legg til i favoritter"));
        btn->setObjectName("btnSetFavF");
        btn->setFocusPolicy(Qt::TabFocus);
        auto* row = new QVBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(btn);
        viewer.addControls(ViewerControlPlace::Favourites, row);
        // With the button as context object, the connection ends when the button is destroyed.
        connect(btn, &QPushButton::clicked, btn,
                [&favorites, viewed] { favorites.addFavourite(viewed->orderNr10()); });
        // The answer's header says whether the report is one of the user's favourites already.
        viewed->subscribe([btn = QPointer<QPushButton>(btn)](const viewer::ViewerEvent& e) {
            if (const auto* known = std::get_if<viewer::FavouriteKnown>(&e); known && btn)
                btn->setEnabled(!known->favourite);
        });
    });
}

void FavoritesPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system; only shows caused by the application
    // ask the feature.
    if (!event->spontaneous()) favorites_.askIfEmpty();
}

// ---------------------------------------------------------------------------------------------
// search::FavoritesView

void FavoritesPage::favoritesChanged() {
    const auto& rows = favorites_.rows();
    // Resizes the table to the feature's rows and then replaces every item in each row.
    sgFavorites_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const search::FavoriteRow& f = rows[static_cast<std::size_t>(r)];
        auto* mark = new QTableWidgetItem();
        // Enabled but not user-checkable, so the shown mark always comes from f.marked.
        mark->setFlags(Qt::ItemIsEnabled);
        mark->setData(Qt::CheckStateRole, f.marked ? Qt::Checked : Qt::Unchecked);
        sgFavorites_->setItem(r, 0, mark);
        // The label, folder number and orientation fill columns 1 to 3 in that order.
        const QString cells[] = {fromUtf8(f.label()), fromUtf8(f.folderNr), fromUtf8(f.orientation)};
        for (int c = 1; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c - 1]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            sgFavorites_->setItem(r, c, item);
        }
    }
}

void FavoritesPage::setDeleteEnabled(bool enabled) {
    // Called by the feature, which decides when deleting is possible.
    btnDeleteFav_->setEnabled(enabled);
}

} // namespace rr::ui
