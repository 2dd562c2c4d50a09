/*
 * Keeps the same columns as ScheduleTagFilterModel and uses the same parent rule. A leaf row is
 * kept when its name matches the filter regular expression. Tag type is not checked here.
 */
#include "scheduletagfiltermodel1.h"

#include "scheduletagfiltermodel.h"
#include "tagdefinitions.h"

namespace pagesmith {

bool ScheduleTagFilterModel1::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return isSchedulerTagColumn(sourceColumn);
}

bool ScheduleTagFilterModel1::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return acceptsRowOrChild(
        sourceModel(), sourceRow, sourceParent,
        [this](int row, const QModelIndex &parent) { return filterAcceptsRow(row, parent); },
        [this](int row, const QModelIndex &parent) {
            // contains accepts a match anywhere in the name, so "mp" keeps "Pump1".
            return sourceModel()->index(row, TgIndex_Name, parent).data().toString().contains(filterRegExp());
        });
}

} // namespace pagesmith
