/*
 * Outlines the cell, then paints the item over it; save and restore keep the grey pen out of the
 * item painting.
 */
#include "griddelegate.h"

#include <QPainter>

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setPen(QColor(Qt::lightGray));
    painter->drawRect(option.rect);
    painter->restore();
    QStyledItemDelegate::paint(painter, option, index);
}
