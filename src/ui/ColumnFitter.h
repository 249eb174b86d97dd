// Keeps the columns of a table view as wide as their content (header and cells; the first rows
// measured, so that a long list stays cheap), after every change of its model and of its size. The
// fill column, when there is one, also takes the width the other columns leave, so that the grid
// fills its page. Columns of fixed size (icons) and hidden ones keep their width.
#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

namespace rr::ui {

class ColumnFitter final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMeasuredRows = 200;

    // Watches view (and the model it has now) until the view ends; fillColumn -1: none.
    ColumnFitter(QTableView* view, int fillColumn = -1);

    // Fits the columns now.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();

    QTableView* view_;
    // The view's viewport, known by itself: its last events come while the view is being destroyed.
    QObject* viewport_;
    int fillColumn_;
    bool pending_ = false;
};

} // namespace rr::ui
