/*
 * Filters the tag model down to the id, name and tag type columns. It keeps a leaf row whose tag
 * type text parses to a nonzero integer. A row that has children is kept when any descendant
 * passes, and its own type is never checked. acceptsRowOrChild holds that parent rule so that the
 * name filter model can share it.
 */
#include "scheduletagfiltermodel.h"

#include "tagdefinitions.h"

namespace pagesmith {

bool isSchedulerTagColumn(int column)
{
    return column == TgIndex_Id || column == TgIndex_Name || column == TgIndex_TagType;
}

bool ScheduleTagFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return isSchedulerTagColumn(sourceColumn);
}

bool acceptsRowOrChild(const QAbstractItemModel *source, int row, const QModelIndex &parent,
                       const std::function<bool(int, const QModelIndex &)> &accepts,
                       const std::function<bool(int, const QModelIndex &)> &leaf)
{
    const QModelIndex index = source->index(row, 0, parent);
    // A row's children are looked up under column 0, so only column 0 decides whether the row
    // counts as a parent.
    if (!source->hasChildren(index))
        return leaf(row, parent);
    // The loop stops at the first child that passes; a parent with no passing child is dropped.
    for (int child = 0; child < source->rowCount(index); ++child)
        if (accepts(child, index))
            return true;
    return false;
}

bool ScheduleTagFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Passing this filterAcceptsRow as `accepts` makes the check recurse: a passing grandchild
    // keeps every row above it.
    return acceptsRowOrChild(
        sourceModel(), sourceRow, sourceParent,
        [this](int row, const QModelIndex &parent) { return filterAcceptsRow(row, parent); },
        [this](int row, const QModelIndex &parent) {
            // a type text that is no number reads as 0: not a scheduler tag
            return sourceModel()->index(row, TgIndex_TagType, parent).data().toString().toInt() != 0;
        });
}

} // namespace pagesmith
