#pragma once

#include <QTimer>
#include <QWidget>

#include "session/WaitView.h"

class QLabel;

namespace rr::ui {

// The wait overlay: a white, translucent (150 of 255) layer over exactly the tab control of the
// main window, an animation of 15 frames in its middle and "please wait" below it. It closes by
// its time-out or when an answer closes it. One overlay serves every feature that waits.
class TFormWait final : public QWidget, public session::WaitView {
    Q_OBJECT
public:
    static constexpr int kOpacity = 150;

    explicit TFormWait(QWidget* mainWindow);

    // The main window's layout: the overlay takes the tab control's place and size.
    void layoutOver(const QRect& tabControl);
    int frame() const { return frame_; } // 1..15
    int timeoutMs() const { return timeout_.interval(); }
    int frameInterval() const { return animation_.interval(); }

    // session::WaitView
    void showWait(int timeoutMs) override;
    void closeWait() override;
    bool waitShowing() const override { return isVisible(); }
    void setFrameInterval(int ms) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void nextFrame();
    void layoutParts();

    QLabel* image_;
    QLabel* label_;
    QTimer timeout_;
    QTimer animation_;
    int frame_ = 1;
};

} // namespace rr::ui
