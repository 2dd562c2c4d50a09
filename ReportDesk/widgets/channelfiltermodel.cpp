/*
 * Filters the channel tree row by row and narrows the columns to name, station and description. A
 * source row passes only when it has children, holds a station name unless hideNoStation is off,
 * and its name column matches the filter pattern.
 */
#include "channelfiltermodel.h"

namespace {
constexpr int kNameColumn = 1;
constexpr int kStationColumn = 18;
constexpr int kDescriptionColumn = 21;
} // namespace

ChannelFilterModel::ChannelFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool ChannelFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *src = sourceModel();
    // With no source model every row is accepted.
    if (!src)
        return true;
    // a channel without tags, or a tag row under a channel: not in the tree
    if (!src->hasChildren(src->index(sourceRow, 0, sourceParent)))
        return false;
    if (hideNoStation && src->index(sourceRow, kStationColumn, sourceParent).data().toString().isEmpty())
        return false;
    // indexIn searches, so a match anywhere in the name is enough, not only a whole-name match.
    return filterRegExp().indexIn(src->index(sourceRow, kNameColumn, sourceParent).data().toString()) >= 0;
}

bool ChannelFilterModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return sourceColumn == kNameColumn || sourceColumn == kStationColumn || sourceColumn == kDescriptionColumn;
}
