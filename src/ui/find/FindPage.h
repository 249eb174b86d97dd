// Find and marked-up lines in the viewer's windows: the found counters lblFound and lblFindCount
// and the buttons sbFind, sbFindNext ("next") and sbFindPrev ("previous") among the viewer's
// controls, the find window, the keys (Ctrl+F opens the find window, F3 and Shift+F3 step, Tab
// steps while the list view is visible), what both grids draw of found text and marked-up lines,
// and the clicks on links.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "find/FindView.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace rr::find {
class Finder;
}

namespace rr::ui {

class FindWindow;
class PageHost;
class ReportGrid;

class FindPage final : public QObject, public find::FindView {
    Q_OBJECT
public:
    // Binds to the viewer's pages (none: nothing to bind to) and adds its controls to them.
    static void install(PageHost& host, find::Finder& finder);
    FindPage(PageHost& host, find::Finder& finder);
    ~FindPage() override;

    // The find window, made when first asked for.
    FindWindow* findWindow();
    // sbFindClick: the find window, modal over the main window.
    void sbFindClick();

    // find::FindView
    void setStepButtonsEnabled(bool enabled) override;
    void setFindCounters(bool visible, const std::string& count) override;
    int activeTab() const override;
    void setActiveTab(int tab) override;
    void showListRow(std::size_t row) override;
    void setListTopRow(std::size_t row) override;
    void showPageRow(std::size_t row, bool force) override;
    void repaintGrids() override;

private:
    void addPainters();
    void addControls(PageHost& host);

    QWidget& form_;
    find::Finder& finder_;
    std::shared_ptr<const bool> featuresLive_; // the finder is still there
    QPointer<QTabWidget> pageControl_;
    QPointer<ReportGrid> sgList_;
    QPointer<ReportGrid> sgPage_;
    QPointer<QWidget> tsViewer_;
    QPointer<QWidget> tsPageViewer_;
    QLabel* lblFound_ = nullptr;
    QLabel* lblFindCount_ = nullptr;
    QPushButton* sbFind_ = nullptr;
    QPushButton* sbFindNext_ = nullptr;
    QPushButton* sbFindPrev_ = nullptr;
    FindWindow* findWindow_ = nullptr;
};

} // namespace rr::ui
