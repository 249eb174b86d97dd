#pragma once

#include <QElapsedTimer>
#include <QTableView>

namespace rr::ui {

// The table view of a report list: Enter opens the current report in the viewer (as a click on its
// name would), typing finds a report by the start of its name.
class ReportGridControl final : public QTableView {
    Q_OBJECT
public:
    explicit ReportGridControl(QWidget* parent = nullptr);
    void keyboardSearch(const QString& search) override;

signals:
    // Enter on a row: its row (0 = first data row), as a click on the name column.
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString typed_;
    QElapsedTimer typedAt_;
};

} // namespace rr::ui
