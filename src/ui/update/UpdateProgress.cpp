/*
 * Status-bar progress bar for the self-update. `install` creates it hidden, inserts it among the
 * permanent widgets and registers it as the feature's view. From then on the feature drives it
 * through `showProgress` and `hideProgress`.
 */
#include "ui/update/UpdateProgress.h"

#include <QStatusBar>

#include "ui/PageHost.h"

#include <algorithm>

namespace rr::ui {

UpdateProgress::UpdateProgress(QWidget* parent) : QProgressBar(parent) {
    setObjectName("imgProgress");
    // Per-mille range, matching the scale `showProgress` computes.
    setRange(0, 1000);
    setTextVisible(false);
    setFixedWidth(100);
    hide();
}

void UpdateProgress::install(PageHost& host, update::SelfUpdate& feature) {
    install(host.statusBar(), feature, host.statusPanels());
}

UpdateProgress* UpdateProgress::install(QStatusBar& statusBar, update::SelfUpdate& feature,
                                        int firstPermanent) {
    auto* image = new UpdateProgress(&statusBar);
    statusBar.insertPermanentWidget(firstPermanent, image);
    image->hide();
    feature.setView(image);
    return image;
}

void UpdateProgress::showProgress(long long done, long long total) {
    // Per mille, so that sizes beyond the range of an int fit.
    const long long value = total > 0 ? std::clamp(done * 1000 / total, 0LL, 1000LL) : 0;
    setValue(static_cast<int>(value));
    if (isHidden()) show();
}

void UpdateProgress::hideProgress() {
    hide();
}

} // namespace rr::ui
