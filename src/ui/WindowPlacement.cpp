#include "ui/WindowPlacement.h"

#include <algorithm>

namespace rr::ui {

QRect WindowPlacement::fit(const QRect& wanted, const QMargins& frame, const QRect& available) {
    if (available.isEmpty()) return wanted;
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int width = std::max(1, std::min(wanted.width(), available.width() - frameWidth));
    const int height = std::max(1, std::min(wanted.height(), available.height() - frameHeight));
    // The frame's left edge no further right than leaves the frame on the area, and not left of it.
    const int frameLeft = std::max(
        available.left(), std::min(wanted.left() - frame.left(), available.right() + 1 - width - frameWidth));
    const int frameTop = std::max(
        available.top(), std::min(wanted.top() - frame.top(), available.bottom() + 1 - height - frameHeight));
    return {frameLeft + frame.left(), frameTop + frame.top(), width, height};
}

} // namespace rr::ui
