/*
 * Draws a lamp as a rectangle of its colour, inset 2 pixels from each edge, and repaints only when
 * setColor changes that colour.
 */
#include "ui/StatusLamp.h"

#include <QPainter>

namespace rr::ui {

StatusLamp::StatusLamp(const QString& name, int width, QColor color, QWidget* parent)
    : QWidget(parent), color_(color) {
    setObjectName(name);
    setFixedWidth(width);
    setMinimumHeight(16);
}

void StatusLamp::setColor(QColor color) {
    if (color == color_) return;
    color_ = color;
    // repaint paints at once, unlike update, which waits for the event loop.
    repaint();
}

void StatusLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect().adjusted(2, 2, -2, -2), color_);
}

} // namespace rr::ui
