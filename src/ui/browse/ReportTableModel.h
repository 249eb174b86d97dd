#pragma once

#include <QAbstractTableModel>

#include "browse/ReportTable.h"

namespace rr::ui {

// A report list as a Qt model: a view over the feature's ReportTable (its shown order), 11 columns
// with the grid's headers (14 for the search grid). Columns 0-2 carry their icons as decoration; the page
// count is right-aligned. Nothing is copied: 50000 rows cost nothing until they are painted.
class ReportTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(const browse::ReportTable& table, QObject* parent = nullptr);

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginAppend(std::size_t first, std::size_t count);
    void endAppend();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column title replaced by the window's texts (language or company texts).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    const browse::ReportTable& table_;
    QStringList titles_; // replaced titles by column; a null entry keeps the grid's own
    bool appending_ = false;
};

} // namespace rr::ui
