/*
 * Gives a borderless window its look and its dragging by filtering the window's own events. The
 * constructor sets the grey background, optionally moves the window and places the close mark,
 * then installs the filter. Paint events draw the frame, resizes keep the close mark at the right
 * edge, and a left press starts a system move or, where that fails, a manual drag kept in
 * dragging_ and dragOffset_.
 */
#include "ui/FramePainter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/ClickableLabel.h"

namespace rr::ui {

FramePainter::FramePainter(QWidget* window, int headerHeight, int closeMarkSize, int top, int left)
    : QObject(window), window_(window), headerHeight_(headerHeight), closeMarkSize_(closeMarkSize) {
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, kWindowColor);
    window_->setPalette(pal);
    window_->setAutoFillBackground(true);
    // Either coordinate may be given alone; -1 keeps the window's current value on that axis.
    if (top >= 0 || left >= 0) window_->move(left >= 0 ? left : window_->x(), top >= 0 ? top : window_->y());
    placeCloseMark();
    window_->installEventFilter(this);
}

void FramePainter::placeCloseMark() {
    if (closeMarkSize_ <= 0) return;
    auto* mark = window_->findChild<ClickableLabel*>("DynCloseLabel", Qt::FindDirectChildrenOnly);
    if (!mark) {
        // A direct child of that name that is not a ClickableLabel is left as it is and is not
        // placed.
        if (window_->findChild<QWidget*>("DynCloseLabel", Qt::FindDirectChildrenOnly)) return;
        mark = new ClickableLabel(window_);
        mark->setObjectName("DynCloseLabel");
        mark->setText("X");
        mark->setFont(QFont("Arial", 16, QFont::Bold));
        QPalette pal = mark->palette();
        pal.setColor(QPalette::WindowText, kDarkRed);
        mark->setPalette(pal);
        mark->setAlignment(Qt::AlignCenter);
        connect(mark, &ClickableLabel::clicked, window_, &QWidget::close);
    }
    // With a 600-wide window, a 40-pixel header and a 20-pixel mark, the mark sits at x 564, y 10.
    mark->setGeometry(window_->width() - closeMarkSize_ - 16, (headerHeight_ - closeMarkSize_) / 2,
                      closeMarkSize_, closeMarkSize_);
}

void FramePainter::paintFrame() {
    QPainter p(window_);
    const int w = window_->width();
    const int h = window_->height();
    p.fillRect(0, 0, w, 2, kFrameColor);
    p.fillRect(0, h - 2, w, 2, kFrameColor);
    p.fillRect(0, 0, 2, h, kFrameColor);
    p.fillRect(w - 2, 0, 2, h, kFrameColor);
    // The line runs from x 8 to 16 pixels short of the right edge, just below the header.
    if (headerHeight_ > 0) p.fillRect(8, headerHeight_, w - 16 - 8, 2, kDarkRed);
}

bool FramePainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::Paint:
        paintFrame();
        break;
    case QEvent::Resize:
        placeCloseMark();
        break;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) break;
        // The window system moves the window as if its caption were dragged; where it cannot,
        // the window follows the mouse.
        if (QWindow* handle = window_->windowHandle(); handle && handle->startSystemMove()) return true;
        dragging_ = true;
        // The offset is measured from the frame's top-left, the same point that move() sets, so
        // the window keeps its place under the cursor.
        dragOffset_ = me->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            window_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            dragging_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace rr::ui
