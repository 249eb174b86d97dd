// The application's open windows in the order they were opened: each window is recorded when it
// is shown. closeAllBut closes every visible one but the given window, the last opened first (a
// dialog opened from another goes before it).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace rr::ui {

class OpenWindows final : public QObject {
    Q_OBJECT
public:
    explicit OpenWindows(QObject* parent = nullptr);

    void closeAllBut(const QWidget* keep);
    // The visible windows, first opened first (tests).
    std::vector<QWidget*> visibleWindows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> opened_;
};

} // namespace rr::ui
