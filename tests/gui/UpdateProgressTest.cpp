#include <gtest/gtest.h>

#include <QStatusBar>

#include "GuiApplication.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"
#include "ui/update/UpdateProgress.h"
#include "update/SelfUpdate.h"

namespace rr::test {
namespace {

// The progress image shows a running part download in the status bar and goes when it ends.
TEST(UpdateProgress, ShownWhileAPartDownloadRuns) {
    guiApp();
    QStatusBar bar;
    FeatureHarness h;
    update::SelfUpdate::Config c;
    c.wait = [](int) {};
    c.launcher = [](const std::filesystem::path&, const std::vector<std::string>&) { return true; };
    c.folderWritable = [](const std::filesystem::path&) { return true; };
    auto& feature = h.add(std::make_unique<update::SelfUpdate>(h.context(), h.host, std::move(c)));
    auto* image = ui::UpdateProgress::install(bar, feature);
    EXPECT_EQ(image->objectName(), "imgProgress");
    EXPECT_TRUE(image->isHidden());

    // Four parts announced.
    h.feed(serverFrame(99, cmd("CHKUPDATE2", "YV1        00300000170000400001000020000300004")));
    EXPECT_FALSE(image->isHidden());
    h.feed(serverFrame(99, cmd("GETSWPART", "000170000100002ab")));
    EXPECT_EQ(image->value(), 250);
    // A part shorter than its length abandons the download: the image goes.
    h.feed(serverFrame(99, cmd("GETSWPART", "000170000200009ab")));
    EXPECT_TRUE(image->isHidden());
}

} // namespace
} // namespace rr::test
