#ifndef PLANTSERVER_ALARMHANDLER_H
#define PLANTSERVER_ALARMHANDLER_H

#include "alarmdefinitions.h"
#include "tagdefinitions.h"

#include <QHash>
#include <QVector>
#include <QList>
#include <QObject>
#include <QString>

#include <mutex>

class QStandardItemModel;
class TagChannelItemModel;

namespace plantserver {

class AlarmModels;
class Comm;

// Decides when an alarm becomes active, changes, is acknowledged and ends,
// and reports every transition to the logger. One per server: instance().
//
// Threads: evaluation (checkForAlarm) runs in the thread the handler lives in
// (the alarm thread); the dispatcher and the alarm mail call the other
// operations from the GUI thread. The definitions and the active instances are
// guarded by one mutex and handed out as copies. The item models (the alarm
// model's state column, the alarm log model and the active-alarm model) belong
// to the GUI thread: every change to them is queued there, in the order the
// handler's state changed.
class AlarmHandler : public QObject
{
    Q_OBJECT
public:
    static AlarmHandler *instance();
    explicit AlarmHandler(QObject *parent = nullptr);
    ~AlarmHandler() override;

    // Start-up, in the GUI thread before the handler moves to its thread:
    // the definitions from the model's alarm rows, and the instances that were
    // still active at the last stop (reported nowhere: their rows stand).
    void init(Comm *comm, TagChannelItemModel *model, const QList<AlarmLog> &active);

    // Acknowledges the alarm's active instance (an idle alarm only gets its
    // state cell set).
    void setAlarmAckowledged(int alarmId, const QString &user, const QString &message);
    void setAlarmState(int alarmId, AlarmState state, const QString &user, const QString &message);

    // -1: every active instance in list order; otherwise those whose alarm has
    // that user among its subscribers.
    QList<AlarmLog> activeAlarmList(int userId) const;
    bool userIsSubscribedForAlarm(int userId, int alarmId) const;
    // Copies; false when there is no such instance or definition.
    bool activeAlarmWithID(int alarmId, AlarmLog *out) const;
    bool alarmWithID(int alarmId, pAlarmItem_t *out) const;
    AlarmState getAlarmState(int alarmId) const;
    QList<pAlarmItem_t> definedAlarmList() const;
    qint64 getAlarmReadAccess1(int alarmId) const;
    qint64 getAlarmReadAccess2(int alarmId) const;
    // Marks the alarm's active instance as mailed.
    void setMailSent(int alarmId, bool sent = true);

    // The models the views show, changed in the GUI thread only; null before init.
    AlarmModels *models() const { return m_models; }
    QStandardItemModel *activeAlarmsModel() const;
    TagChannelItemModel *tagChannelItemModel() const { return m_tagChannelItemModel; }

    // Whether a value fulfils an alarm's condition (comparison types 0..4).
    static bool conditionHolds(const pAlarmItem_t &alarm, double value);

signals:
    void newLog(AlarmLog alog);       // a trigger, acknowledgement or recovery event
    void updateAALog(AlarmLog alog);  // an active instance was created or changed
    void removeAALog(AlarmLog alog);  // an instance ended
    void shouldUpdateView();          // the active-alarm model changed (GUI thread)

public slots:
    // Evaluates every alarm defined on the record's tag against its value.
    void checkForAlarm(pEtiketItem_t item);
    // The changed records of one refresh pass, in one call.
    void checkForAlarms(const QVector<pEtiketItem_t> &items);

private:
    void inspectAlarm(const pAlarmItem_t &alarm, double value);
    // the transitions; called with the mutex held
    void addActiveAlarm(AlarmLog *alog);
    void removeActiveAlarm(AlarmLog *alog);
    void updateActiveAlarm(AlarmLog *alog);
    void addAlarmLogData(AlarmLog *alog);
    void setStateCellQueued(int alarmId, AlarmState state);
    // Queues a change of the item models into the GUI thread.
    template <typename F>
    void onModels(F f);

    static AlarmHandler *s_instance;

    mutable std::recursive_mutex m_mutex;
    QList<pAlarmItem_t *> mDefinedAlarmList;  // owned, in model order
    QHash<int, pAlarmItem_t *> m_alarmHashList;
    QHash<int, QList<pAlarmItem_t *>> m_alarmsByTag; // evaluation order per tag
    QList<AlarmLog *> mActiveAlarmList;       // owned
    QHash<int, AlarmLog *> m_activeById;

    Comm *m_communicator = nullptr;
    TagChannelItemModel *m_tagChannelItemModel = nullptr;
    AlarmModels *m_models = nullptr; // owned; stays in the GUI thread
};

} // namespace plantserver

#endif
