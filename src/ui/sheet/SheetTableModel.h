// The grid worksheet1 as a view over the spreadsheet feature's table: no cell is copied, so a
// converted report of 100 000 rows scrolls like a small one. Column headers are the spreadsheet's
// letters, row headers the row numbers.
#pragma once

#include <QAbstractTableModel>

#include "sheet/SheetTable.h"

namespace rr::ui {

class SheetTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetTableModel(const sheet::SheetTable& table, QObject* parent = nullptr);

    // The table was emptied or filled anew.
    void reset();
    // Rows (and perhaps columns) were added at the end of the table.
    void appended();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "A", "B", ... "Z", "AA", ...
    static QString columnName(int column);

private:
    const sheet::SheetTable& table_;
    int rows_ = 0;
    int columns_ = 0;
};

} // namespace rr::ui
