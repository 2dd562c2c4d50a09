#ifndef PAGEPROPTABLE_H
#define PAGEPROPTABLE_H

#include <QModelIndex>
#include <QTreeWidget>

// The page property panel: "Property" and "Value" columns and one row per
// page field; the page editing widget places the editors into the value cells.
class PagePropTable : public QTreeWidget
{
    Q_OBJECT
public:
    explicit PagePropTable(QWidget *parent = nullptr);

    // The row's column-0 index.
    QModelIndex itemModelIndex(QTreeWidgetItem *item) const { return indexFromItem(item, 0); }
};

#endif // PAGEPROPTABLE_H
