#include "ui/TFormWait.h"

#include <QLabel>
#include <QPainter>

#include "ui/browse/BrowsePictures.h"

namespace rr::ui {

TFormWait::TFormWait(QWidget* mainWindow) : QWidget(mainWindow) {
    setObjectName("TFormWait");
    image_ = new QLabel(this);
    image_->setObjectName("imgWait");
    // The pictures of the animation are drawn, and the text's large font loaded, when it is first
    // shown, not at the program's start.
    label_ = new QLabel("please wait", this);
    label_->setObjectName("lblWait");
    QFont f = label_->font();
    f.setBold(true);
    f.setPixelSize(21);
    label_->setFont(f);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(pal);
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] { closeWait(); });
    animation_.setInterval(kFrameInterval);
    connect(&animation_, &QTimer::timeout, this, [this] { nextFrame(); });
    hide();
}

void TFormWait::layoutOver(const QRect& tabControl) {
    setGeometry(tabControl);
}

void TFormWait::showWait(int timeoutMs) {
    timeout_.start(timeoutMs);
    frame_ = 1;
    image_->setPixmap(BrowsePictures::waitFrame(frame_));
    image_->adjustSize();
    animation_.start();
    show();
    layoutParts();
    raise(); // above every page of the tab control
}

void TFormWait::closeWait() {
    timeout_.stop();
    animation_.stop();
    hide();
}

void TFormWait::setFrameInterval(int ms) {
    animation_.setInterval(ms);
}

void TFormWait::nextFrame() {
    if (!isVisible()) {
        animation_.stop();
        return;
    }
    frame_ = frame_ % BrowsePictures::kWaitFrames + 1;
    image_->setPixmap(BrowsePictures::waitFrame(frame_));
}

void TFormWait::layoutParts() {
    if (isHidden()) return; // laid out when shown
    label_->adjustSize();   // also fits a text that the language texts replaced
    const QSize img = image_->size();
    const int imageTop = height() / 2 - img.height() / 2 - 30;
    image_->move((width() - img.width()) / 2, imageTop);
    label_->move((width() - label_->width()) / 2, imageTop + img.height() + 30);
}

void TFormWait::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void TFormWait::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255, kOpacity));
}

} // namespace rr::ui
