/*
 * Presents the spreadsheet feature's table to Qt views by reading each cell on demand, while
 * keeping its own row and column counts. The counts change only through reset() and appended(), so
 * a view is always told of a change before data() can reach the new cells.
 */
#include "ui/sheet/SheetTableModel.h"

#include <algorithm>
#include <climits>

namespace rr::ui {

namespace {
// Qt models count in int, so a table with more than INT_MAX rows or columns is shown cut to
// INT_MAX.
int clampInt(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}
} // namespace

SheetTableModel::SheetTableModel(const sheet::SheetTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    rows_ = clampInt(table_.rowCount());
    columns_ = clampInt(table_.columnCount());
}

void SheetTableModel::reset() {
    beginResetModel();
    rows_ = clampInt(table_.rowCount());
    columns_ = clampInt(table_.columnCount());
    endResetModel();
}

void SheetTableModel::appended() {
    const int columns = clampInt(table_.columnCount());
    // Columns are announced before rows, so the rows inserted next already span the wider table.
    if (columns > columns_) {
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
        columns_ = columns;
        endInsertColumns();
    }
    const int rows = clampInt(table_.rowCount());
    // A table that shrank cannot be told as an insert, so it falls back to a full reset.
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        reset();
    }
}

int SheetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SheetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const {
    // Bounds are checked against the counts the view was told, not against the live table.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_) return {};
    const auto r = static_cast<std::size_t>(index.row());
    const auto c = static_cast<std::size_t>(index.column());
    if (role == Qt::DisplayRole) {
        const std::string_view t = table_.cell(r, c);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((table_.rightAligned(r, c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return columnName(section);
    return QString::number(section + 1);
}

// Bijective base 26: column 27 gives n = 28, so 'B' from (28-1)%26 = 1, then n = 1 gives 'A',
// making "AB"; column 25 gives "Z".
QString SheetTableModel::columnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

} // namespace rr::ui
