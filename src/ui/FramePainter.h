#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QWidget>

namespace rr::ui {

// The frame of the borderless windows (login, profile, colours, spreadsheet preferences, folder
// information): window colour 224,224,224, a 2-pixel frame in 90,91,93 on all four edges, a dark
// red line under the header, a press anywhere on the free area moves the window, and an optional
// close mark "X". It watches the window as an event filter; the window paints nothing itself.
class FramePainter : public QObject {
    Q_OBJECT
public:
    static inline const QColor kWindowColor{224, 224, 224};
    static inline const QColor kFrameColor{90, 91, 93};
    static inline const QColor kDarkRed{128, 0, 0};

    // headerHeight 0: no header line; closeMarkSize 0: no close mark; top/left -1: leave the place.
    FramePainter(QWidget* window, int headerHeight, int closeMarkSize = 0, int top = -1, int left = -1);

    int headerHeight() const { return headerHeight_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintFrame();
    void placeCloseMark();

    QWidget* window_;
    int headerHeight_;
    int closeMarkSize_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace rr::ui
