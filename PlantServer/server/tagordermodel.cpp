/*
 * Reorders the flat tag view model by the live sort keys TagViewModel computes, without touching
 * the source. m_toSource maps each shown row to its source row and m_fromSource maps back;
 * rebuildFromSource recomputes both, and resort wraps that in layout signals that carry persistent
 * indexes across. sortBy picks the column, while hold, release and the stale flag let a refresh
 * pass defer sorting to one resort at its end. Appended rows are mapped in place and sorted later;
 * changes it cannot map row by row reach the view as a reset.
 */
#include "tagordermodel.h"

#include "tagviewmodel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plantserver {

TagOrderModel::TagOrderModel(const TagViewModel *keys, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_keys(keys)
{
}

void TagOrderModel::setSourceModel(QAbstractItemModel *source)
{
    // The reset spans the whole swap, so no view sees the old mapping with the new source.
    beginResetModel();
    // The old source's connections are dropped first, so a replaced source no longer drives this
    // model.
    for (const QMetaObject::Connection &c : qAsConst(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Structural changes this model does not map row by row are passed on as a reset.
        auto beginReset = [this] { beginResetModel(); };
        auto endReset = [this] {
            rebuildFromSource();
            endResetModel();
        };
        m_sourceConnections
            << connect(source, &QAbstractItemModel::dataChanged, this, &TagOrderModel::onDataChanged)
            << connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged)
            << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, &TagOrderModel::onRowsAboutToBeInserted)
            << connect(source, &QAbstractItemModel::rowsInserted, this, &TagOrderModel::onRowsInserted)
            << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TagOrderModel::onRowsAboutToBeRemoved)
            << connect(source, &QAbstractItemModel::rowsRemoved, this, &TagOrderModel::onRowsRemoved)
            << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, beginReset)
            << connect(source, &QAbstractItemModel::modelReset, this, endReset)
            << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, beginReset)
            << connect(source, &QAbstractItemModel::layoutChanged, this, endReset)
            << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, beginReset)
            << connect(source, &QAbstractItemModel::rowsMoved, this, endReset)
            << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, beginReset)
            << connect(source, &QAbstractItemModel::columnsInserted, this, endReset)
            << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, beginReset)
            << connect(source, &QAbstractItemModel::columnsRemoved, this, endReset)
            << connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, beginReset)
            << connect(source, &QAbstractItemModel::columnsMoved, this, endReset);
    }
    rebuildFromSource();
    endResetModel();
}

// The order for the current column from the source's rows, without signals.
void TagOrderModel::rebuildFromSource()
{
    const int n = sourceModel() ? sourceModel()->rowCount() : 0;
    m_toSource.resize(n);
    if (ordered() && m_keys) {
        // Each row is paired with its key and its row number. Ascending, keys {5, 2, 5} for rows 0
        // to 2 give the order 1, 0, 2; descending, 0, 2, 1.
        std::vector<std::pair<double, int>> keyed(static_cast<size_t>(n));
        for (int row = 0; row < n; ++row) {
            double key = 0;
            m_keys->liveSortKey(row, m_column, &key);
            keyed[size_t(row)] = {key, row};
        }
        // ties keep the tag list's order, as a stable sort of the rows would
        if (m_order == Qt::AscendingOrder)
            std::sort(keyed.begin(), keyed.end());
        else
            std::sort(keyed.begin(), keyed.end(), [](const std::pair<double, int> &a, const std::pair<double, int> &b) {
                return a.first > b.first || (a.first == b.first && a.second < b.second);
            });
        for (int i = 0; i < n; ++i)
            m_toSource[i] = keyed[size_t(i)].second;
    } else {
        for (int i = 0; i < n; ++i)
            m_toSource[i] = i;
    }
    m_fromSource.resize(n);
    // The inverse: after the order 1, 0, 2, source row 1 is shown first, so m_fromSource[1] is 0.
    for (int i = 0; i < n; ++i)
        m_fromSource[m_toSource.at(i)] = i;
    m_stale = false;
}

void TagOrderModel::resort()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are recorded by source row before the rebuild and put back at that row's
    // new place, so selections and the current cell follow their tag; a row beyond the old map
    // becomes invalid.
    const QModelIndexList before = persistentIndexList();
    QVector<int> sourceRows;
    sourceRows.reserve(before.size());
    for (const QModelIndex &index : before)
        sourceRows << (index.row() < m_toSource.size() ? m_toSource.at(index.row()) : -1);
    rebuildFromSource();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const int row = sourceRows.at(i);
        after << (row >= 0 && row < m_fromSource.size() ? index(m_fromSource.at(row), before.at(i).column())
                                                        : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TagOrderModel::resortLater()
{
    m_stale = true;
    // Many inserts in one pass queue a single sort; while held, release() does it instead.
    if (m_queued || m_held)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            // The flags are read again when it runs: a sort done meanwhile, a hold or a move back
            // to source order skips it.
            if (m_stale && !m_held && ordered())
                resort();
        },
        Qt::QueuedConnection);
}

void TagOrderModel::sortBy(int column, Qt::SortOrder order)
{
    // A column that is not live means source order.
    if (!TagViewModel::isLiveColumn(column))
        column = -1;
    // The same column and order, or source order already, is nothing to do.
    if (column == m_column && (column < 0 || order == m_order))
        return;
    m_column = column;
    m_order = order;
    resort();
}

void TagOrderModel::release()
{
    if (!m_held)
        return;
    m_held = false;
    // Only a change seen while held costs a sort on release.
    if (m_stale && ordered())
        resort();
}

QModelIndex TagOrderModel::index(int row, int column, const QModelIndex &parent) const
{
    // Flat: any parent is refused, rows come from the map and columns from the source.
    if (parent.isValid() || row < 0 || row >= m_toSource.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TagOrderModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TagOrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_toSource.size();
}

int TagOrderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex TagOrderModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid() || proxyIndex.row() >= m_toSource.size())
        return QModelIndex();
    return sourceModel()->index(m_toSource.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex TagOrderModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= m_fromSource.size())
        return QModelIndex();
    return index(m_fromSource.at(sourceIndex.row()), sourceIndex.column());
}

// Column titles come straight from the source: the base class maps them
// through row 0, which an empty monitor does not have.
QVariant TagOrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return QVariant();
    // Row headers follow their row: shown row i takes its source row's header.
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_toSource.size()
                   ? sourceModel()->headerData(m_toSource.at(section), orientation, role)
                   : QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

void TagOrderModel::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QVector<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || bottomRight.row() >= m_fromSource.size())
        return;
    int first = topLeft.row();
    int last = bottomRight.row();
    // In order, the changed rows may lie far apart and one signal covers the span: source rows 3
    // and 4 shown at 7 and 1 report rows 1 to 7.
    if (ordered()) {
        // the rows shown span the changed source rows' places
        int lo = m_fromSource.size();
        int hi = -1;
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            lo = qMin(lo, m_fromSource.at(row));
            hi = qMax(hi, m_fromSource.at(row));
        }
        first = lo;
        last = hi;
    }
    emit dataChanged(index(first, topLeft.column()), index(last, bottomRight.column()), roles);
    // A change in the sort column re-sorts at once unless held, when it only marks the order
    // stale; unheld, each such change costs a full sort.
    if (ordered() && m_column >= topLeft.column() && m_column <= bottomRight.column()) {
        if (m_held)
            m_stale = true;
        else
            resort();
    }
}

void TagOrderModel::onRowsAboutToBeInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // in order, new rows come in at the end and take their places with the next sort
    const int at = ordered() ? m_toSource.size() : first;
    beginInsertRows(QModelIndex(), at, at + last - first);
}

void TagOrderModel::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    const int at = ordered() ? m_toSource.size() : first;
    // rows appended one by one fill the monitor: no pass over all rows for them
    if (first < m_fromSource.size()) {
        // Existing entries at or past the insertion point move up by the count: inserting one row
        // at 2 turns 2, 3 into 3, 4.
        for (int &row : m_toSource)
            if (row >= first)
                row += count;
    }
    for (int i = 0; i < count; ++i)
        m_toSource.insert(at + i, first + i);
    // With 10 rows unordered, two rows appended at 10 and 11 gain entries 10 and 11 in both maps.
    if (first == m_fromSource.size()) {
        for (int i = 0; i < count; ++i)
            m_fromSource << at + i;
    } else {
        m_fromSource.resize(m_toSource.size());
        for (int i = 0; i < m_toSource.size(); ++i)
            m_fromSource[m_toSource.at(i)] = i;
    }
    endInsertRows();
    if (ordered())
        resortLater();
}

void TagOrderModel::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Unordered removals map one to one; in order, a single row is removed where it is shown.
    m_resetting = ordered() && last > first;
    if (m_resetting)
        beginResetModel(); // rows spread over the order: gone together
    else if (ordered())
        beginRemoveRows(QModelIndex(), m_fromSource.at(first), m_fromSource.at(first));
    else
        beginRemoveRows(QModelIndex(), first, last);
}

void TagOrderModel::onRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // The reset begun before the removal ends here after a full rebuild.
    if (m_resetting) {
        m_resetting = false;
        rebuildFromSource();
        endResetModel();
        return;
    }
    if (ordered()) {
        const int count = last - first + 1;
        // The shown row is found with the old inverse, then source rows after the removed ones
        // move down by the count.
        m_toSource.remove(m_fromSource.at(first));
        for (int &row : m_toSource)
            if (row > last)
                row -= count;
        m_fromSource.resize(m_toSource.size());
        for (int i = 0; i < m_toSource.size(); ++i)
            m_fromSource[m_toSource.at(i)] = i;
    } else {
        // rebuildFromSource clears the stale flag; it is kept so a resort still due is not lost.
        const bool stale = m_stale;
        rebuildFromSource();
        m_stale = stale;
    }
    endRemoveRows();
}

} // namespace plantserver
