#ifndef PLANTSERVER_ALARMLOGTABLE_H
#define PLANTSERVER_ALARMLOGTABLE_H

#include "alarmlogfiltermodel.h"

#include <QTimer>
#include <QTreeView>
#include <QVector>

namespace plantserver {

// The alarm history view. Columns are fitted to their contents after the
// log changes, at most once per fit interval: fitting reads every row, and
// doing it per changed cell would stall the window on a long history.
class AlarmLogTable : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int FitIntervalMs = 200;

    explicit AlarmLogTable(QWidget *parent = nullptr);

    void setTchModel(TagChannelItemModel *model);
    AlarmLogFilterModel *filterModel() { return &m_filterModel; }

public slots:
    void onModelChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void arrangeColumnWidths();

private:
    AlarmLogFilterModel m_filterModel;
    QTimer m_fitTimer;
};

} // namespace plantserver

#endif
