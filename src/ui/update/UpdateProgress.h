// The progress image of the self-update in the status bar: shown while a new version is received.
#pragma once

#include <QProgressBar>

#include "update/SelfUpdate.h"
#include "update/UpdateView.h"

class QStatusBar;

namespace rr::ui {

class PageHost;

class UpdateProgress final : public QProgressBar, public update::UpdateView {
public:
    // Puts the image into the status bar (hidden) as its first permanent widget, which is the
    // widget at index `firstPermanent` (the status bar's other widgets come before it), and shows the
    // feature's downloads in it. The window outlives the client core, so the image outlives the
    // feature.
    static UpdateProgress* install(QStatusBar& statusBar, update::SelfUpdate& feature,
                                   int firstPermanent = 0);
    // The same, into the main window's status bar.
    static void install(PageHost& host, update::SelfUpdate& feature);

    void showProgress(long long done, long long total) override;
    void hideProgress() override;

private:
    explicit UpdateProgress(QWidget* parent);
};

} // namespace rr::ui
