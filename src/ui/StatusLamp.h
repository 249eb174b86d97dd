#pragma once

#include <QColor>
#include <QWidget>

namespace rr::ui {

// One owner-drawn lamp of the status bar: a rectangle filled with its colour.
class StatusLamp : public QWidget {
    Q_OBJECT
public:
    StatusLamp(const QString& name, int width, QColor color, QWidget* parent = nullptr);

    void setColor(QColor color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace rr::ui
