// Where the main window goes on the screen: the place asked for (this instance's start position or
// where the window was last), moved and shrunk so that the whole window, frame included, lies on
// the screen's available area (without panels and docks).
#pragma once

#include <QMargins>
#include <QRect>

namespace rr::ui {

struct WindowPlacement {
    // wanted: the window's inner rectangle as asked for; frame: the window manager's frame around
    // it (none known yet: zero); available: the screen's available area. Returns the inner
    // rectangle to use: no larger than the area leaves room for, its frame inside the area.
    static QRect fit(const QRect& wanted, const QMargins& frame, const QRect& available);
};

} // namespace rr::ui
