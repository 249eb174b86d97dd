#include "ui/browse/BrowsePictures.h"

#include <QPainter>
#include <QVector>

#include <cmath>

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

// A sheet of paper with a folded corner and a label in the given colour.
QPixmap document(QColor color, const QString& label) {
    QPixmap pm = blank(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF sheet({QPointF(6, 2), QPointF(21, 2), QPointF(27, 8), QPointF(27, 30), QPointF(6, 30)});
    p.setPen(QPen(QColor(90, 91, 93), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawLine(QPointF(21, 2), QPointF(21, 8));
    p.drawLine(QPointF(21, 8), QPointF(27, 8));
    if (!label.isEmpty()) {
        p.fillRect(QRectF(2, 14, 28, 11), color);
        p.setPen(Qt::white);
        QFont f("Arial");
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(2, 14, 28, 11), Qt::AlignCenter, label);
    }
    return pm;
}

QPixmap viewer() {
    QPixmap pm = document(Qt::transparent, {});
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 160));
    for (int y = 12; y <= 26; y += 4)
        p.drawLine(9, y, 24, y);
    return pm;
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
    static const QPixmap pm = document(QColor(192, 0, 0), "PDF");
    return pm;
}

const QPixmap& BrowsePictures::imgCSV() {
    static const QPixmap pm = document(QColor(0, 128, 0), "XLS");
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
