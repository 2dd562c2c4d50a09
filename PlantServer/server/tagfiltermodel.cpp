#include "tagfiltermodel.h"

#include "tagviewmodel.h"

#include <QRegularExpression>
#include <QStandardItemModel>

namespace plantserver {

TagFilterModel::TagFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool TagFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QRegularExpression rx = filterRegularExpression();
    if (rx.pattern().isEmpty())
        return true;
    // An invalid expression matches nothing, so a half-typed one hides the rows.
    if (!rx.isValid())
        return false;
    const QModelIndex cell = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent);
    return rx.match(sourceModel()->data(cell).toString()).hasMatch();
}

void TagFilterModel::setSortKeys(const TagViewModel *keys)
{
    m_keys = keys;
}

bool TagFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    double a = 0;
    double b = 0;
    if (m_keys && static_cast<const QAbstractItemModel *>(m_keys->model()) == sourceModel()
        && m_keys->liveSortKey(left.row(), left.column(), &a) && m_keys->liveSortKey(right.row(), right.column(), &b))
        return a < b;
    return QSortFilterProxyModel::lessThan(left, right);
}

void TagFilterModel::holdUpdates()
{
    if (m_held || !dynamicSortFilter())
        return;
    const bool liveFilter = TagViewModel::isLiveColumn(filterKeyColumn()) && !filterRegularExpression().pattern().isEmpty();
    if (!TagViewModel::isLiveColumn(sortColumn()) && !liveFilter)
        return;
    m_held = true;
    setDynamicSortFilter(false);
}

void TagFilterModel::resumeUpdates(bool liveColumnsChanged)
{
    if (!m_held)
        return;
    m_held = false;
    setDynamicSortFilter(true); // sorts once
    if (liveColumnsChanged && !filterRegularExpression().pattern().isEmpty())
        invalidateFilter();
}

} // namespace plantserver
