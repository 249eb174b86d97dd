#pragma once

#include <QPixmap>

namespace rr::ui {

// The small pictures of the main window's header, painted in code: the program logo, the three
// language flags, the menu and the message symbols.
class HeaderPictures {
public:
    static QPixmap logo();
    static QPixmap flagNO();
    static QPixmap flagEN();
    static QPixmap flagDE();
    static QPixmap menu();
    static QPixmap message();
};

} // namespace rr::ui
