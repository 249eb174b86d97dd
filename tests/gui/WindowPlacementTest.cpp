#include <gtest/gtest.h>

#include "ui/WindowPlacement.h"

namespace rr::ui {
namespace {

struct PlacementCase {
    const char* name;
    QRect wanted;
    QMargins frame;
    QRect expected;
};

class WindowPlacementFit : public ::testing::TestWithParam<PlacementCase> {};

// A screen of 1280 x 1000 with a panel of 32 pixels at its top.
const QRect kAvailable(0, 32, 1280, 968);

TEST_P(WindowPlacementFit, KeepsTheWholeWindowOnTheAvailableArea) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(WindowPlacement::fit(c.wanted, c.frame, kAvailable), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementFit,
    ::testing::Values(PlacementCase{"Fits", QRect(200, 200, 800, 600), {}, QRect(200, 200, 800, 600)},
                      // The first instance's 400,400 in 1100 x 720: moved left and up, the size kept.
                      PlacementCase{"MovedIn", QRect(400, 400, 1100, 720), {}, QRect(180, 280, 1100, 720)},
                      // With a frame of 4 pixels and a title bar of 24: the frame fits too.
                      PlacementCase{"FrameFits", QRect(400, 400, 1100, 720), QMargins(4, 24, 4, 4),
                                    QRect(176, 276, 1100, 720)},
                      // Larger than the screen: shrunk to it.
                      PlacementCase{"Shrunk", QRect(0, 0, 2000, 1500), {}, QRect(0, 32, 1280, 968)},
                      PlacementCase{"ShrunkWithFrame", QRect(0, 0, 2000, 1500), QMargins(4, 24, 4, 4),
                                    QRect(4, 56, 1272, 940)},
                      // Left on a screen that is gone (far left, above): back onto this one.
                      PlacementCase{"OffScreen", QRect(-3000, -500, 600, 400), {}, QRect(0, 32, 600, 400)}),
    [](const ::testing::TestParamInfo<PlacementCase>& c) { return std::string(c.param.name); });

TEST(WindowPlacement, NoScreenAreaLeavesThePlace) {
    EXPECT_EQ(WindowPlacement::fit(QRect(1, 2, 3, 4), {}, QRect()), QRect(1, 2, 3, 4));
}

} // namespace
} // namespace rr::ui
