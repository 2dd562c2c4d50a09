/*
 * Declares a QItemDelegate whose four editor hooks are overridden so a view's editor for a cell is
 * a disabled label showing the cell's edit-role text. Painting stays with QItemDelegate, so cells
 * look as they do under the base delegate.
 */
#ifndef ACCESSDESK_READONLYDELEGATE_H
#define ACCESSDESK_READONLYDELEGATE_H

#include <QItemDelegate>

namespace accessdesk {

// Shows a cell's text in a disabled label instead of an editor.
class ReadOnlyDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ReadOnlyDelegate(QObject *parent = nullptr);

    // Ignores the option and the index; every cell gets the same kind of label.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

} // namespace accessdesk

#endif
