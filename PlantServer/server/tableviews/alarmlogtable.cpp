/*
 * A read-only tree over the alarm log proxy that fits every column to its contents when a
 * single-shot timer fires after the log changes.
 */
#include "alarmlogtable.h"

namespace plantserver {

AlarmLogTable::AlarmLogTable(QWidget *parent)
    : QTreeView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(FitIntervalMs);
    connect(&m_fitTimer, &QTimer::timeout, this, &AlarmLogTable::arrangeColumnWidths);
}

void AlarmLogTable::setTchModel(TagChannelItemModel *model)
{
    m_filterModel.setTchModel(model);
    setModel(&m_filterModel);
    connect(&m_filterModel, &QAbstractItemModel::dataChanged, this, &AlarmLogTable::onModelChanged,
            Qt::UniqueConnection);
    // Inserts restart the timer, so a burst is fitted 200 ms after its last row; cell changes
    // start it only when idle, so they never postpone it.
    connect(&m_filterModel, &QAbstractItemModel::rowsInserted, &m_fitTimer, QOverload<>::of(&QTimer::start),
            Qt::UniqueConnection);
}

void AlarmLogTable::onModelChanged(const QModelIndex &, const QModelIndex &, const QVector<int> &)
{
    if (!m_fitTimer.isActive())
        m_fitTimer.start();
}

void AlarmLogTable::arrangeColumnWidths()
{
    if (!model())
        return;
    for (int col = 0; col < model()->columnCount(); ++col)
        resizeColumnToContents(col);
}

} // namespace plantserver
