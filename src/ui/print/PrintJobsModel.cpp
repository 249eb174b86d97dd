/*
 * Shows a snapshot of control block views as a read-only table. setBlocks replaces the whole
 * vector inside a model reset, so views reread every row at each update. data formats each column
 * on request; Age is computed at call time from now_, so it is only as fresh as the last repaint.
 */
#include "ui/print/PrintJobsModel.h"

#include "print/PrintState.h"

namespace rr::ui {

// now_ may be empty; Age then shows "0 s".
PrintJobsModel::PrintJobsModel(std::function<std::int64_t()> now, QObject* parent)
    : QAbstractTableModel(parent), now_(std::move(now)) {}

void PrintJobsModel::setBlocks(std::vector<print::ControlBlockView> blocks) {
    beginResetModel();
    blocks_ = std::move(blocks);
    endResetModel();
}

int PrintJobsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(blocks_.size());
}

int PrintJobsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PrintJobsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& b = blocks_[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole &&
        (index.column() == Lines || index.column() == Attempts || index.column() == Age))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Order:
        // Falls back to the order number when no order text is present.
        return QString::fromStdString(b.orderText.empty() ? std::to_string(b.orderNumber) : b.orderText);
    case JobType:
        return QString::fromStdString(b.kind);
    case State:
        // The explicit length means the state word does not need to end in a null.
        return QString::fromUtf8(print::stateWord(b.state).data(),
                                 static_cast<qsizetype>(print::stateWord(b.state).size()));
    case Printer:
        // The server's name, and the queue of this machine it went to when that is another name.
        if (b.queue.empty() || b.queue == b.printerName) return QString::fromStdString(b.printerName);
        // For example, printer "P1" sent to queue "lp2" reads "P1 → lp2".
        return QString::fromStdString(b.printerName + " \u2192 " + b.queue);
    case Lines:
        // Lines and Attempts are returned as numbers and are right-aligned above.
        return b.lines;
    case Attempts:
        return b.attempts;
    case LastError:
        return QString::fromStdString(b.lastError);
    case Age: {
        // A stateTime of 0 or less counts as unknown and gives 0. With now 1000 and stateTime 940
        // the cell reads "60 s", and a negative age shows as 0.
        const std::int64_t age = now_ && b.stateTime > 0 ? now_() - b.stateTime : 0;
        return QString::number(age < 0 ? 0 : age) + " s";
    }
    default:
        return {};
    }
}

QVariant PrintJobsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The order follows the Column enum.
    static const char* names[] = {"order", "job type", "state",      "printer",
                                  "lines", "attempts", "last error", "age"};
    return section >= 0 && section < ColumnCount ? QString(names[section]) : QVariant();
}

} // namespace rr::ui
