#include "tagfiltermodel.h"

#include <QRegularExpression>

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

void TagFilterModel::holdUpdates()
{
    if (m_held || !dynamicSortFilter())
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
