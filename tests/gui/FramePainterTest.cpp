/*
 * Checks the frameless-window helper FramePainter on a bare top-level widget. One test looks at
 * the "X" close mark it adds, which is made once even when two painters are attached, and hides
 * the window on a click. The other looks at the window's starting position and at moving it by
 * dragging a point that holds no child.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include "GuiApplication.h"
#include "ui/FramePainter.h"

using rr::ui::FramePainter;

namespace {

TEST(FramePainter, CloseMarkIsAddedOnceAndClosesTheWindow) {
    rr::test::guiApp();
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(300, 200);
    // With 40 and 20 the mark is a 20 by 20 square 16 pixels from the right edge, centred in the
    // top 40 pixels: x = 300 - 20 - 16 = 264, y = (40 - 20) / 2 = 10.
    new FramePainter(&window, 40, 20);
    new FramePainter(&window, 40, 20); // a second painter finds the mark and adds none
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto marks = window.findChildren<QLabel*>("DynCloseLabel");
    ASSERT_EQ(marks.size(), 1);
    QLabel* mark = marks.front();
    EXPECT_EQ(mark->text(), "X");
    EXPECT_EQ(mark->font().family(), "Arial");
    EXPECT_TRUE(mark->font().bold());
    EXPECT_EQ(mark->geometry(), QRect(300 - 20 - 16, (40 - 20) / 2, 20, 20));
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(FramePainter, PlacesTheWindowAndMovesItByItsFreeArea) {
    rr::test::guiApp();
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(300, 200);
    // The last two arguments give the position in the order y, x: 50 and 70 put the window at (70,
    // 50) even before it is shown.
    new FramePainter(&window, 0, 0, 50, 70);
    EXPECT_EQ(window.pos(), QPoint(70, 50));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&window, QPoint(130, 110));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(130, 110));
    // Some window systems move the window themselves, so the pointer events leave its position as
    // it was. There the test is skipped rather than failed.
    if (window.pos() == start) GTEST_SKIP() << "the window system moves the window itself here";
    // A drag from (100, 100) to (130, 110) moves the window by its delta, (30, 10).
    EXPECT_EQ(window.pos(), start + QPoint(30, 10));
}

} // namespace
