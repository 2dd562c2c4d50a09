#ifndef OBJECTPROPTABLE_H
#define OBJECTPROPTABLE_H

#include <QModelIndex>
#include <QWidget>

#include "customproptable.h"

class QTabWidget;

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
