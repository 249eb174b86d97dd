// The print jobs of this session that have left their control blocks, newest first: time, order,
// job type, printer or the file written, pages or lines, state and error. Keeps the last kRows.
#pragma once

#include <QAbstractTableModel>

#include <deque>

#include "print/FinishedJob.h"

namespace rr::ui {

class PrintHistoryModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRows = 200;
    enum Column { Time, Order, JobType, Output, Size, State, Error, ColumnCount };

    explicit PrintHistoryModel(QObject* parent = nullptr);

    void add(print::FinishedJob job);
    const std::deque<print::FinishedJob>& jobs() const { return jobs_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::deque<print::FinishedJob> jobs_; // newest first
};

} // namespace rr::ui
