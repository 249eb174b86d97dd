#pragma once

#include <QPixmap>

namespace rr::ui {

// The shared pictures of the browsing pages (the hidden picture form of the program), painted in
// code and made once: the expand and collapse signs of the trees, the icons of the report grids and
// the 15 frames of the wait animation.
class BrowsePictures {
public:
    static constexpr int kWaitFrames = 15;

    static const QPixmap& imgExpanded();
    static const QPixmap& imgCollapsed();
    static const QPixmap& imgPDF();
    static const QPixmap& imgCSV();
    static const QPixmap& imgShowNormal();
    // Image1 to Image15: frame 1 to 15 of the wait animation.
    static const QPixmap& waitFrame(int frame);
};

} // namespace rr::ui
