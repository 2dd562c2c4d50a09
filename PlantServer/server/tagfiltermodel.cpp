/*
 * Filters and sorts the tag monitor's rows. After setSortKeys, a TagOrderModel sits between the
 * view model and this proxy: live columns are sorted there by their keys while this proxy stays
 * unsorted, and other columns are sorted here by text. holdUpdates and resumeUpdates bracket a
 * refresh pass so a live sort or filter is redone once at its end.
 */
#include "tagfiltermodel.h"

#include "tagordermodel.h"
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
    // A second call finds the order model as its source and returns, so the order model is put in
    // only once.
    if (!keys || sourceModel() != static_cast<QAbstractItemModel *>(keys->model()))
        return;
    const int column = sortColumn();
    const Qt::SortOrder order = sortOrder();
    m_order = new TagOrderModel(keys, this);
    m_order->setSourceModel(keys->model());
    setSourceModel(m_order);
    // The sort in force before the swap is reapplied, now through the order model when its column
    // is live.
    if (column >= 0)
        sort(column, order);
}

void TagFilterModel::sort(int column, Qt::SortOrder order)
{
    if (m_order && TagViewModel::isLiveColumn(column)) {
        // this model keeps the order model's order
        QSortFilterProxyModel::sort(-1, Qt::AscendingOrder);
        m_order->sortBy(column, order);
        return;
    }
    if (m_order)
        m_order->sortBy(-1, order);
    QSortFilterProxyModel::sort(column, order);
}

void TagFilterModel::holdUpdates()
{
    if (m_held || !dynamicSortFilter())
        return;
    const bool liveFilter = TagViewModel::isLiveColumn(filterKeyColumn()) && !filterRegularExpression().pattern().isEmpty();
    // With an order model, a live sort is one the order model holds; without it, this proxy's own
    // sort column decides.
    const bool liveSort = m_order ? m_order->sortColumn() >= 0 : TagViewModel::isLiveColumn(sortColumn());
    if (!liveSort && !liveFilter)
        return;
    m_held = true;
    if (m_order && liveSort)
        m_order->hold();
    // this model re-sorts nothing while the order model sorts; it is held for its filter only
    m_heldDynamic = !m_order || !liveSort || !filterRegularExpression().pattern().isEmpty();
    if (m_heldDynamic)
        setDynamicSortFilter(false);
}

void TagFilterModel::resumeUpdates(bool liveColumnsChanged)
{
    if (!m_held)
        return;
    m_held = false;
    if (m_order)
        m_order->release(); // sorts once
    if (m_heldDynamic)
        setDynamicSortFilter(true);
    // The filter is rerun only when live cells changed and a filter is set.
    if (liveColumnsChanged && !filterRegularExpression().pattern().isEmpty())
        invalidateFilter();
}

} // namespace plantserver
