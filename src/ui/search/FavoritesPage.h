#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "search/Favorites.h"
#include "ui/browse/ReportGridView.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rr::browse {
class ReportLists;
}

namespace rr::ui {

class PageHost;

class ReportGridControl;
class ReportTableModel;

// The favourites page tsFavorites: the refresh button, the favourites grid sgFavorites with its
// check-box column, "check all", "uncheck all", "invert" and "delete" on the left; the selected
// favourite's name and the favourites report grid sgReportsFavorites on the right. Clicks go to the
// favourites and the report lists; it builds no payload.
class FavoritesPage final : public QWidget, public search::FavoritesView {
    Q_OBJECT
public:
    FavoritesPage(search::Favorites& favorites, browse::ReportLists& lists, QWidget* parent = nullptr);
    ~FavoritesPage() override;

    // Adds the tab tsFavorites (with the report lists; without them there is none), its page made
    // when first shown or when the favourites report list first pushes into it, and puts the button "legg til
    // i favoritter" (btnSetFavF) among the viewer's controls: it makes the report being viewed a favourite,
    // and is usable while that report is none yet.
    static void install(PageHost& host, search::Favorites& favorites);

    QTableWidget* favoritesGrid() const { return sgFavorites_; }
    ReportGridControl* reportGrid() const { return grid_; }
    // What the favourites report list pushes.
    browse::ReportListView& listView() { return *gridView_; }

    // search::FavoritesView
    void favoritesChanged() override;
    void setDeleteEnabled(bool enabled) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void addSetFavourite(PageHost& host, search::Favorites& favorites);

    search::Favorites& favorites_;
    browse::ReportLists& lists_;
    QPushButton* speedButton4_;
    QTableWidget* sgFavorites_;
    QPushButton* button1_;
    QPushButton* button2_;
    QPushButton* button3_;
    QPushButton* btnDeleteFav_;
    QLabel* lblFavoritesReportName_;
    QLabel* lblFavoritesOrientation_;
    ReportTableModel* gridModel_;
    ReportGridControl* grid_;
    std::unique_ptr<ReportGridView> gridView_; // what the favourites report list pushes
};

} // namespace rr::ui
