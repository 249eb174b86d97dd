/*
 * Maps Canvas calls onto a QPainter while keeping font, pen and brush state in the canvas. The
 * brush is never set on the painter: solid fills are drawn explicitly in rectangle and textOut.
 * Text is drawn with the font's colour and the previous pen is restored afterwards, so pen state
 * stays as setPen left it.
 */
#include "print/qt/QPainterCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>

#include <stdexcept>

#include "print/qt/QtPicture.h"

namespace rr::print {

namespace {
QString qs(std::string_view text) {
    // Uses the view's length, so the text needs no terminating NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QColor QPainterCanvas::toQColor(Color c) {
    return QColor(static_cast<int>(red(c)), static_cast<int>(green(c)), static_cast<int>(blue(c)));
}

QPainterCanvas::QPainterCanvas(QPainter& painter) : painter_(painter) {
    // Pushes the default font and pen onto the painter.
    setFont(font_);
    setPen(penColor_, penWidth_);
}

void QPainterCanvas::setFont(const CanvasFont& font) {
    font_ = font;
    qfont_ = QFont(qs(font.name));
    // A size of zero or less becomes 1 point.
    qfont_.setPointSizeF(font.size > 0 ? font.size : 1);
    qfont_.setBold(font.bold);
    qfont_.setItalic(font.italic);
    qfont_.setUnderline(font.underline);
    painter_.setFont(qfont_);
}

void QPainterCanvas::setPen(Color color, int width) {
    penColor_ = color;
    penWidth_ = width;
    QPen pen(toQColor(color));
    pen.setWidth(width);
    // Flat caps keep lines exactly as long as their end points.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
}

void QPainterCanvas::setBrush(Color color, bool solid) {
    brushColor_ = color;
    brushSolid_ = solid;
}

void QPainterCanvas::line(int x1, int y1, int x2, int y2) {
    painter_.drawLine(x1, y1, x2, y2);
}

void QPainterCanvas::rectangle(const CanvasRect& r) {
    // right and bottom are exclusive: {0, 0, 10, 5} becomes QRect from (0, 0) to (9, 4), 10 by 5
    // pixels.
    const QRect rect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    if (brushSolid_) painter_.fillRect(rect, toQColor(brushColor_));
    if (penWidth_ > 0) {
        // No brush, so drawRect only outlines; the fill was done above.
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(rect);
    }
}

void QPainterCanvas::textOut(int x, int y, std::string_view text) {
    const QString s = qs(text);
    const QFontMetrics fm(qfont_, painter_.device());
    if (brushSolid_)
        painter_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), toQColor(brushColor_));
    const QPen pen = painter_.pen();
    painter_.setPen(toQColor(font_.color));
    // y is the top of the text; QPainter places text at its baseline, y + ascent.
    painter_.drawText(QPoint(x, y + fm.ascent()), s);
    painter_.setPen(pen);
}

int QPainterCanvas::textWidth(std::string_view text) const {
    return QFontMetrics(qfont_, painter_.device()).horizontalAdvance(qs(text));
}

int QPainterCanvas::textHeight(std::string_view) const {
    return QFontMetrics(qfont_, painter_.device()).height();
}

void QPainterCanvas::stretchDraw(const CanvasRect& r, const Picture& picture) {
    const auto* p = dynamic_cast<const QtPicture*>(&picture);
    // Only pictures made as QtPicture can be drawn.
    if (!p) throw std::runtime_error("picture of another canvas");
    painter_.drawImage(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), p->image());
}

CanvasRect QPainterCanvas::clipRect() const {
    const QPaintDevice* d = painter_.device();
    // Without a device the clip rectangle is empty.
    return d ? CanvasRect{0, 0, d->width(), d->height()} : CanvasRect{};
}

} // namespace rr::print
