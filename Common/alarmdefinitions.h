#ifndef ALARMDEFINITIONS_H
#define ALARMDEFINITIONS_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

enum AlarmState : int {
    ALRM_STATE_IDLE = 0,         // condition does not hold
    ALRM_STATE_ACTIVE = 1,       // triggered, not acknowledged
    ALRM_STATE_ACKNOWLEDGED = 2  // triggered and acknowledged
};

// Column order of the alarm models and tables.
enum AlarmColumnIndex : int {
    AlarmIndex_ID = 0,
    AlarmIndex_Name,
    AlarmIndex_Descr,
    AlarmIndex_Class,
    AlarmIndex_Enabled,
    AlarmIndex_AckReq,
    AlarmIndex_IsLogging,
    AlarmIndex_TagID,
    AlarmIndex_Type,
    AlarmIndex_Level,
    AlarmIndex_CompType,
    AlarmIndex_LimitVal,
    AlarmIndex_CheckVal1,
    AlarmIndex_CheckVal2,
    AlarmIndex_LimitTagID,
    AlarmIndex_LimitTag2ID,
    AlarmIndex_ReadRight1,
    AlarmIndex_ReadRight2,
    AlarmIndex_Subscribers,
    AlarmIndex_CurrentState,
    AlarmIndex_MAX
};
static_assert(AlarmIndex_MAX == 20, "alarm column count");

enum AlarmLogColumnIndex : int {
    AlarmLogViewIndex_ID = 0,
    AlarmLogViewIndex_AlarmID,
    AlarmLogViewIndex_DataVal,
    AlarmLogViewIndex_ActType,
    AlarmLogViewIndex_TrigTime,
    AlarmLogViewIndex_AckTime,
    AlarmLogViewIndex_RecovTime,
    AlarmLogViewIndex_MAX
};
static_assert(AlarmLogViewIndex_MAX == 7, "alarm log column count");

enum ActiveAlarmColumns : int {
    ACT_ALARM_STATE = 0,
    ACT_ALARM_EXECUTER,
    ACT_ALARM_ACKMESSAGE,
    ACT_ALARM_ID,
    ACT_ALARM_STATION,
    ACT_ALARM_CHANNEL,
    ACT_ALARM_CLASS,
    ACT_ALARM_NAME,
    ACT_ALARM_DESC,
    ACT_ALARM_VALUE,
    ACT_ALARM_TAGNAME,
    ACT_ALARM_EVENTTIME,
    ACT_ALARM_MAX
};
static_assert(ACT_ALARM_MAX == 12, "active alarm column count");

// One alarm definition.
struct pAlarmItem_t
{
    int Id = -1;
    QString alarm_name;
    QString alarm_desc;
    QString alarm_class = QStringLiteral("General");
    qint8 enabled = 0;
    qint8 ackrequired = 1;
    qint8 islogging = 1;
    qint32 tagID = -1;
    qint8 alarm_type = 0;
    qint8 alarm_level = 0;
    // 0 ==, 1 >, 2 < limitVal; 3 inside, 4 outside [checkVal1, checkVal2]
    qint8 comp_type = 0;
    double limitVal = 0;
    double checkVal1 = 0;
    double checkVal2 = 0;
    qint32 limit_tag_id = -1;  // -1: none
    qint32 limit_tag2_id = -1; // -1: none
    qint64 readRight1 = 0;
    qint64 readRight2 = 0;
    QList<int> subscribers;
    AlarmState currentState = ALRM_STATE_IDLE; // runtime
};

// One alarm log row and one entry of the active alarm list. A time of -1 means
// that event has not happened.
struct AlarmLog
{
    int alarmlog_id = 0;
    int alarm_id = 0;
    double dataVal = 0;
    AlarmState currentState = ALRM_STATE_IDLE;
    qint64 trigertime = -1;
    qint64 acktime = -1;
    qint64 recovtime = -1;
    qint64 logtime = 0;
    bool mailSent = false;
    // When the instance began, kept through its acknowledgement (which sets
    // trigertime to -1): the mail's due time and trigger time; stored in the
    // active-alarm row with the mailed flag, so a restart keeps both.
    qint64 raisedTime = -1;
    QString acknowledger;
    QString ackmessage;
};

Q_DECLARE_METATYPE(AlarmLog)

#endif
