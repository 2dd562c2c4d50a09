/*
 * Decides which rows and columns of an alarm tree pass. Leaf rows are tested by the filter pattern
 * against their own filter column, and parent rows are judged by their children.
 */
#include "alarmfiltermodel.h"

AlarmFilterModel::AlarmFilterModel(QObject *parent, VisibleColumns visible)
    : QSortFilterProxyModel(parent)
    , visibleColumns(visible)
{
}

bool AlarmFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *src = sourceModel();
    if (!src)
        return true;
    const QModelIndex first = src->index(sourceRow, 0, sourceParent);
    // A class row stays only while some child row passes, tested recursively at any depth.
    if (src->hasChildren(first)) {
        const int children = src->rowCount(first);
        for (int r = 0; r < children; ++r) {
            if (filterAcceptsRow(r, first))
                return true;
        }
        return false;
    }
    // Matches anywhere in the display text of filterColumn, not filterKeyColumn, and an empty
    // pattern matches every text.
    const QString text = src->data(src->index(sourceRow, filterColumn, sourceParent)).toString();
    return filterRegExp().indexIn(text) >= 0;
}

bool AlarmFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return visibleColumns != FirstTwoColumns || sourceColumn < 2;
}
