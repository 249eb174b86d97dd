// The print jobs of the control blocks as a table: order, job type, state word, printer, lines or
// labels, failed attempts, last error and age. A view over the copies the print worker sends.
#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <vector>

#include "print/ControlBlockView.h"

namespace rr::ui {

class PrintJobsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Order, JobType, State, Printer, Lines, Attempts, LastError, Age, ColumnCount };

    // now: seconds since 1970 of the local time (the control blocks' clock).
    explicit PrintJobsModel(std::function<std::int64_t()> now, QObject* parent = nullptr);

    void setBlocks(std::vector<print::ControlBlockView> blocks);
    const std::vector<print::ControlBlockView>& blocks() const { return blocks_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::function<std::int64_t()> now_;
    std::vector<print::ControlBlockView> blocks_;
};

} // namespace rr::ui
