#pragma once

#include <QStyledItemDelegate>

namespace rr::ui {

// Draws the icon cells of a report grid (columns 0-2): the cell's picture stretched into the cell
// shrunk by 8 pixels left and right and 2 pixels top and bottom. Other cells are drawn as usual.
class ReportIconDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace rr::ui
