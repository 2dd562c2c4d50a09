// The user model loader and the alarm subscriptions of users: which users an
// alarm is mailed to is the alarm's subscriber list.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

#include "projectrows.h"
#include "subscriberlist.h"
#include "tagchannelitemmodel.h"
#include "usermodel.h"

using namespace projectrows;

namespace {

UserData_t userRow(const QSqlQuery &q)
{
    UserData_t u;
    u.user_id = toInt(q, 0);
    u.username = toText(q, 1);
    u.firstname = toText(q, 2);
    u.lastname = toText(q, 3);
    u.password = toText(q, 4);
    u.phonenumber = toText(q, 5);
    u.email = toText(q, 6);
    u.rights = toInt64(q, 7);
    u.rights2 = toInt64(q, 8);
    u.groups = toInt64(q, 9);
    u.groups2 = toInt64(q, 10);
    u.specialRoles = toInt(q, 11);
    u.active = toBool(q, 12);
    u.mailNotifications = toBool(q, 13);
    return u;
}

} // namespace

void ProjectDatabase::initUserModel()
{
    if (!inConnectionThread("initUserModel"))
        return;
    m_userModel->clearr();
    // no schema prefix: SQLite project files have no "public" schema
    const QString sql = QStringLiteral(
        "  select user_id,username, firstname,  lastname,password,phonenumber,email,rights,rights2,groups,groups2,  "
        "specialroles,active,mailnotifications  from users");
    QVector<UserData_t> users;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!readAllRows(q, sql, users, userRow))
            return;
    }
    for (const UserData_t &u : qAsConst(users))
        m_userModel->addUser(u);
}

void ProjectDatabase::initAlarmsOfUserModel(int userId) const
{
    if (!inConnectionThread("initAlarmsOfUserModel"))
        return;
    const bool pg = m_dbType == DB_PGSQL;
    QString sql = selectStatement(SQL_ALARM_TABLE);
    if (pg)
        sql += QStringLiteral(" WHERE subscribers @> ARRAY['%1']::integer[]").arg(userId);
    m_tagChannelItemModel->clearAlarmsOfUser();
    QVector<pAlarmItem_t> alarms;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!readAllRows(q, sql, alarms, readAlarm))
            return;
    }
    // SQLite keeps the list as text: there the rows are filtered with the common decoder
    if (!pg)
        alarms.erase(std::remove_if(alarms.begin(), alarms.end(),
                                    [userId](const pAlarmItem_t &a) { return !a.subscribers.contains(userId); }),
                     alarms.end());
    for (const pAlarmItem_t &alarm : qAsConst(alarms))
        m_tagChannelItemModel->addAlarm(alarm, true);
}

// Rewrites one alarm's subscriber list: the user is always removed first, so a
// subscription moves the user to the end and never doubles it.
static bool changeSubscription(ProjectDatabase *pdb, QSqlQuery select, int userId, int alarmId, bool subscribe)
{
    QVector<pAlarmItem_t> alarms;
    select.bindValue(0, alarmId);
    if (!readAllRows(select, QString(), alarms, readAlarm))
        return false;
    bool ok = true;
    for (pAlarmItem_t &alarm : alarms) {
        alarm.subscribers.removeAll(userId);
        if (subscribe)
            alarm.subscribers.append(userId);
        ok = pdb->queryCommand(SQL_ALARM_TABLE, AlarmIndex_Subscribers, alarm.Id,
                               SubscriberList::format(alarm.subscribers, QStringLiteral(" , ")))
             && ok;
    }
    return ok;
}

static QString alarmRowStatement()
{
    return selectStatement(SQL_ALARM_TABLE) + QStringLiteral(" WHERE alarm_id= ?");
}

bool ProjectDatabase::subscribeUserToAlarm(int userId, int alarmId)
{
    return inConnectionThread("subscribeUserToAlarm")
           && changeSubscription(this, preparedQuery(alarmRowStatement()), userId, alarmId, true);
}

bool ProjectDatabase::unsubscribeUserFromAlarm(int userId, int alarmId)
{
    return inConnectionThread("unsubscribeUserFromAlarm")
           && changeSubscription(this, preparedQuery(alarmRowStatement()), userId, alarmId, false);
}
