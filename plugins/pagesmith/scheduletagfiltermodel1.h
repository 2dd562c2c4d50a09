#ifndef PAGESMITH_SCHEDULETAGFILTERMODEL1_H
#define PAGESMITH_SCHEDULETAGFILTERMODEL1_H

#include <QSortFilterProxyModel>

namespace pagesmith {

// The scheduler search dialog's name filter over the scheduler tags.
class ScheduleTagFilterModel1 : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace pagesmith

#endif
