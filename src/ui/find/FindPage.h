// Find and marked-up lines in the viewer's windows: the buttons sbFind, sbFindNext ("next") and
// sbFindPrev ("previous") beside the found counters, the find window, the keys (Ctrl+F opens the
// find window, F3 and Shift+F3 step, Tab steps while the list view is visible), the drawing hooks
// of both grids and the clicks on links.
#pragma once

#include <QObject>
#include <QPointer>

#include "find/FindView.h"

class QPushButton;
class QTabWidget;
class QWidget;

namespace rr::find {
class Finder;
}

namespace rr::ui {

class ReportGrid;
class TFormSearch;

class FindPage final : public QObject, public find::FindView {
    Q_OBJECT
public:
    // Binds to the viewer's pages already in the window.
    FindPage(QWidget& form, find::Finder& finder);
    ~FindPage() override;

    // The find window, made when first asked for.
    TFormSearch* formSearch();
    // sbFindClick: the find window, modal over the main window.
    void sbFindClick();

    // find::FindView
    void setStepButtonsEnabled(bool enabled) override;
    int activeTab() const override;
    void setActiveTab(int tab) override;
    void showListRow(std::size_t row) override;
    void setListTopRow(std::size_t row) override;
    void showPageRow(std::size_t row, bool force) override;
    void repaintGrids() override;

private:
    void installHooks();
    void addButtons(QWidget& form);

    QWidget& form_;
    find::Finder& finder_;
    QPointer<QTabWidget> pageControl_;
    QPointer<ReportGrid> sgList_;
    QPointer<ReportGrid> sgPage_;
    QPointer<QWidget> tsViewer_;
    QPointer<QWidget> tsPageViewer_;
    QPushButton* sbFind_ = nullptr;
    QPushButton* sbFindNext_ = nullptr;
    QPushButton* sbFindPrev_ = nullptr;
    TFormSearch* formSearch_ = nullptr;
};

} // namespace rr::ui
