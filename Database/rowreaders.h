#ifndef ROWREADERS_H
#define ROWREADERS_H

// Reading result rows of the project tables into records, shared by the model
// loaders and the alarm subscriptions. A NULL reads as 0, 0.0, false or "".

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include "definitions.h"
#include "subscriberlist.h"

namespace rowreaders {

inline int toInt(const QSqlQuery &q, int col)
{
    return q.value(col).toInt();
}

inline qint64 toInt64(const QSqlQuery &q, int col)
{
    return q.value(col).toLongLong();
}

inline double toDouble(const QSqlQuery &q, int col)
{
    return q.value(col).toDouble();
}

inline QString toText(const QSqlQuery &q, int col)
{
    const QVariant v = q.value(col);
    return v.isNull() ? QString() : v.toString();
}

// PostgreSQL gives booleans, SQLite numbers (or the texts a hand-written row may hold).
inline bool toBool(const QSqlQuery &q, int col)
{
    const QVariant v = q.value(col);
    if (v.isNull())
        return false;
    if (v.type() == QVariant::Bool)
        return v.toBool();
    if (v.type() == QVariant::String) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("f") || s.isEmpty())
            return false;
    }
    return v.toLongLong() != 0;
}

// The column list every alarm reader selects, in this order.
inline QString alarmQueryText()
{
    return QStringLiteral("SELECT alarm_id,alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, "
                          "tag_id, alarm_type, alarm_level, comp_type, limitVal, checkVal1, checkVal2, limit_tag_id, "
                          "limit_tag2_id, readRight1, readRight2,subscribers FROM alarms");
}

inline pAlarmItem_t readAlarmRow(const QSqlQuery &q)
{
    pAlarmItem_t a;
    a.Id = toInt(q, 0);
    a.alarm_name = toText(q, 1);
    a.alarm_desc = toText(q, 2);
    a.alarm_class = toText(q, 3);
    a.enabled = static_cast<qint8>(toInt(q, 4));
    a.ackrequired = static_cast<qint8>(toInt(q, 5));
    a.islogging = static_cast<qint8>(toInt(q, 6));
    a.tagID = toInt(q, 7);
    a.alarm_type = static_cast<qint8>(toInt(q, 8));
    a.alarm_level = static_cast<qint8>(toInt(q, 9));
    a.comp_type = static_cast<qint8>(toInt(q, 10));
    a.limitVal = toDouble(q, 11);
    a.checkVal1 = toDouble(q, 12);
    a.checkVal2 = toDouble(q, 13);
    a.limit_tag_id = toInt(q, 14);
    a.limit_tag2_id = toInt(q, 15);
    a.readRight1 = toInt64(q, 16);
    a.readRight2 = toInt64(q, 17);
    a.subscribers = SubscriberList::parse(toText(q, 18));
    a.currentState = ALRM_STATE_IDLE;
    return a;
}

// A failed statement: the driver's error text, then the statement.
inline void logFailure(const QSqlQuery &q, const QString &sql)
{
    qDebug().noquote() << q.lastError().text();
    qDebug().noquote() << sql;
}

// Runs `sql` (or, when it is empty, the statement the caller prepared and bound
// on `q`) and reads every row with `read` before returning: nothing that runs
// afterwards, queued calls included, meets an open query.
template <typename Row, typename Read>
bool readAllRows(QSqlQuery &q, const QString &sql, QVector<Row> &rows, Read read)
{
    if (!(sql.isEmpty() ? q.exec() : q.exec(sql))) {
        logFailure(q, sql.isEmpty() ? q.lastQuery() : sql);
        return false;
    }
    while (q.next())
        rows.append(read(q));
    q.finish();
    return true;
}

} // namespace rowreaders

#endif
