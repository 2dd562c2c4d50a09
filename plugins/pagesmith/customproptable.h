#ifndef CUSTOMPROPTABLE_H
#define CUSTOMPROPTABLE_H

#include <QModelIndex>
#include <QTreeWidget>

// One property tree of the object panel; makes the item-to-index lookup public.
class CustomPropTable : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CustomPropTable(QWidget *parent = nullptr);
    QModelIndex itemModelIndex(QTreeWidgetItem *item) const { return indexFromItem(item); }
};

#endif // CUSTOMPROPTABLE_H
