/*
 * Keeps a stack of page starts for the tag table. first resets the stack to one default start, and
 * next pushes a start worked out from the times shown. previous pops one, and shownTimes reads
 * those times from a view's model, looking through a proxy to the raw values.
 */
#include "reportpager.h"

#include <QAbstractProxyModel>

#include <algorithm>

namespace reportdesk {

void ReportPager::first()
{
    m_starts = {LogPageStart()};
}

LogPageStart ReportPager::next(const QVector<qint64> &shownTimes)
{
    if (shownTimes.isEmpty())
        return current();
    // by value, not by place: a table sorted by hand pages the same
    const auto [low, high] = std::minmax_element(shownTimes.cbegin(), shownTimes.cend());
    const qint64 last = *high;
    LogPageStart start;
    start.fromTime = last;
    // skip counts the rows at the last time that are already shown; for example times {5, 7, 7}
    // give fromTime 7 and skip 2.
    start.skip = int(std::count(shownTimes.cbegin(), shownTimes.cend(), last));
    // a page wholly inside one millisecond follows the rows of it skipped before
    if (*low == last && current().fromTime == last)
        start.skip += current().skip;
    m_starts.append(start);
    return start;
}

bool ReportPager::previous()
{
    if (m_starts.size() < 2)
        return false;
    m_starts.removeLast();
    return true;
}

QVector<qint64> ReportPager::shownTimes(const QAbstractItemModel *model)
{
    QVector<qint64> times;
    if (!model)
        return times;
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
    // Reads from the source model so that column 0 gives raw milliseconds and not the proxy's
    // formatted text.
    const QAbstractItemModel *raw = proxy && proxy->sourceModel() ? proxy->sourceModel() : model;
    const int rows = model->rowCount();
    times.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QModelIndex idx = model->index(r, 0);
        if (raw != model)
            idx = proxy->mapToSource(idx);
        times.append(raw->data(idx, Qt::EditRole).toLongLong());
    }
    return times;
}

} // namespace reportdesk
