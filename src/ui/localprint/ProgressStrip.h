// The thin progress strip of a print or PDF run: a line that grows from the left, page by page.
#pragma once

#include <QWidget>

namespace rr::ui {

class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    ProgressStrip(int width, QWidget* parent = nullptr);
    void start(); // empty and shown
    // After the k-th of n pages: the line ends at round(k x width / n); repainted at once.
    void advance(int k, int n);
    int lineEnd() const { return x_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int x_ = 0;
};

} // namespace rr::ui
