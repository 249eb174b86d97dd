// What a feature's page installer gets of the main window: the tab control to add its pages to,
// the wait overlay, the viewer's pages to work in (their grids and the panel of viewer controls),
// and the other features it reads. Every installer has the one signature
//     static void install(PageHost& host, TheFeature& feature);
// and TForm1::attachFeatures calls it with one line. No installer looks another feature's widgets
// up by name.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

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

    PageHost(TForm1& window, QTabWidget& tabs, TFormWait& wait);

    TForm1& window() { return window_; }
    QTabWidget& tabs() { return tabs_; }
    TFormWait& wait() { return wait_; }
    // The window's status bar, for a feature's permanent status images, and the number of its other
    // widgets (the lamps and the message panel), which come before the permanent ones.
    QStatusBar& statusBar();
    int statusPanels() const;
    // Adds a feature's controls to the window's header (Panel2).
    void addHeaderControls(QWidget* controls);

    // Adds a feature's page (named by its object name) as a tab with that caption, at its place in
    // kTabOrder.
    void addPage(QWidget* page, const QString& caption);
    // Adds a page that is made when it is first needed: when its tab is chosen, or when page(name)
    // asks for it (a feature that pushes into the page before it was shown). Until then its tab
    // holds an empty sheet of that name. make() returns the page, named `name`.
    void addPage(const QString& name, const QString& caption, std::function<QWidget*()> make);
    // The page of that name, made now when it was not yet; nullptr when there is none.
    QWidget* page(const QString& name);
    // Shows or hides the tab of the page of that name, made or not (a page made later keeps it).
    void setTabVisible(const QString& name, bool visible);
    // A page or window made after the start: what was told to the window's existing widgets (the
    // texts of the current language) is told to it, through the functions given to whenMade.
    void made(QWidget* widget);
    void whenMade(std::function<void(QWidget*)> told) { told_.push_back(std::move(told)); }
    // A window made at its first use (it calls made() then); make() makes it when it is not yet.
    void addLaterWindow(std::function<void()> make) { laterWindows_.push_back(std::move(make)); }
    // Makes every page and window not made yet (the list of every text of the windows needs them).
    void makeAll();

    // The viewer's pages once they are made (when a report is first opened or they are asked for);
    // nullptr before, and in a client without the viewer.
    ViewerSurface* viewer() const { return viewer_; }
    // Work on the viewer's pages (their grids, sheets and panel of controls): it runs when they are
    // made, in the order given, at once when they are made already; never in a client without them.
    void whenViewerMade(std::function<void(ViewerSurface&)> work);
    // The viewer's pages have been made: the work waiting for them runs.
    void viewerMade(ViewerSurface& viewer);

    // The window's own home page (tsHome) and the header's envelope image (imgMessage), for the
    // messages the home page shows.
    QWidget* homePage() const { return homePage_; }
    QWidget* messageImage() const { return messageImage_; }
    void setHome(QWidget* page, QWidget* image) {
        homePage_ = page;
        messageImage_ = image;
    }

    // Whether the client's features are still there. The client's core, which owns them, ends
    // before its window: a page that tells its feature when it goes keeps this and looks first.
    std::shared_ptr<const bool> featuresLive() const { return featuresLive_; }
    void featuresEnded() { *featuresLive_ = false; }

    // Another feature of the client, or nullptr when the client does not run it.
    template <typename T> T* feature() const { return features_ ? features_->find<T>() : nullptr; }
    void setFeatures(const core::FeatureList* features) { features_ = features; }

private:
    struct LaterPage {
        QWidget* sheet; // the empty sheet in its tab until the page is made
        std::function<QWidget*()> make;
    };
    QWidget* makePage(std::size_t later);

    TForm1& window_;
    QTabWidget& tabs_;
    TFormWait& wait_;
    ViewerSurface* viewer_ = nullptr;
    QWidget* homePage_ = nullptr;
    QWidget* messageImage_ = nullptr;
    const core::FeatureList* features_ = nullptr;
    std::vector<LaterPage> later_;
    std::vector<std::function<void(QWidget*)>> told_;
    std::vector<std::function<void()>> laterWindows_;
    std::vector<std::function<void(ViewerSurface&)>> viewerWork_;
    std::shared_ptr<bool> featuresLive_ = std::make_shared<bool>(true);
};

} // namespace rr::ui
