// The log schema side of ProjectDatabase: the table, view and function scripts
// and their creators, and the single values computed from the logs. The
// writers are in logwriters.cpp.
#include "projectdatabase.h"

#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <mutex>

#include "periodarithmetic.h"
#include "tagidcheck.h"

// Builds the log schema from SQL resource scripts and computes single values from the logs.
// initLogQueries splits the table script into sections for the database type and keeps them in
// m_logqueries, so it must succeed before any section creator runs; each creator runs one section
// by index, and createLogTables runs a fixed subset in order. Views, functions and the partition
// trigger come from their own script or statement. computeQueryValue dispatches by report type to
// helpers that read raw tag_log averages through getReportQuery, the hour-to-year aggregate tables
// or stored functions, with calendar periods from calculateStartEnd in local time; methods that
// build a QSqlQuery first check inConnectionThread.
bool ProjectDatabase::initLogQueries()
{
    bool ok = false;
    // On a failed load m_logqueries keeps whatever it held before, and the creators below index
    // into it by fixed positions 0 to 8.
    const QStringList sections = loadScript(QStringLiteral(":/files/scripts/logdbtables.sql"), m_dbType, &ok);
    if (ok)
        m_logqueries = sections;
    return ok;
}

bool ProjectDatabase::createSchema_logs()
{
    return runSection(m_logqueries, 0);
}

bool ProjectDatabase::createTable_tagLog()
{
    return runSection(m_logqueries, 1);
}

bool ProjectDatabase::createTable_alarmLog()
{
    return runSection(m_logqueries, 2);
}

bool ProjectDatabase::createTable_event_log()
{
    return runSection(m_logqueries, 3);
}

bool ProjectDatabase::createSimpleView()
{
    return runSection(m_logqueries, 4);
}

bool ProjectDatabase::createTaglogIndexes()
{
    return runSection(m_logqueries, 5);
}

bool ProjectDatabase::createLCTTables()
{
    return runSection(m_logqueries, 6);
}

bool ProjectDatabase::createAAlrmTables()
{
    return runSection(m_logqueries, 7);
}

bool ProjectDatabase::createTable_agrTables()
{
    return runSection(m_logqueries, 8);
}

bool ProjectDatabase::createLogTables()
{
    if (!inConnectionThread("createLogTables"))
        return false;
    // Each creator is called before the && so it still runs after an earlier failure; the result
    // is true only if all of them succeeded. createLCTTables and createAAlrmTables are not part of
    // this sequence.
    bool ok = createSchema_logs();
    ok = createTable_tagLog() && ok;
    ok = createTable_alarmLog() && ok;
    ok = createTable_event_log() && ok;
    ok = createSimpleView() && ok;
    ok = createTaglogIndexes() && ok;
    ok = createTable_agrTables() && ok;
    return ok;
}

bool ProjectDatabase::createViews()
{
    if (!inConnectionThread("createViews"))
        return false;
    QFile file(QStringLiteral(":/files/scripts/logdbviews.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString script = QString::fromUtf8(file.readAll());
    // Anything other than SQLite gets the PostgreSQL cleanup, so a third database type would be
    // treated as PostgreSQL.
    if (m_dbType != DB_SQLITE)
        cleanForPGSQL(script);
    else
        cleanForSQLITE(script);
    // Newlines are dropped before splitting, so each piece passed to exec is a single line.
    script.remove(QLatin1Char('\n'));

    // The result is true if at least one statement ran; failing statements are logged with their
    // text and skipped rather than stopping the loop.
    bool any = false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    for (const QString &piece : script.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
        if (piece.trimmed().isEmpty())
            continue; // the tail after the last statement, or a mark on SQLite
        if (q.exec(piece)) {
            any = true;
        } else {
            qDebug().noquote() << q.lastError().text();
            qDebug().noquote() << piece;
        }
    }
    return any;
}

bool ProjectDatabase::createFunctions()
{
    if (!inConnectionThread("createFunctions"))
        return false;
    QFile file(QStringLiteral(":/files/scripts/functions.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString script = QString::fromUtf8(file.readAll());
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Unlike the views script, this script is not split on ';' but sent to the database as one
    // exec.
    if (q.exec(script))
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug() << "SQL Functions genereate error";
    // On failure the whole script is written to queryAll.txt in the working directory, replacing
    // any earlier dump.
    QFile dump(QStringLiteral("queryAll.txt"));
    if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dump.write(script.toUtf8());
    return false;
}

bool ProjectDatabase::createTrigger()
{
    if (!inConnectionThread("createTrigger"))
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // PostgreSQL syntax; dropping first lets this be rerun on an existing schema.
    // logs.taglog_partition_function must already exist, so the functions script has to be created
    // before this.
    if (q.exec(QStringLiteral("DROP TRIGGER IF EXISTS taglog_master_trigger ON logs.tag_log; CREATE TRIGGER "
                              "taglog_master_trigger BEFORE INSERT ON logs.tag_log FOR EACH ROW EXECUTE PROCEDURE "
                              "logs.taglog_partition_function();")))
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug() << "SQL trigger genereate error";
    return false;
}

// ---------------------------------------------------------------------------
// Single values computed from the log database, for pages' database-value texts.

namespace {

const qint64 kMinute = 60000;
const qint64 kHour = 3600000;
const qint64 kDay = 86400000;
// Tags that never changed report the start of 2016 as their last change.
const qint64 kEarliestChange = Q_INT64_C(1451606400000);

QDateTime local(qint64 t)
{
    return QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime);
}

qint64 localMidnight(const QDate &d)
{
    return QDateTime(d, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

void logFailure(const QSqlQuery &q, const QString &sql)
{
    qDebug() << "Error with the sql: " << q.lastError();
    qDebug().noquote() << sql;
}

// Database-value units 0..5 (minute .. year) are the periods after PERIOD_ALL.
void shiftUnit(int unit, qint64 &t, int count)
{
    // Units outside 0..5 leave t unchanged.
    if (unit >= 0 && unit <= 5)
        ProjectDatabase::shiftPeriod(PeriodType(unit + 1), t, count);
}

} // namespace

// Fixed lengths, not calendar ones: a month is 30 days and a year 365, so unit 3 gives 7 ×
// 86,400,000 = 604,800,000 ms; any other unit gives 0, which callers turn into an empty window or
// a rejected step.
qint64 ProjectDatabase::unitLengthMs(int unit)
{
    switch (unit) {
    case 0:
        return kMinute;
    case 1:
        return kHour;
    case 2:
        return kDay;
    case 3:
        return 7 * kDay;
    case 4:
        return 30 * kDay;
    case 5:
        return 365 * kDay;
    default:
        return 0;
    }
}

QString ProjectDatabase::getReportQuery(QList<int> ids, qint64 start, qint64 end)
{
    // For ids {5, 7} the condition becomes "( logs.tag_log.tag_id = 5 OR logs.tag_log.tag_id = 7)
    // AND ", which the query text continues with the time bounds.
    QString cond = QStringLiteral("( ");
    for (int i = 0; i < ids.size(); ++i) {
        cond += QStringLiteral("logs.tag_log.tag_id = %1").arg(ids.at(i));
        cond += i + 1 < ids.size() ? QStringLiteral(" OR ") : QStringLiteral(") AND ");
    }
    // PostgreSQL has no two-argument ROUND for double precision, so the average is cast to numeric
    // there; both time bounds are exclusive, and the query returns one row per tag as (rounded
    // average, tag_id).
    const bool pg = m_dbType == DB_PGSQL;
    return QStringLiteral("SELECT ROUND( %1 avg(data_value) %2 ,2),tag_id FROM ( SELECT data_value, tag_id FROM "
                          "logs.tag_log WHERE %3 logs.tag_log.logtime > %4 AND logs.tag_log.logtime < %5 ) sub GROUP "
                          "BY tag_id ;")
        .arg(pg ? QStringLiteral("CAST(") : QString(), pg ? QStringLiteral("as numeric)") : QString(), cond)
        .arg(start)
        .arg(end);
}

float ProjectDatabase::getAverageTagValue(int tagId, qint64 start, qint64 end, bool &ok)
{
    // ok becomes true only when a row exists and converts to float, so 0 from a failed query and
    // NaN from an empty window both leave it false.
    ok = false;
    if (!inConnectionThread("getAverageTagValue"))
        return 0;
    const QString sql = getReportQuery({tagId}, start, end);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logFailure(q, sql);
        return 0;
    }
    if (!q.next())
        return std::numeric_limits<float>::quiet_NaN(); // no value in the window
    return q.value(0).toFloat(&ok);
}

float ProjectDatabase::getAverageTagValue(int tagId, PeriodType period, qint64 periodStart)
{
    if (!inConnectionThread("getAverageTagValue"))
        return 0;
    // The aggregate row is matched on logtime equal to periodStart exactly, so periodStart must be
    // the period start as stored in the aggregate table.
    const QString sql = QStringLiteral("SELECT data_avg FROM %1 where logtime=%2 AND tag_id=%3")
                            .arg(aggregateTableName(period))
                            .arg(periodStart)
                            .arg(tagId);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logFailure(q, sql);
        return 0;
    }
    if (!q.next() || q.isNull(0))
        return std::numeric_limits<float>::quiet_NaN(); // no aggregate row for that period
    return q.value(0).toFloat();
}

qint64 ProjectDatabase::getTagLastChangeTime(int tagId)
{
    qDebug().noquote() << QStringLiteral("getTagLastChangeTime(%1)").arg(tagId);
    const qint64 t =
        queryCustomCommand(QStringLiteral("select logtime from logs.lct_table where tag_id = %1").arg(tagId)).toLongLong();
    // The result is never earlier than kEarliestChange.
    return qMax(t, kEarliestChange);
}

float ProjectDatabase::getLatestNonNullValue(int tagId)
{
    qDebug().noquote() << QStringLiteral("getLatestNonNullValue(%1)").arg(tagId);
    return queryCustomCommand(QStringLiteral("SELECT data_value  FROM logs.tag_log WHERE tag_id=%1 AND data_value IS NOT "
                                             "NULL ORDER BY logtime DESC LIMIT 1")
                                  .arg(tagId))
        .toFloat();
}

float ProjectDatabase::getPreviousAverages(pQueryValueRequest_t r)
{
    // The previous calendar period, whose start is the aggregate row's logtime.
    const int unit = r.reportUnit <= 5 ? r.reportUnit : 0;
    qint64 start = nowMs();
    shiftUnit(unit, start, -1);
    return getAverageTagValue(r.reportTag, PeriodType(unit + 1), start);
}

float ProjectDatabase::getPreviousDifferences(pQueryValueRequest_t r)
{
    if (r.reportUnit > 5)
        return std::numeric_limits<float>::quiet_NaN();
    qint64 start = 0;
    qint64 end = 0;
    // calculateStartEnd gives the start of the current period; the change is then read from the
    // period before it.
    calculateStartEnd(nowMs(), r.reportUnit, start, end);
    // Minute changes use the hourly aggregate keyed by hour: with now at 10:00:30, start is
    // 10:00:00 and the lookup time is 09:58:00, so the 09:00:00 hour row is read.
    if (r.reportUnit == 0)
        return float(getChange(r.reportTag, start - 2 * kMinute, REPORT_CHANGES_ON_MINUTE));
    shiftUnit(r.reportUnit, start, -1);
    // Relies on the REPORT_CHANGES_ON_ values for minute to year following one another in unit
    // order.
    return float(getChange(r.reportTag, start, ReportType(REPORT_CHANGES_ON_MINUTE + r.reportUnit)));
}

double ProjectDatabase::getDifferencesWithinCurrent(pQueryValueRequest_t r)
{
    if (r.reportUnit > 5)
        return std::numeric_limits<double>::quiet_NaN();
    qint64 start = 0;
    qint64 end = 0;
    calculateStartEnd(nowMs(), r.reportUnit, start, end);
    // Unlike the previous-period case, minutes step back only one minute before choosing the
    // hourly row.
    if (r.reportUnit == 0)
        return getChange(r.reportTag, start - kMinute, REPORT_CHANGES_ON_MINUTE);
    return getChange(r.reportTag, start, ReportType(REPORT_CHANGES_ON_MINUTE + r.reportUnit));
}

float ProjectDatabase::getAveragesWithinCurrent(pQueryValueRequest_t r)
{
    qint64 start = 0;
    qint64 end = 0;
    // With a unit above 5 calculateStartEnd returns start equal to end, and the exclusive bounds
    // of getReportQuery then match no rows.
    calculateStartEnd(nowMs(), r.reportUnit, start, end);
    return float(queryCustomCommand(getReportQuery({r.reportTag}, start, end)).toDouble());
}

double ProjectDatabase::getChange(int tagId, qint64 time, ReportType type)
{
    // -1 marks a wrong thread, a closed database or a failed query, and NaN marks a missing row or
    // a NULL difference.
    if (!inConnectionThread("getChange"))
        return -1.0;
    if (!m_db.isOpen())
        return -1.0;
    QString table;
    // Day and coarser tables are keyed by date only, while the minute and hour cases use the hour
    // with zeroed minutes and seconds.
    QString format = QStringLiteral("yyyy-MM-dd");
    switch (type) {
    case REPORT_CHANGES_ON_MINUTE:
    case REPORT_CHANGES_ON_HOUR:
    case REPORT_CHANGES_ON_THISMINUTE:
    case REPORT_CHANGES_ON_THISHOUR:
    case REPORT_CHANGES_ON_PREVMINUTE:
    case REPORT_CHANGES_ON_PREVHOUR:
        table = QStringLiteral("tag_log_agrhour");
        format = QStringLiteral("yyyy-MM-dd HH:00:00");
        break;
    case REPORT_CHANGES_ON_DAY:
    case REPORT_CHANGES_ON_TODAY:
    case REPORT_CHANGES_ON_YESTERDAY:
        table = QStringLiteral("tag_log_agrday");
        break;
    case REPORT_CHANGES_ON_WEEK:
    case REPORT_CHANGES_ON_THISWEEK:
    case REPORT_CHANGES_ON_PREVWEEK:
        table = QStringLiteral("tag_log_agrweek");
        break;
    case REPORT_CHANGES_ON_MONTH:
    case REPORT_CHANGES_ON_THISMONTH:
    case REPORT_CHANGES_ON_PREVMONTH:
        table = QStringLiteral("tag_log_agrmonth");
        break;
    case REPORT_CHANGES_ON_YEAR:
    case REPORT_CHANGES_ON_THISYEAR:
    case REPORT_CHANGES_ON_PREVYEAR:
        table = QStringLiteral("tag_log_agryear");
        break;
    default:
        format.clear();
        break;
    }
    const QString date = format.isEmpty() ? QString() : local(time).toString(format);
    // QString::arg fills the lowest-numbered marker first, so date goes to %1, tagId to %2 and
    // table to %3 whatever their order in the text.
    const QString sql = QStringLiteral("SELECT data_max-data_min from logs.%3 where logdate= '%1' and  tag_id=%2")
                            .arg(date)
                            .arg(tagId)
                            .arg(table);
    qDebug().noquote() << sql;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logFailure(q, sql);
        return -1.0;
    }
    if (!q.next() || q.isNull(0))
        return std::numeric_limits<double>::quiet_NaN();
    return q.value(0).toDouble();
}

float ProjectDatabase::getTagValueChangeBetween(int tagId, qint64 from, qint64 to)
{
    if (!inConnectionThread("getTagValueChangeBetween"))
        return -1.0f;
    if (!m_db.isOpen())
        return -1.0f;
    // The difference is computed by the stored function logs.tag_difference; a query returning no
    // row yields 0 and a failed one -1.
    const QString sql = QStringLiteral("SELECT logs.tag_difference(%1,%2,%3)").arg(tagId).arg(from).arg(to);
    debugQuery(sql, QStringLiteral("getTagValueChangeBetween"));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logFailure(q, sql);
        return -1.0f;
    }
    return q.next() ? q.value(0).toFloat() : 0.0f;
}

double ProjectDatabase::getLogNearestToDate(qint64 dt, int tagID)
{
    if (!inConnectionThread("getLogNearestToDate"))
        return -1.0;
    if (!m_db.isOpen())
        return -1.0;
    // The stored function logs.tag_value_at_nearest picks the value; -1 is returned both on
    // failure and when no row comes back.
    const QString sql = QStringLiteral("select logs.tag_value_at_nearest(%1, %2)").arg(tagID).arg(dt);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logFailure(q, sql);
        return -1.0;
    }
    return q.next() ? q.value(0).toDouble() : -1.0;
}

QList<ReportRow *> *ProjectDatabase::getIntervalLogs(PeriodType period, QList<int> ids, QDateTime from, QDateTime to,
                                                      int factor)
{
    if (!inConnectionThread("getIntervalLogs"))
        return nullptr;
    // period - 1 turns the PeriodType into a unit for unitLengthMs, the inverse of shiftUnit; any
    // other period uses one-minute steps, and a factor of zero or less makes the step non-positive
    // and the call return nullptr.
    const qint64 step = period >= PERIOD_MIN && period <= PERIOD_YEARLY ? qint64(factor) * unitLengthMs(period - 1)
                                                                         : kMinute;
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 span = to.toMSecsSinceEpoch() - fromMs;
    if (step <= 0 || span < 0)
        return nullptr;
    // Whole steps only, at least one: from 00:00 to 02:30 with hourly steps gives span 9,000,000 /
    // 3,600,000 = 2 windows, 00:00-01:00 and 01:00-02:00, and the last half hour is not covered.
    const qint64 n = qMax<qint64>(1, span / step);
    // The list, rows and items are all allocated here with new and nothing here frees them.
    auto *rows = new QList<ReportRow *>;
    qint64 start = fromMs;
    for (qint64 i = 0; i < n; ++i, start += step) {
        auto *row = new ReportRow;
        const QString sql = getReportQuery(ids, start, start + step);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (q.exec(sql)) {
            // Each tag gets a " - " item first, so tags with no logs in the window still show a
            // placeholder; a failed query leaves the row without items but still appends it.
            for (int id : qAsConst(ids)) {
                auto *item = new ReportDataItem;
                item->tagID = id;
                item->repType = period;
                item->startTime = start;
                item->value = QStringLiteral(" - ");
                row->rowData->append(item);
            }
            while (q.next()) {
                if (ReportDataItem *item = row->itemWithTagID(q.value(1).toInt()))
                    item->value = q.value(0).toString();
            }
        } else {
            logFailure(q, sql);
        }
        rows->append(row);
    }
    return rows;
}

double ProjectDatabase::computeQueryValue(pQueryValueRequest_t r)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    // The tag check applies only to types 0 to 6; higher types skip it and fall through to the
    // default, returning NaN.
    if (!TagIdCheck::isValidTagId(r.reportTag) && r.reportType <= 6)
        return value; // the tag comes from a station's page: no such tag
    const qint64 now = nowMs();
    // An unknown unit gives a zero-length period, so type 0 averages over an empty window and type
    // 1 subtracts the nearest value at now from itself.
    const qint64 period = qint64(r.timeFactor) * unitLengthMs(r.reportUnit);
    switch (r.reportType) {
    case 0:
        value = queryCustomCommand(getReportQuery({r.reportTag}, now - period, now)).toDouble();
        break;
    case 1:
        value = getLogNearestToDate(now, r.reportTag) - getLogNearestToDate(now - period, r.reportTag);
        break;
    case 2:
        // The last change is returned as milliseconds since the epoch.
        value = double(getTagLastChangeTime(r.reportTag));
        break;
    case 3:
        value = getPreviousAverages(r);
        break;
    case 4:
        value = getPreviousDifferences(r);
        break;
    case 5:
        value = getAveragesWithinCurrent(r);
        break;
    case 6:
        value = getDifferencesWithinCurrent(r);
        break;
    default:
        break;
    }
    return value;
}

// ---------------------------------------------------------------------------
// Period helpers, in local time

void ProjectDatabase::calculateStartEnd(qint64 t, int unit, qint64 &start, qint64 &end)
{
    const QDateTime dt = local(t);
    const QDate d = dt.date();
    switch (unit) {
    case 0:
        // Minute and hour starts are built from the local date and truncated time, and their ends
        // add a fixed 60,000 or 3,600,000 ms.
        start = QDateTime(d, QTime(dt.time().hour(), dt.time().minute()), Qt::LocalTime).toMSecsSinceEpoch();
        end = start + kMinute;
        break;
    case 1:
        start = QDateTime(d, QTime(dt.time().hour(), 0), Qt::LocalTime).toMSecsSinceEpoch();
        end = start + kHour;
        break;
    case 2:
        // calendar days: a day of 23 or 25 hours ends at the next midnight
        start = localMidnight(d);
        end = localMidnight(d.addDays(1));
        break;
    case 3: {
        // dayOfWeek runs Monday = 1 to Sunday = 7, so a Thursday (4) steps back 3 days to Monday;
        // Sunday steps back 6.
        const QDate monday = d.addDays(1 - d.dayOfWeek());
        start = localMidnight(monday);
        end = localMidnight(monday.addDays(7));
        break;
    }
    case 4: {
        const QDate first(d.year(), d.month(), 1);
        start = localMidnight(first);
        end = localMidnight(first.addMonths(1));
        break;
    }
    case 5: {
        const QDate first(d.year(), 1, 1);
        start = localMidnight(first);
        end = localMidnight(first.addYears(1));
        break;
    }
    default:
        // Any other unit yields an empty period with start and end both at t.
        start = t;
        end = t;
        break;
    }
}

qint64 ProjectDatabase::formattedTimeToMs(qint64 t, const QString &format)
{
    // Digits, dots and colons in format are literal, so only its date and time letters take values
    // from t; the text must then read back in the dd.MM.yyyy hh:mm:ss layout or parsing fails.
    const QString text = local(t).toString(format);
    return QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss")).toMSecsSinceEpoch();
}

qint64 ProjectDatabase::yearInMs(qint64 t)
{
    // 01.01. and 00:00:00 stay literal while yyyy takes the year of t, giving local midnight on
    // the first of January.
    return formattedTimeToMs(t, QStringLiteral("01.01.yyyy 00:00:00"));
}

qint64 ProjectDatabase::monthInMs(qint64 t)
{
    return formattedTimeToMs(t, QStringLiteral("01.MM.yyyy 00:00:00"));
}

qint64 ProjectDatabase::weekInMs(qint64 t)
{
    const QDate d = local(t).date();
    // Local midnight of the Monday that starts the week, as in calculateStartEnd unit 3.
    return localMidnight(d.addDays(1 - d.dayOfWeek()));
}

qint64 ProjectDatabase::dayInMs(qint64 t)
{
    return localMidnight(local(t).date());
}

qint64 ProjectDatabase::hourInMs(qint64 t)
{
    // Minutes and seconds are literal zeros, so this is the start of t's local hour.
    return formattedTimeToMs(t, QStringLiteral("dd.MM.yyyy HH:00:00"));
}
