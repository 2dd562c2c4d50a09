#ifndef OBJECTPROPTABLE_H
#define OBJECTPROPTABLE_H

#include <QModelIndex>
#include <QTreeWidget>
#include <QWidget>

class QTabWidget;

// One property tree of the object panel; makes the item-to-index lookup public.
class CustomPropTable : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CustomPropTable(QWidget *parent = nullptr);
    QModelIndex itemModelIndex(QTreeWidgetItem *item) const { return indexFromItem(item); }
};

// The object property panel: three tabs, each one property tree.
class ObjectPropTable : public QWidget
{
    Q_OBJECT
public:
    explicit ObjectPropTable(QWidget *parent);

    // Tab n: 1 "Object Properties", 2 "Tags", 3 "Other"; null otherwise.
    QTreeWidget *tree(int n) const;
    QModelIndex itemModelIndex(QTreeWidgetItem *item, int n) const;

private:
    QTabWidget *m_tabs = nullptr;
    CustomPropTable *m_trees[3] = {};
};

#endif // OBJECTPROPTABLE_H
