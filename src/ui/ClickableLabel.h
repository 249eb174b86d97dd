#pragma once

#include <QLabel>

namespace rr::ui {

// A label (picture or text) that reports a left click: the header images, the close mark.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace rr::ui
