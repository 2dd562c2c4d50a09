/*
 * Replaces an item view's editor with a disabled QLabel, so an edit trigger shows the cell's text
 * without letting it be changed. setEditorData fills the label from the edit role, and
 * setModelData writes the label's text back to that same role.
 */
#include "readonlydelegate.h"

#include <QLabel>

namespace accessdesk {

ReadOnlyDelegate::ReadOnlyDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

QWidget *ReadOnlyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Disabled, so the label takes no input while it covers the cell.
    auto *label = new QLabel(parent);
    label->setEnabled(false);
    return label;
}

void ReadOnlyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *label = qobject_cast<QLabel *>(editor))
        label->setText(index.data(Qt::EditRole).toString());
}

void ReadOnlyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Writes back the text that setEditorData put in, now as a string, even when the cell held a
    // number.
    if (auto *label = qobject_cast<QLabel *>(editor))
        model->setData(index, label->text(), Qt::EditRole);
}

void ReadOnlyDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    // Places the label exactly over the cell's rectangle.
    editor->setGeometry(option.rect);
}

} // namespace accessdesk
