/*
 * Paints the header's small pictures into new transparent pixmaps with QPainter, one fresh pixmap
 * per call, with nothing cached between calls. The three flags share one size, 24 by 16. flagNO
 * goes through the nordic helper, which lays a wide cross and a narrow one on the same centre
 * lines. The other pictures are painted directly in their own functions.
 */
#include "ui/HeaderPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace rr::ui {

namespace {
// Every flag is this size; the pixel offsets of the crosses in nordic and flagEN are counted in
// it.
constexpr int kFlagW = 24;
constexpr int kFlagH = 16;

// A new pixmap's contents are undefined until filled; filling with transparent lets any pixel left
// unpainted show what is behind it.
QPixmap blank(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// A Nordic cross flag: field, outer cross, inner cross.
QPixmap nordic(QColor field, QColor outer, QColor inner) {
    QPixmap pm = blank(kFlagW, kFlagH);
    QPainter p(&pm);
    p.fillRect(pm.rect(), field);
    // The outer cross's bars are 6 wide (x 6 to 12, y 5 to 11). The inner cross's 2-wide bars (x 8
    // to 10, y 7 to 9) sit on the same centre lines, so a band of the outer colour stays on each
    // side.
    p.fillRect(6, 0, 6, kFlagH, outer);
    p.fillRect(0, 5, kFlagW, 6, outer);
    p.fillRect(8, 0, 2, kFlagH, inner);
    p.fillRect(0, 7, kFlagW, 2, inner);
    return pm;
}
} // namespace

QPixmap HeaderPictures::logo() {
    QPixmap pm = blank(48, 40);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(128, 0, 0));
    p.setPen(Qt::NoPen);
    // A 2-pixel transparent margin is left round the 44 by 36 body, which has corners of radius 6.
    p.drawRoundedRect(QRectF(2, 2, 44, 36), 6, 6);
    p.setPen(Qt::white);
    QFont f("Arial", 14, QFont::Bold);
    p.setFont(f);
    // Centred on the whole pixmap, which has the same centre as the rounded body.
    p.drawText(pm.rect(), Qt::AlignCenter, "rR");
    return pm;
}

QPixmap HeaderPictures::flagNO() {
    return nordic(QColor(186, 12, 47), Qt::white, QColor(0, 32, 91));
}

QPixmap HeaderPictures::flagEN() {
    QPixmap pm = blank(kFlagW, kFlagH);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(pm.rect(), QColor(1, 33, 105));
    // Each diagonal is drawn twice: first 3 wide in white, then 1 wide in red on the same line,
    // which leaves a white edge on each side. The upright cross comes after and covers the middle
    // of the diagonals.
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 0, kFlagW, kFlagH);
    p.drawLine(0, kFlagH, kFlagW, 0);
    p.setPen(QPen(QColor(200, 16, 46), 1));
    p.drawLine(0, 0, kFlagW, kFlagH);
    p.drawLine(0, kFlagH, kFlagW, 0);
    // White bars 6 wide (x 9 to 15, y 5 to 11), then red bars 4 wide, one pixel inside them (x 10
    // to 14, y 6 to 10).
    p.fillRect(9, 0, 6, kFlagH, Qt::white);
    p.fillRect(0, 5, kFlagW, 6, Qt::white);
    p.fillRect(10, 0, 4, kFlagH, QColor(200, 16, 46));
    p.fillRect(0, 6, kFlagW, 4, QColor(200, 16, 46));
    return pm;
}

QPixmap HeaderPictures::flagDE() {
    QPixmap pm = blank(kFlagW, kFlagH);
    QPainter p(&pm);
    // 16 / 3 is 5 in integer division, so the stripes are 5, 5 and 6 pixels high; the bottom
    // stripe takes the remainder.
    const int third = kFlagH / 3;
    p.fillRect(0, 0, kFlagW, third, Qt::black);
    p.fillRect(0, third, kFlagW, third, QColor(221, 0, 0));
    p.fillRect(0, 2 * third, kFlagW, kFlagH - 2 * third, QColor(255, 206, 0));
    return pm;
}

QPixmap HeaderPictures::menu() {
    QPixmap pm = blank(24, 24);
    QPainter p(&pm);
    // Three bars, each 18 wide from x 3 and 3 high, at y 5, 11 and 17.
    for (int i = 0; i < 3; ++i)
        p.fillRect(3, 5 + i * 6, 18, 3, QColor(60, 60, 60));
    return pm;
}

QPixmap HeaderPictures::message() {
    QPixmap pm = blank(28, 24);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 5, 22, 15));
    // The flap is an open path from the two top corners down to (14, 14); with no brush set, only
    // its two lines are stroked.
    QPainterPath flap;
    flap.moveTo(3, 5);
    flap.lineTo(14, 14);
    flap.lineTo(25, 5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    return pm;
}

} // namespace rr::ui
