#ifndef PLANTSERVER_ALARMMODELS_H
#define PLANTSERVER_ALARMMODELS_H

#include "alarmdefinitions.h"

#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>

#include <deque>
#include <functional>
#include <mutex>

class QStandardItem;
class QStandardItemModel;
class TagChannelItemModel;

namespace plantserver {

// The item models that alarm events change, changed only in the GUI thread
// (views read them there): the active-alarm model (owned), the state column of
// the project's alarm model and its alarm log model. The alarm handler queues
// its changes here from whichever thread made them.
class AlarmModels : public QObject
{
    Q_OBJECT
public:
    explicit AlarmModels(TagChannelItemModel *model, QObject *parent = nullptr);
    ~AlarmModels() override;

    QStandardItemModel *activeAlarmsModel() const { return mActiveAlarmsModel; }
    TagChannelItemModel *tagChannelItemModel() const { return m_tagChannelItemModel; }

    // Empties the active-alarm model and labels its twelve columns.
    void initActiveAlarmsModel();
    // One row for the instance; none when its alarm, tag or channel is unknown.
    void addActiveAlarmToModel(const AlarmLog &alog);
    void removeActiveAlarmFromModel(int alarmId);
    // State, value, acknowledger and message of the alarm's row.
    void updateActiveAlarmModel(const AlarmLog &alog);
    // Column 0 of the alarm's active row, when there is one.
    void setActiveRowState(int alarmId, AlarmState state);
    // The state column (19) of the alarm's row in the project's alarm model.
    void setAlarmStateCell(int alarmId, AlarmState state);
    void addAlarmLog(const AlarmLog &alog);

    QStandardItem *getActiveAlarmModelItem(int alarmId, int column) const;

    // From any thread: queues a change, applied in this object's thread in
    // the order the changes were posted.
    void post(std::function<void(AlarmModels *)> change);

signals:
    void changed(); // the active-alarm model changed

private slots:
    void applyPosted();

private:
    int activeRowOf(int alarmId) const;

    TagChannelItemModel *m_tagChannelItemModel = nullptr;
    QStandardItemModel *mActiveAlarmsModel = nullptr;
    QHash<int, QPersistentModelIndex> m_stateCells; // alarm id -> state cell, found once
    std::mutex m_postedMutex;
    std::deque<std::function<void(AlarmModels *)>> m_posted;
};

} // namespace plantserver

#endif
