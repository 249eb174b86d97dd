/*
 * A fixed-width strip 3 pixels high that stays hidden until start(). It paints a slightly darkened
 * window colour, with a highlight band from the left edge to x_.
 */
#include "ui/localprint/ProgressStrip.h"

#include <QPainter>

#include "localprint/PageSelection.h"

namespace rr::ui {

ProgressStrip::ProgressStrip(int width, QWidget* parent) : QWidget(parent) {
    setObjectName("imgProgressBar");
    setFixedSize(width, 3);
    hide();
}

void ProgressStrip::start() {
    x_ = 0;
    show();
    update();
}

void ProgressStrip::advance(int k, int n) {
    // repaint() draws immediately rather than waiting for the event loop.
    x_ = localprint::PageSelection::progressX(k, width(), n);
    repaint();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window).darker(110));
    p.fillRect(0, 0, x_, height(), palette().color(QPalette::Highlight));
}

} // namespace rr::ui
