/*
 * Filters a tree of tags: a row with children stays while any child passes, and a leaf passes the
 * empty test, the regex on regexColumn and the optional equality. Only columns 0, 1 and
 * regexColumn stay. The setters only store values and re-filter nothing.
 */
#include "tagfiltermodel.h"

TagFilterModel::TagFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void TagFilterModel::setFilterForColumn(int column, const QVariant &value)
{
    filterColumn = column;
    filterValue = value;
}

bool TagFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *src = sourceModel();
    if (!src)
        return true;
    const QModelIndex name = src->index(sourceRow, 1, sourceParent);
    // Children are looked up under column 1, and the test recurses through every level below it.
    if (src->hasChildren(name)) {
        const int children = src->rowCount(name);
        for (int r = 0; r < children; ++r) {
            if (filterAcceptsRow(r, name))
                return true;
        }
        return false;
    }
    const QString text = src->index(sourceRow, regexColumn, sourceParent).data().toString();
    if (hideEmpty && text.isEmpty())
        return false;
    if (filterRegExp().indexIn(text) < 0)
        return false;
    if (filterColumn < 0)
        return true;
    // QVariant equality converts: the text "12" equals the integer 12
    return src->index(sourceRow, filterColumn, sourceParent).data() == filterValue;
}

bool TagFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return sourceColumn <= 1 || sourceColumn == regexColumn;
}
