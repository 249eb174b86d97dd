/*
 * Keeps up to kRows finished print jobs in a deque, newest at row 0, and shows them as a read-only
 * table. add drops the oldest row when the table is full and then inserts at the front, each step
 * inside the begin and end calls that keep attached views in step. data maps each column to text,
 * right-aligns Size, colours State dark red for jobs not printed, and repeats the Output and Error
 * text as tooltips.
 */
#include "ui/print/PrintHistoryModel.h"

#include <QBrush>
#include <QColor>

#include "common/DateTime.h"

namespace rr::ui {

PrintHistoryModel::PrintHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

void PrintHistoryModel::add(print::FinishedJob job) {
    // With 200 rows, row 199 is removed and the new job becomes row 0, so the count stays at 200.
    if (jobs_.size() >= static_cast<std::size_t>(kRows)) {
        const int last = static_cast<int>(jobs_.size()) - 1;
        beginRemoveRows({}, last, last);
        jobs_.pop_back();
        endRemoveRows();
    }
    beginInsertRows({}, 0, 0);
    jobs_.push_front(std::move(job));
    endInsertRows();
}

int PrintHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(jobs_.size());
}

int PrintHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PrintHistoryModel::data(const QModelIndex& index, int role) const {
    // The row check keeps the deque index in range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& j = jobs_[static_cast<std::size_t>(index.row())];
    const bool printed = j.outcome == print::FinishedJob::Outcome::Printed;
    if (role == Qt::TextAlignmentRole && index.column() == Size)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && index.column() == State && !printed) return QBrush(QColor(128, 0, 0));
    // Asks itself for DisplayRole, so the tooltip gives the full text a narrow cell cuts off.
    if (role == Qt::ToolTipRole && (index.column() == Output || index.column() == Error))
        return data(index, Qt::DisplayRole);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Time:
        return QString::fromStdString(formatDateTime(unixToDateTime(j.time)));
    case Order:
        return QString::fromStdString(j.orderText);
    case JobType:
        return QString::fromStdString(j.kind);
    case Output:
        // The file written when the printer is an output folder; a file job makes no output.
        if (!j.output.empty()) return QString::fromStdString(j.output);
        // A printed file job without an output file gets "(no output)" after the printer name.
        if (printed && j.kind == "file") return QString::fromStdString(j.printerName + " (no output)");
        return QString::fromStdString(j.printerName);
    case Size:
        // Pages win when positive; otherwise lines, so 1 gives "1 line" and 0 gives "0 lines".
        if (j.pages > 0) return QString::number(j.pages) + (j.pages == 1 ? " page" : " pages");
        return QString::number(j.lines) + (j.lines == 1 ? " line" : " lines");
    case State:
        // Every outcome other than Printed reads "given back".
        return printed ? QString("printed") : QString("given back");
    case Error:
        return QString::fromStdString(j.error);
    default:
        return {};
    }
}

QVariant PrintHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The order follows the Column enum.
    static const char* names[] = {"time",          "order", "job type", "printer or file",
                                  "pages / lines", "state", "error"};
    return section >= 0 && section < ColumnCount ? QString(names[section]) : QVariant();
}

} // namespace rr::ui
