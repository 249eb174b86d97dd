/*
 * Paints the icon columns of a report grid. It first draws the normal cell without its icon, then
 * stretches the cell's picture into the cell inset by 8 and 2 pixels. Columns after ColViewer use
 * the default painting.
 */
#include "ui/browse/ReportIconDelegate.h"

#include <QPainter>

#include "browse/ReportTable.h"

namespace rr::ui {

void ReportIconDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (index.column() > browse::ReportTable::ColViewer) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background and selection as for any cell, then the picture.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The icon is cleared so the base paint draws only background and selection, not a second
    // unscaled icon.
    plain.icon = QIcon();
    plain.features &= ~QStyleOptionViewItem::HasDecoration;
    QStyledItemDelegate::paint(painter, plain, index);
    const QVariant picture = index.data(Qt::DecorationRole);
    if (!picture.canConvert<QPixmap>()) return;
    // A 32 by 24 cell gives a 16 by 20 target; a cell 16 pixels wide or less draws no picture.
    const QRect target = option.rect.adjusted(8, 2, -8, -2);
    if (target.width() > 0 && target.height() > 0) painter->drawPixmap(target, picture.value<QPixmap>());
}

} // namespace rr::ui
