#ifndef STATION_ALARMHANDLER_H
#define STATION_ALARMHANDLER_H

#include "alarmdefinitions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

class QStandardItem;
class QStandardItemModel;
class TagChannelItemModel;

namespace station {

class ActiveAlarmsFilterModel;
class AlarmSound;
class Comm;
class CoreApp;
class PageNavigator;

// The station's picture of the plant's active alarms: the last list from the
// server, a 12-column model in line with it, the alarm sound, the tag look-ups
// of page items and the operator's acknowledgements. One per process.
class AlarmHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 12;

    static AlarmHandler *instance();
    ~AlarmHandler() override;

    void init(Comm *connection);
    void setModel(TagChannelItemModel *model);
    void setCoreApp(CoreApp *core) { m_coreApp = core; }
    CoreApp *coreApp() const { return m_coreApp; }
    void setPageNavigator(PageNavigator *pages) { m_pages = pages; }
    void setSound(AlarmSound *sound) { m_sound = sound; }

    QStandardItemModel *activeAlarmsModel() const { return m_alarmsModel; }
    ActiveAlarmsFilterModel *getActiveAlarmsFilterModel() const { return m_filterModel; }
    QList<AlarmLog *> activeAlarmList() const { return m_alarmList; }

    void setActiveAlarmList(const QList<AlarmLog> &alarms);
    // The first listed alarm (any state) whose definition watches the tag.
    // The pointer stays valid until the next list has been applied.
    AlarmLog *isTagAlarmed(int tagId) const { return m_alarmOfTag.value(tagId, nullptr); }
    pAlarmItem_t *alarmWithID(int alarmId) const;
    AlarmLog *activeAlarmWithID(int alarmId) const;
    QStandardItem *getActiveAlarmWithID(int alarmId, int column) const;
    void setAlarmAckowledged(int alarmId, const QString &message);
    void goAlarmStation(int alarmId);
    void playAlarmSound(bool play);
    bool soundDisabled() const { return m_soundDisabled; }
    void setSoundDisabled(bool disabled) { m_soundDisabled = disabled; }
    bool isBusy() const { return m_busy; }

signals:
    void modelset();
    void alarmStateChange(pAlarmItem_t *alarm);

private:
    AlarmHandler();
    void updateActiveAlarmsModel();
    bool addActiveAlarm(const AlarmLog &alarm);
    int tagOfAlarm(int alarmId) const;
    void rebuildIndexes();

    Comm *m_connection = nullptr;
    CoreApp *m_coreApp = nullptr;
    QStandardItemModel *m_alarmsModel = nullptr;
    TagChannelItemModel *m_model = nullptr;
    ActiveAlarmsFilterModel *m_filterModel = nullptr;
    PageNavigator *m_pages = nullptr;
    AlarmSound *m_sound = nullptr;
    // The records of the current and the previous list: pointers handed out
    // from one list stay valid while the next is applied.
    QVector<AlarmLog> m_current;
    QVector<AlarmLog> m_previous;
    QList<AlarmLog *> m_alarmList;
    QHash<int, QStandardItem *> m_rowOfAlarm; // alarm id -> its row's column-3 item
    QHash<int, AlarmLog *> m_alarmOfTag;
    bool m_soundDisabled = false;
    bool m_busy = false;
};

} // namespace station

#endif
