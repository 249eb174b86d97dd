// The viewer's two tab sheets: tsViewer with the list view sgList, tsPageViewer with the page view
// sgPage and its navigation panel Panel3, and the panel of viewer controls pnViewerControls that
// moves to whichever of the two is active. Clicks go to the viewer; what the viewer pushes
// (ViewerView) is shown. The grids read their rows from the viewer's line store. The features that
// work in the viewer reach the grids, the sheets and the panel through the page host
// (ViewerSurface) and add their controls to the panel.
#pragma once

#include <QObject>
#include <QPointer>

#include "ui/PageHost.h"
#include "viewer/ViewerView.h"

class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;
class QPushButton;
class QTabWidget;
class QWidget;

namespace rr::viewer {
class Viewer;
}

namespace rr::ui {

class ReportGrid;

class ViewerPages final : public QObject, public viewer::ViewerView, public ViewerSurface {
    Q_OBJECT
public:
    // Adds the pages' tabs; the pages are made when first needed (a report opened, a tab chosen),
    // bound to the viewer and lent to the features that work in them (host.whenViewerMade).
    static void install(PageHost& host, viewer::Viewer& viewer);
    // Builds both sheets and binds them to the viewer; the page host puts them in their tabs.
    ViewerPages(PageHost& host, viewer::Viewer& viewer);
    ~ViewerPages() override;

    ReportGrid* sgList() const { return sgList_; }
    ReportGrid* sgPage() const { return sgPage_; }

    // ViewerSurface
    QWidget& listSheet() override { return *tsViewer_; }
    QWidget& pageSheet() override { return *tsPageViewer_; }
    ReportGrid& listGrid() override { return *sgList_; }
    ReportGrid& pageGrid() override { return *sgPage_; }
    void addControls(ViewerControlPlace place, QLayout* row) override;

    // viewer::ViewerView
    void setControls(const viewer::ViewerControls& controls) override;
    void activateListTab() override;
    void activatePageTab() override;
    void listChanged(bool fromTop) override;
    void pageChanged() override;
    void setSelPage(std::string_view text) override;

private:
    void buildListPage();
    void buildPagePage();
    void buildControls();
    // PageControl1Change: the controls panel follows the active viewer tab.
    void pageControlChanged();
    void setTabVisible(QWidget* page, bool visible);
    void goToPageFromList(int page);

    viewer::Viewer& viewer_;
    QTabWidget* pageControl_ = nullptr;

    QPointer<QWidget> tsViewer_;
    QPointer<QWidget> tsPageViewer_;
    ReportGrid* sgList_ = nullptr;
    ReportGrid* sgPage_ = nullptr;

    QWidget* panel3_ = nullptr;
    QPushButton* btnFirstPage_ = nullptr;
    QPushButton* btnPrevPage_ = nullptr;
    QPushButton* btnNextPage_ = nullptr;
    QPushButton* btnLastPage_ = nullptr;
    QLabel* lblActPage_ = nullptr;
    QLineEdit* edtActPage_ = nullptr;
    QLabel* lblPagecountOf_ = nullptr;
    QLineEdit* edtPagecount_ = nullptr;
    QLineEdit* edtSelPage_ = nullptr;
    QPushButton* btnGetSelPage_ = nullptr;
    QWidget* panelMarkedPrint_ = nullptr;

    QWidget* pnViewerControls_ = nullptr;
    QLabel* lblPages_ = nullptr;
    QLabel* lblPageMaxShow_ = nullptr;
    QLabel* lblPagesOf_ = nullptr;
    QLabel* lblPageCount_ = nullptr;
    QLabel* lblOrdernrCaption_ = nullptr;
    QLabel* lblOrdernr_ = nullptr;
    QPushButton* btnMorePages_ = nullptr;
    QPushButton* btnMarkPrint_ = nullptr;
    // The panel's places for the features' controls (ViewerControlPlace), in order.
    QVBoxLayout* places_[4] = {};
    QPushButton* bitBtn1_ = nullptr;
    QPushButton* bitBtn2_ = nullptr;
    QPushButton* sbWhite_ = nullptr;
    QPushButton* sbGray_ = nullptr;

    viewer::ViewerControls shown_;
};

} // namespace rr::ui
