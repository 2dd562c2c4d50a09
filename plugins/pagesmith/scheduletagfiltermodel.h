#ifndef PAGESMITH_SCHEDULETAGFILTERMODEL_H
#define PAGESMITH_SCHEDULETAGFILTERMODEL_H

#include <QSortFilterProxyModel>

#include <functional>

namespace pagesmith {

// The scheduler tags of the flat tag model: rows whose tag type is not 0.
class ScheduleTagFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

// Id, name and tag type are all a scheduler picker shows or filters on.
bool isSchedulerTagColumn(int column);

// A row with children is kept when one of them is (depth first through
// `accepts`); a leaf row when `leaf` keeps it.
bool acceptsRowOrChild(const QAbstractItemModel *source, int row, const QModelIndex &parent,
                       const std::function<bool(int, const QModelIndex &)> &accepts,
                       const std::function<bool(int, const QModelIndex &)> &leaf);

} // namespace pagesmith

#endif
