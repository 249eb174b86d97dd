// What a feature's page installer gets of the main window: the tab control to add its pages to,
// the wait overlay, the viewer's pages to work in (their grids and the panel of viewer controls),
// and the other features it reads. Every installer has the one signature
//     static void install(PageHost& host, TheFeature& feature);
// and TForm1::attachFeatures calls it with one line. No installer looks another feature's widgets
// up by name.
#pragma once

#include <QString>
#include <string_view>

#include "core/FeatureList.h"

class QLayout;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace rr::ui {

class ReportGrid;
class TForm1;
class TFormWait;

// Where a feature's controls go in the panel of viewer controls, top to bottom below the viewer's own.
enum class ViewerControlPlace { Printing, Favourites, Find, Notes };

// What the viewer's pages lend the features that work in the viewer (find, printing, favourites ...).
class ViewerSurface {
public:
    virtual ~ViewerSurface() = default;
    virtual QWidget& listSheet() = 0;   // tsViewer
    virtual QWidget& pageSheet() = 0;   // tsPageViewer
    virtual ReportGrid& listGrid() = 0; // sgList
    virtual ReportGrid& pageGrid() = 0; // sgPage
    // Adds a row of a feature's controls to the panel pnViewerControls (it moves with the active
    // viewer tab); the row's widgets become the panel's.
    virtual void addControls(ViewerControlPlace place, QLayout* row) = 0;
};

class PageHost {
public:
    // The tab sheets of the window in their order; a page not named here follows them.
    static constexpr std::string_view kTabOrder[] = {
        "tsHome",      "tsFolderView", "tsDateView",   "tsNameView",    "tsSearch",
        "tsFavorites", "tsViewer",     "tsPageViewer", "tsSpreadsheet", "tsPrintJobs"};

    PageHost(TForm1& window, QTabWidget& tabs, TFormWait& wait) : window_(window), tabs_(tabs), wait_(wait) {}

    TForm1& window() { return window_; }
    QTabWidget& tabs() { return tabs_; }
    TFormWait& wait() { return wait_; }
    // The window's status bar, for a feature's permanent status images.
    QStatusBar& statusBar();
    // Adds a feature's controls to the window's header (Panel2).
    void addHeaderControls(QWidget* controls);

    // Adds a feature's page (named by its object name) as a tab with that caption, at its place in
    // kTabOrder.
    void addPage(QWidget* page, const QString& caption);

    // The viewer's pages, once installed; nullptr in a client without the viewer.
    ViewerSurface* viewer() const { return viewer_; }
    void setViewer(ViewerSurface* viewer) { viewer_ = viewer; }

    // The window's own home page (tsHome) and the header's envelope image (imgMessage), for the
    // messages the home page shows.
    QWidget* homePage() const { return homePage_; }
    QWidget* messageImage() const { return messageImage_; }
    void setHome(QWidget* page, QWidget* image) {
        homePage_ = page;
        messageImage_ = image;
    }

    // Another feature of the client, or nullptr when the client does not run it.
    template <typename T> T* feature() const { return features_ ? features_->find<T>() : nullptr; }
    void setFeatures(const core::FeatureList* features) { features_ = features; }

private:
    TForm1& window_;
    QTabWidget& tabs_;
    TFormWait& wait_;
    ViewerSurface* viewer_ = nullptr;
    QWidget* homePage_ = nullptr;
    QWidget* messageImage_ = nullptr;
    const core::FeatureList* features_ = nullptr;
};

} // namespace rr::ui
