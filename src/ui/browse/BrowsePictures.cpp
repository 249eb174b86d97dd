#include "ui/browse/BrowsePictures.h"

#include <QPainter>
#include <QVector>

#include <cmath>
#include <functional>

namespace rr::ui {

namespace {

QPixmap blank(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// A small box with a minus (open) or a plus (closed).
QPixmap sign(bool expanded) {
    QPixmap pm = blank(16, 16);
    QPainter p(&pm);
    p.setPen(QColor(90, 91, 93));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(5, 8, 10, 8);
    if (!expanded) p.drawLine(8, 5, 8, 10);
    return pm;
}

// The grid icons are drawn at the size they are shown in (a 32-pixel column less 8 pixels on each
// side, a 24-pixel row less 2 pixels above and below): a sheet of paper with a folded corner.
constexpr int kIconW = 16;
constexpr int kIconH = 20;

QPixmap sheet(const std::function<void(QPainter&)>& inside) {
    QPixmap pm = blank(kIconW, kIconH);
    QPainter p(&pm);
    const QPolygon outline({QPoint(1, 0), QPoint(10, 0), QPoint(15, 5), QPoint(15, 19), QPoint(1, 19)});
    p.setPen(QColor(90, 91, 93));
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    p.drawLine(10, 0, 10, 5);
    p.drawLine(10, 5, 15, 5);
    inside(p);
    return pm;
}

// A red band across the sheet: the PDF file.
QPixmap pdf() {
    return sheet([](QPainter& p) {
        p.fillRect(QRect(2, 9, 13, 6), QColor(192, 0, 0));
        p.setPen(Qt::white);
        p.drawLine(4, 12, 12, 12);
    });
}

// A green grid on the sheet: the spreadsheet.
QPixmap spreadsheet() {
    return sheet([](QPainter& p) {
        p.setPen(QColor(0, 128, 0));
        p.drawRect(3, 7, 10, 10);
        p.drawLine(3, 10, 13, 10);
        p.drawLine(3, 13, 13, 13);
        p.drawLine(8, 7, 8, 17);
    });
}

// Blue lines of text on the sheet: the text viewer.
QPixmap viewer() {
    return sheet([](QPainter& p) {
        p.setPen(QColor(0, 0, 160));
        for (int y = 7; y <= 16; y += 3)
            p.drawLine(3, y, 12, y);
    });
}

// A ring of 15 dots; the frame's dot and the two behind it are dark.
QPixmap waitPicture(int frame) {
    QPixmap pm = blank(64, 64);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < BrowsePictures::kWaitFrames; ++i) {
        const double a = 2 * M_PI * i / BrowsePictures::kWaitFrames - M_PI / 2;
        const int behind = (frame - 1 - i + BrowsePictures::kWaitFrames) % BrowsePictures::kWaitFrames;
        const int shade = behind == 0 ? 40 : behind == 1 ? 110 : behind == 2 ? 170 : 215;
        p.setBrush(QColor(shade, shade, shade));
        p.drawEllipse(QPointF(32 + 24 * std::cos(a), 32 + 24 * std::sin(a)), 4, 4);
    }
    return pm;
}

} // namespace

const QPixmap& BrowsePictures::imgExpanded() {
    static const QPixmap pm = sign(true);
    return pm;
}

const QPixmap& BrowsePictures::imgCollapsed() {
    static const QPixmap pm = sign(false);
    return pm;
}

const QPixmap& BrowsePictures::imgPDF() {
    static const QPixmap pm = pdf();
    return pm;
}

const QPixmap& BrowsePictures::imgCSV() {
    static const QPixmap pm = spreadsheet();
    return pm;
}

const QPixmap& BrowsePictures::imgShowNormal() {
    static const QPixmap pm = viewer();
    return pm;
}

const QPixmap& BrowsePictures::waitFrame(int frame) {
    static const QVector<QPixmap> frames = [] {
        QVector<QPixmap> v;
        for (int i = 1; i <= kWaitFrames; ++i)
            v.push_back(waitPicture(i));
        return v;
    }();
    const int i = frame < 1 || frame > kWaitFrames ? 0 : frame - 1;
    return frames[i];
}

} // namespace rr::ui
