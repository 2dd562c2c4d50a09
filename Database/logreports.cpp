// The log side of ProjectDatabase: tag logs for trends (bounded by sampling or
// aggregate medians), the report query models and the change and latest-value
// tables.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

#include <cmath>
#include <limits>

#include "sqlquerymodel.h"
#include "tagchannelitemmodel.h"

namespace {

const qint64 kHourMs = 3600000;
// Window lengths (hours) that switch the count from hourly to daily to monthly rows.
const qint64 kHourlyCountUpTo = 720;
// Example: a window of 30 days (720 hours) or less counts hourly rows, one of up to 365.25 days
// (8766 hours) counts daily rows, and a longer one counts monthly rows.
const qint64 kDailyCountUpTo = 8766;
// Counted samples that switch from a random sample to hourly, daily, monthly medians.
const int kHourlyMediansFrom = 2000;
// A tag with under 2000 counted samples gets a random sample of up to 1000 rows. More samples move
// it to hourly, daily and then monthly medians, but only once the window is also long enough for
// the coarser period.
const int kDailyMediansFrom = 24000;
const int kMonthlyMediansFrom = 730000;

// Fills term with each id and joins the results with OR inside parentheses: ids 3 and 7 with
// "tag_id = %1" give "(tag_id = 3 OR tag_id = 7)". An empty list gives "()".
QString idList(const QList<int> &ids, const QString &term)
{
    QStringList terms;
    for (int id : ids)
        terms << term.arg(id);
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Runs a statement forward-only; a failure leaves the error and the statement
// in the debug log.
bool runLogged(QSqlQuery &q, const QString &sql)
{
    // Forward-only results keep no cache of visited rows; every caller here reads each row once
    // with next().
    q.setForwardOnly(true);
    if (q.exec(sql))
        return true;
    qDebug() << "Error with the sql: " << q.lastError();
    qDebug().noquote() << sql;
    return false;
}

QDateTime local(qint64 t)
{
    return QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime);
}

// With the default time, it gives local midnight of d in milliseconds since the epoch.
qint64 localMs(const QDate &d, const QTime &t = QTime(0, 0))
{
    return QDateTime(d, t, Qt::LocalTime).toMSecsSinceEpoch();
}

} // namespace

// ---------------------------------------------------------------------------
// Tag logs for trends

QList<TagLog> ProjectDatabase::tagLogs(ReportQueryData repData)
{
    // Checks the connection thread, an open or newly opened connection, and a non-empty tag list.
    // It then fixes relative windows to absolute bounds before dispatching on the report type; a
    // type without a branch returns an empty list.
    QList<TagLog> logs;
    if (!inConnectionThread("tagLogs"))
        return logs;
    if (!m_db.isOpen() && !openConnection())
        return logs;
    if (repData.tagfilter.itemIdList.isEmpty())
        return logs;
    // ti refers into repData, which is a copy, so the caller's query keeps its relative form while
    // the readers below see startTime and endTime as bounds.
    TimeIntervalDef &ti = repData.timeinterval;
    if (ti.intervaltip == TINTERVAL_WITHINLAST) {
        ti.endTime = nowMs();
        ti.startTime = ti.endTime - ti.timeValue;
    } else if (ti.intervaltip == TINTERVAL_MORETHAN) {
        ti.endTime = nowMs() - ti.timeValue;
        ti.startTime = 0;
    }
    const ReportType type = repData.reptypedef.repTip;
    if (type == REPORT_ALLDATA)
        tagLogs_alldata(repData, logs);
    else if (type == REPORT_ALLDATASAMPLED)
        tagLogs_sampled(repData, logs);
    else if (type == REPORT_AVERAGES)
        tagLogs_averages(repData, logs);
    else if (type == REPORT_DIFFERENCES)
        tagLogs_differences(repData, logs);
    else if (type >= REPORT_STATS_AVG_ON_PERIOD && type <= REPORT_STATS_DIFF_ON_PERIOD)
        tagLogs_stats(repData, logs);
    return logs;
}

// Reads every raw row that matches the tag filter, window and value filter, selected as tag id,
// value and time, the column order fillLogsForQuery reads.
void ProjectDatabase::tagLogs_alldata(ReportQueryData repData, QList<TagLog> &mTagLogs)
{
    QString timeLimitStr, dataFilter, tagIDStr, extCond, extFrom;
    structTo_QueryTimeInterval(repData, timeLimitStr);
    structToQuery(repData.datarange, dataFilter, QStringLiteral("logs.tag_log.data_value"));
    structTo_QueryTagFilter(repData, tagIDStr, extCond, extFrom);
    fillLogsForQuery(QStringLiteral("SELECT logs.tag_log.tag_id, logs.tag_log.data_value, logs.tag_log.logtime FROM "
                                    "logs.tag_log ")
                         + extFrom + QStringLiteral(" WHERE ") + tagIDStr + QLatin1Char(' ') + timeLimitStr
                         + QLatin1Char(' ') + dataFilter + QLatin1Char(' ') + extCond,
                     mTagLogs);
}

// Per tag, the sample count in an aggregate table picks the source. Example: a 10-day window is
// 240 hours, so counts come from the hourly table. 1500 samples give the random sample, 5000 give
// hourly medians, and 30000 still give hourly medians because the window is not over 720 hours.
void ProjectDatabase::tagLogs_sampled(ReportQueryData repData, QList<TagLog> &mTagLogs)
{
    const qint64 start = repData.timeinterval.startTime;
    const qint64 end = repData.timeinterval.endTime;
    const qint64 deltaHours = (end - start) / kHourMs;

    QString countTable;
    qint64 countStart = 0;
    if (deltaHours > kDailyCountUpTo) {
        countTable = QStringLiteral("logs.tag_log_agrmonth");
        countStart = monthInMs(start);
    } else if (deltaHours > kHourlyCountUpTo) {
        countTable = QStringLiteral("logs.tag_log_agrday");
        countStart = dayInMs(start);
    } else {
        countTable = QStringLiteral("logs.tag_log_agrhour");
        countStart = hourInMs(start);
    }

    for (int id : qAsConst(repData.tagfilter.itemIdList)) {
        const int samplecount =
            queryCustomCommand(QStringLiteral("select SUM(samplecount) from %4 where tag_id=%1 and logtime>= %2 AND "
                                              "logtime<%3 ")
                                   .arg(id)
                                   .arg(countStart)
                                   .arg(end)
                                   .arg(countTable))
                .toInt();
        QString sql;
        if (samplecount < kHourlyMediansFrom)
            sql = createRandSampQueryFor({id}, start, end);
        else if (samplecount < kDailyMediansFrom || deltaHours <= kHourlyCountUpTo)
            sql = createAgrQueryFor({id}, PERIOD_HOURLY, hourInMs(start), end);
        else if (samplecount < kMonthlyMediansFrom || deltaHours <= kDailyCountUpTo)
            sql = createAgrQueryFor({id}, PERIOD_DAILY, dayInMs(start), end);
        else
            sql = createAgrQueryFor({id}, PERIOD_MONTHLY, monthInMs(start), end);
        // Each tag fills its own list, so the gap folding in fillLogsForQuery never merges a gap
        // at the end of one tag with one at the start of the next.
        QList<TagLog> tagRows;
        fillLogsForQuery(sql, tagRows);
        mTagLogs += tagRows;
    }
}

// Reads statistic rows of the report's aggregate table, at most 1000, with the chosen statistic as
// the value; the value filter tests that statistic rather than raw values.
void ProjectDatabase::tagLogs_stats(ReportQueryData repData, QList<TagLog> &mTagLogs)
{
    const QString table = tableNameFromQueryData(repData);
    const QString stat = statsNameFromQueryData(repData);
    QString timeLimitStr, dataFilter, tagIDStr, extCond, extFrom;
    structTo_QueryTimeInterval(repData, timeLimitStr);
    structToQuery(repData.datarange, dataFilter, stat);
    structTo_QueryTagFilter(repData, tagIDStr, extCond, extFrom);
    fillLogsForQuery(QStringLiteral("SELECT %1.tag_id,").arg(table) + stat + QStringLiteral(",%1.logtime  FROM ").arg(table)
                         + table + QLatin1Char(' ') + extFrom + QStringLiteral(" WHERE ") + tagIDStr + QLatin1Char(' ')
                         + timeLimitStr + QLatin1Char(' ') + dataFilter + QLatin1Char(' ') + extCond
                         + QStringLiteral(" LIMIT 1000"),
                     mTagLogs);
}

// Averages and differences come as one column per tag or as period pairs: each
// value becomes a record of its tag at its period's time.
void ProjectDatabase::tagLogs_averages(ReportQueryData repData, QList<TagLog> &mTagLogs)
{
    // Each wide result row, a step time plus one column per tag, becomes one record per tag; the
    // tag id is read from the column name.
    if (repData.tagfilter.itemIdList.isEmpty() || !inConnectionThread("tagLogs_averages"))
        return;
    const QString sql = getTagAveragesLogsQuery(repData);
    QSqlQuery q(m_db);
    if (!runLogged(q, sql))
        return;
    // Column 0 is the time, so the rest are tags; qMax keeps a record without columns from giving
    // a negative size.
    const int tags = q.record().count() - 1;
    // Gathering per tag before appending keeps each tag's records together, in the order of the
    // rows.
    QVector<QList<TagLog>> perTag(qMax(0, tags));
    while (q.next()) {
        const qint64 t = q.value(0).toDateTime().toMSecsSinceEpoch();
        for (int i = 0; i < tags; ++i) {
            TagLog log;
            log.taglog_id = -1;
            log.tag_id = q.record().fieldName(i + 1).toInt();
            // A NULL average becomes NaN, so a trend shows a gap there rather than a zero.
            log.data_value = q.isNull(i + 1) ? std::numeric_limits<double>::quiet_NaN() : q.value(i + 1).toDouble();
            log.logtime = t;
            perTag[i].append(log);
        }
    }
    for (const QList<TagLog> &rows : qAsConst(perTag))
        mTagLogs += rows;
}

// Reads the change in column 4 at the record time in column 0, for the one tag that
// getTagDifferencesLogsQuery asked about.
void ProjectDatabase::tagLogs_differences(ReportQueryData repData, QList<TagLog> &mTagLogs)
{
    if (repData.tagfilter.itemIdList.isEmpty() || !inConnectionThread("tagLogs_differences"))
        return;
    const QString sql = getTagDifferencesLogsQuery(repData);
    QSqlQuery q(m_db);
    if (!runLogged(q, sql))
        return;
    // itemIdList was checked non-empty at the top, so first() has a value.
    const int id = repData.tagfilter.itemIdList.first();
    while (q.next()) {
        TagLog log;
        log.taglog_id = -1;
        log.tag_id = id;
        log.data_value = q.isNull(4) ? std::numeric_limits<double>::quiet_NaN() : q.value(4).toDouble();
        log.logtime = q.value(0).toDateTime().toMSecsSinceEpoch();
        mTagLogs.append(log);
    }
}

// Returns rows with logtime strictly between start and end. No connection is opened here, so a
// closed one gives an empty list.
QList<AlarmLog> ProjectDatabase::alarmLogs(QList<int> alarmIds, qint64 start, qint64 end)
{
    QList<AlarmLog> logs;
    // no ids would be an empty condition, which the database only rejects
    if (!inConnectionThread("alarmLogs") || !m_db.isOpen() || alarmIds.isEmpty())
        return logs;
    const QString sql = QStringLiteral("SELECT alarm_log_id,alarm_id,dataval,trigertime,acktime,recovtime,logtime  FROM "
                                       "logs.alarm_log WHERE  %1 AND logs.alarm_log.logtime > %2 AND "
                                       "logs.alarm_log.logtime < %3")
                            .arg(idList(alarmIds, QStringLiteral("alarm_log.alarm_id = %1")), QString::number(start),
                                 QString::number(end));
    // Each statement is printed to the debug log before it runs.
    qDebug().noquote() << sql;
    QSqlQuery q(m_db);
    if (!runLogged(q, sql))
        return logs;
    while (q.next()) {
        AlarmLog log;
        log.alarmlog_id = q.value(0).toInt();
        log.alarm_id = q.value(1).toInt();
        log.dataVal = q.value(2).toDouble();
        log.trigertime = q.value(3).toLongLong();
        log.acktime = q.value(4).toLongLong();
        log.recovtime = q.value(5).toLongLong();
        log.logtime = q.value(6).toLongLong();
        logs.append(log);
    }
    return logs;
}

// sql must select tag id, value and time as its first three columns; each row becomes a TagLog
// appended to mTagLogs. A failed run is tried once more only when reopenLostConnection finds the
// connection itself gone and opens it again.
void ProjectDatabase::fillLogsForQuery(QString sql, QList<TagLog> &mTagLogs)
{
    if (!inConnectionThread("fillLogsForQuery"))
        return;
    QSqlQuery q(m_db);
    if (!runLogged(q, sql)) {
        // a trend after a database restart: once more on a fresh connection
        q = QSqlQuery();
        if (!reopenLostConnection())
            return;
        q = QSqlQuery(m_db);
        if (!runLogged(q, sql))
            return;
    }
    while (q.next()) {
        TagLog log;
        log.taglog_id = -1;
        log.tag_id = q.value(0).toInt();
        log.data_value = q.isNull(1) ? std::numeric_limits<double>::quiet_NaN() : q.value(1).toDouble();
        log.logtime = q.value(2).toLongLong();
        // a run of missing values leaves one NaN: the gap in the trend
        if (std::isnan(log.data_value) && !mTagLogs.isEmpty() && std::isnan(mTagLogs.last().data_value))
            continue;
        mTagLogs.append(log);
    }
}

// PERIOD_ALL reads raw values from the tag log; any other period reads medians from that period's
// aggregate table. Both time bounds are exclusive, and columns come as tag id, value, time, ready
// for fillLogsForQuery.
QString ProjectDatabase::createAgrQueryFor(QList<int> tagIDs, PeriodType period, qint64 startDate, qint64 endDate)
{
    const QString table =
        period == PERIOD_ALL ? QStringLiteral("logs.tag_log") : aggregateTableName(period);
    const QString column = period == PERIOD_ALL ? QStringLiteral("data_value") : QStringLiteral("data_median");
    const QString tagIDStr = idList(tagIDs, table + QStringLiteral(".tag_id = %1"));
    return QStringLiteral("SELECT tag_id,%5 ,logtime FROM %4 WHERE  %1 AND %4.logtime > %2 AND %4.logtime < %3")
        .arg(tagIDStr, QString::number(startDate), QString::number(endDate), table, column);
}

// Picks up to 1000 rows at random inside the window with the database's random(); the outer query
// then puts them in time order for drawing.
QString ProjectDatabase::createRandSampQueryFor(QList<int> tagIDs, qint64 startDate, qint64 endDate)
{
    return QStringLiteral("SELECT * FROM  (SELECT tag_id,data_value,logtime FROM logs.tag_log  WHERE %1 AND logtime > %2 "
                          "AND logtime < %3 ORDER BY random() LIMIT 1000) X ORDER BY logtime")
        .arg(idList(tagIDs, QStringLiteral("tag_id = %1")), QString::number(startDate), QString::number(endDate));
}

// ---------------------------------------------------------------------------
// Report query models

namespace {
// A model counts as failed when it reports an error or holds no active query; refillModel makes
// this test both before and after its retry.
bool refillFailed(const SqlQueryModel *model)
{
    return model->lastError().isValid() || !model->query().isActive();
}
} // namespace

// Clears the last report error, then requires the connection's own thread and an open connection,
// opening one and setting the session time zone when needed. A failure stores a message for the
// caller to show, with a fixed text when the driver gives none.
bool ProjectDatabase::reportConnectionReady(const char *operation)
{
    m_lastReportError.clear();
    if (!inConnectionThread(operation)) {
        m_lastReportError = tr("The database connection belongs to another thread.");
        return false;
    }
    if (m_db.isOpen())
        return true;
    if (openConnection()) {
        setSessionTimeZone();
        return true;
    }
    m_lastReportError = m_db.lastError().text();
    if (m_lastReportError.trimmed().isEmpty())
        m_lastReportError = tr("The database connection is closed.");
    return false;
}

// Tells a lost connection from a wrong statement: only when SELECT 1 also fails are the prepared
// queries dropped, the connection closed and opened again, and the session time zone set. A probe
// that succeeds returns false, so callers never rerun a statement that failed on its own.
bool ProjectDatabase::reopenLostConnection()
{
    {
        // a statement of its own fails too: the connection is gone, not the
        // statement wrong
        QSqlQuery probe(m_db);
        // The probe sits in its own block, so it is gone before the connection is closed.
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    qDebug().noquote() << QStringLiteral("Log database connection lost; opening it again");
    // Prepared queries are bound to the old connection, so they go before it closes.
    dropPreparedQueries();
    m_db.close();
    if (!m_db.open()) {
        qDebug().noquote() << m_db.lastError().text();
        return false;
    }
    setSessionTimeZone();
    return true;
}

// Sets sql on model and, if that fails on a lost connection, retries once after reopening. Success
// clears m_lastReportError; failure stores the model's error text, or a fixed message when that
// text is empty or the connection stayed closed. A null debugName skips debugQuery, and clearFirst
// empties the model before the first try.
bool ProjectDatabase::refillModel(SqlQueryModel *model, const QString &sql, const char *debugName, bool clearFirst)
{
    if (debugName)
        debugQuery(sql, QLatin1String(debugName));
    if (clearFirst)
        model->clear();
    model->setQuery(sql, m_db);
    if (refillFailed(model) && reopenLostConnection()) {
        // The retry clears the model whatever clearFirst said.
        model->clear();
        model->setQuery(sql, m_db);
    }
    if (!refillFailed(model)) {
        m_lastReportError.clear();
        return true;
    }
    m_lastReportError = model->lastError().text().trimmed();
    if (m_lastReportError.isEmpty() || !m_db.isOpen())
        m_lastReportError = tr("The connection to the log database was lost and could not be opened again.");
    qDebug() << "Error with the sql: " << model->lastError();
    qDebug().noquote() << sql;
    return false;
}

// Counts the rows a full report would show by wrapping its statement in SELECT COUNT(*). Gives -1
// when the connection is not ready or the count fails, and 0 for report types without a paged
// statement or for statistics reports with no selected tag.
qint64 ProjectDatabase::tagReportRowCount(ReportQueryData repquery)
{
    if (!reportConnectionReady("tagReportRowCount"))
        return -1;
    const int type = repquery.reptypedef.repTip;
    QString statement;
    if (type == REPORT_ALLDATA)
        statement = tagLogReportStatement(repquery);
    else if (type >= REPORT_STATS_AVG_ON_PERIOD && type <= REPORT_STATS_DIFF_ON_PERIOD
             && !repquery.tagfilter.itemIdList.isEmpty())
        statement = tagStatsReportStatement(repquery);
    else
        return 0;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM (%1) T").arg(statement)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Loads the 50 newest alarm log rows, newest first; a failure is only printed and not retried.
void ProjectDatabase::initAlarmLogQueryModel()
{
    if (!inConnectionThread("initAlarmLogQueryModel"))
        return;
    m_alarmLogQueryModel->setQuery(
        QStringLiteral("SELECT * FROM logs.alarm_log ORDER BY alarm_log.alarm_log_id DESC LIMIT 50"), m_db);
    if (m_alarmLogQueryModel->lastError().isValid())
        qDebug().noquote() << m_alarmLogQueryModel->lastError().text();
}

namespace {
// The tag log statement of a query, from its pieces.
QString tagLogStatement(const QString &extFrom, const QString &tagIDStr, const QString &timeLimitStr,
                        const QString &dataFilter, const QString &extCond, bool withRowId = false)
{
    // withRowId adds taglog_id as row_id, the column exact pages sort on after logtime.
    return QStringLiteral("SELECT logs.tag_log.logtime,logs.tag_log.tag_id,logs.tag_log.data_value")
           + (withRowId ? QStringLiteral(",logs.tag_log.taglog_id AS row_id") : QString())
           + QStringLiteral(" FROM logs.tag_log ") + extFrom + QStringLiteral(" WHERE  ") + tagIDStr + QLatin1Char(' ') + timeLimitStr + QLatin1Char(' ')
           + dataFilter + QLatin1Char(' ') + extCond;
}
} // namespace

// Always reads logs.tag_log and uses the raw-log tag filter; the columns are time, tag id and
// value.
QString ProjectDatabase::tagLogReportStatement(ReportQueryData repquery, bool withRowId)
{
    QString timeLimitStr, dataFilter, tagIDStr, extCond, extFrom;
    structTo_QueryTimeInterval(repquery, timeLimitStr);
    structToQuery(repquery.datarange, dataFilter, QStringLiteral("logs.tag_log.data_value"));
    structToQuery(repquery.tagfilter, tagIDStr, extCond, extFrom);
    return tagLogStatement(extFrom, tagIDStr, timeLimitStr, dataFilter, extCond, withRowId);
}

// Reads the report's aggregate table with the chosen statistic as the third column, so its rows
// line up with tagLogReportStatement's time, tag id and value.
QString ProjectDatabase::tagStatsReportStatement(ReportQueryData repquery)
{
    const QString table = tableNameFromQueryData(repquery);
    const QString stat = statsNameFromQueryData(repquery);
    QString timeLimitStr, dataFilter, tagIDStr, extCond, extFrom;
    structTo_QueryTimeInterval(repquery, timeLimitStr);
    structToQuery(repquery.datarange, dataFilter, stat);
    structTo_QueryTagFilter(repquery, tagIDStr, extCond, extFrom);
    return QStringLiteral("SELECT %1.logtime,%1.tag_id,").arg(table) + stat + QStringLiteral(" FROM ") + table
           + QLatin1Char(' ') + extFrom + QStringLiteral(" WHERE  ") + tagIDStr + QLatin1Char(' ') + timeLimitStr
           + QLatin1Char(' ') + dataFilter + QLatin1Char(' ') + extCond;
}

void ProjectDatabase::updateTaglogQueryModel(ReportQueryData repquery)
{
    if (!reportConnectionReady("updateTaglogQueryModel"))
        return;
    refillModel(m_tagLogQueryModel, tagLogReportStatement(repquery), "updateTaglogQueryModel", true);
}

// limitval picks the end: zero or more takes the first limitval rows in time, and a negative value
// takes the last |limitval|, shown oldest first either way. With offset >= 0, rows are also
// ordered by row id, so rows that share a millisecond keep one order across pages. Example:
// limitval -100 and offset 200 take rows 201 to 300 counted from the newest, then sort them
// ascending.
void ProjectDatabase::updateTaglogQueryModelPartial(ReportQueryData repquery, int limitval, int offset)
{
    if (!reportConnectionReady("updateTaglogQueryModelPartial"))
        return;
    const QString s = tagLogReportStatement(repquery) + QLatin1Char(' ');
    QString sql;
    if (offset >= 0) {
        // exact pages: rows of one time keep the order of their ids, and the
        // page starts offset rows in from the chosen end
        const QString withId = tagLogReportStatement(repquery, true);
        sql = QStringLiteral("SELECT logtime, tag_id, data_value FROM (%1 ORDER BY logtime %2, row_id %2 LIMIT %3 OFFSET "
                             "%4) T1 ORDER BY logtime, row_id")
                  .arg(withId, limitval >= 0 ? QStringLiteral("ASC") : QStringLiteral("DESC"))
                  .arg(qAbs(qint64(limitval)))
                  .arg(offset);
    } else if (limitval >= 0) {
        sql = s + QStringLiteral(" ORDER BY logtime ASC LIMIT %1").arg(limitval);
    } else {
        // The CTE takes the newest rows; the outer SELECT puts them back in ascending time.
        sql = QStringLiteral("WITH T1 AS(%1  ORDER BY logtime DESC LIMIT %2) SELECT * FROM T1 ORDER BY logtime")
                  .arg(s)
                  .arg(-qint64(limitval));
    }
    refillModel(m_tagLogQueryModel, sql, "updateTaglogQueryModel", true);
}

// Uses the same end choice as the tag log, without exact pages; with no selected tag nothing runs
// and the model keeps its rows.
void ProjectDatabase::updateTagStatsLogsPartial(ReportQueryData repquery, int limitval)
{
    if (!reportConnectionReady("updateTagStatsLogsPartial") || repquery.tagfilter.itemIdList.isEmpty())
        return;
    const QString s = tagStatsReportStatement(repquery) + QLatin1Char(' ');
    const QString sql =
        limitval >= 0 ? s + QStringLiteral(" ORDER BY logtime ASC limit %1").arg(limitval)
                      : QStringLiteral("WITH T1 AS(%1  ORDER BY logtime DESC limit %2) SELECT * FROM T1 ORDER BY logtime")
                            .arg(s)
                            .arg(-qint64(limitval));
    refillModel(m_tagStatsQueryModel, sql, "updateTagStatsLogsPartial", true);
}

namespace {
// The page's own lower bound and order; the numbers are the program's own.
QString pageTail(const QString &table, const QString &tieColumn, int limitval, const LogPageStart &start)
{
    // Example: fromTime 1000, skip 3 and limit 50 give " AND logs.tag_log.logtime >= 1000 ORDER BY
    // logs.tag_log.logtime ASC, logs.tag_log.taglog_id ASC LIMIT 50 OFFSET 3". The default start
    // adds neither bound nor OFFSET.
    QString tail;
    if (start.fromTime != std::numeric_limits<qint64>::min())
        tail = QStringLiteral(" AND %1.logtime >= %2").arg(table).arg(start.fromTime);
    // A negative limit becomes LIMIT 0, an empty page.
    tail += QStringLiteral(" ORDER BY %1.logtime ASC, %1.%2 ASC LIMIT %3").arg(table, tieColumn).arg(qMax(0, limitval));
    if (start.skip > 0)
        tail += QStringLiteral(" OFFSET %1").arg(start.skip);
    return tail;
}
} // namespace

// Appends the page tail to the whole tag log statement; the tie on taglog_id lets skip count the
// same rows each time the page is built.
void ProjectDatabase::updateTaglogQueryModelPage(ReportQueryData repquery, int limitval, LogPageStart start)
{
    if (!reportConnectionReady("updateTaglogQueryModelPage"))
        return;
    const QString sql = tagLogReportStatement(repquery)
                        + pageTail(QStringLiteral("logs.tag_log"), QStringLiteral("taglog_id"), limitval, start);
    // no statement file: a synced file per page would cost more than the page
    refillModel(m_tagLogQueryModel, sql, nullptr, true);
}

void ProjectDatabase::updateTagStatsLogsPage(ReportQueryData repquery, int limitval, LogPageStart start)
{
    if (!reportConnectionReady("updateTagStatsLogsPage") || repquery.tagfilter.itemIdList.isEmpty())
        return;
    // one row per tag and period: time and tag id order them fully
    const QString sql = tagStatsReportStatement(repquery)
                        + pageTail(tableNameFromQueryData(repquery), QStringLiteral("tag_id"), limitval, start);
    refillModel(m_tagStatsQueryModel, sql, nullptr, true);
}

// Forcing the event content type makes the time condition name logs.event_log; mid(3) drops its
// leading "AND" so it can stand first after WHERE.
void ProjectDatabase::updateEventlogQueryModel(ReportQueryData repquery)
{
    if (!reportConnectionReady("updateEventlogQueryModel"))
        return;
    repquery.contentType = CONTENT_EVENTLOGS;
    QString timeLimitStr;
    structTo_QueryTimeInterval(repquery, timeLimitStr);
    refillModel(m_eventLogQueryModel,
                QStringLiteral("SELECT logtime, user_name, ip_addr, event_desc, state_desc, tag_id FROM logs.event_log "
                               "WHERE %1 ")
                    .arg(timeLimitStr.mid(3)),
                "updateEventlogQueryModel", false);
}

void ProjectDatabase::updateAlarmLogQueryModel(ReportQueryData repquery)
{
    if (!reportConnectionReady("updateAlarmLogQueryModel"))
        return;
    // Forcing the alarm content type makes the time condition name logs.alarm_log; its leading AND
    // follows the id list.
    repquery.contentType = CONTENT_ALARMLOGS;
    QString timeLimitStr;
    structTo_QueryTimeInterval(repquery, timeLimitStr);
    const QString alarmIDStr = idList(repquery.alarmfilter.itemIdList, QStringLiteral("logs.alarm_log.alarm_id = %1"));
    refillModel(m_alarmLogQueryModel,
                QStringLiteral("SELECT alarm_log_id,alarm_id,dataval,trigertime,acktime,recovtime,logtime FROM "
                               "logs.alarm_log WHERE  %1 %2")
                    .arg(alarmIDStr, timeLimitStr),
                nullptr, false);
}

// Needs a connection that is already open; unlike the report models, it opens none.
void ProjectDatabase::updateTagAverageslLogs(ReportQueryData repquery)
{
    if (!inConnectionThread("updateTagAverageslLogs") || !m_db.isOpen() || repquery.tagfilter.itemIdList.isEmpty())
        return;
    refillModel(m_tagAveragesLogsQueryModel, getTagAveragesLogsQuery(repquery), "updateTagAverageslLogs", true);
}

void ProjectDatabase::updateDifferenceslLogs(ReportQueryData repquery)
{
    if (!inConnectionThread("updateDifferenceslLogs") || !m_db.isOpen() || repquery.tagfilter.itemIdList.isEmpty())
        return;
    refillModel(m_tagDifferencesLogsQueryModel, getTagDifferencesLogsQuery(repquery), "getTagDifferencesLogsQuery",
                true);
}

// The statistics model is refilled without clearing it first.
void ProjectDatabase::updateTagAverageslLogsStats(QList<int> tagIDs, qint64 start, qint64 end)
{
    if (!inConnectionThread("updateTagAverageslLogsStats") || !m_db.isOpen() || tagIDs.isEmpty())
        return;
    refillModel(m_tagIntervalLogsStatsQueryModel, getTagIntervalLogsStatsQuery(tagIDs, start, end),
                "updateTagAverageslLogsStats", false);
}

// The in-memory counterpart of the value filter that structToQuery writes: the same comparisons,
// exclusive range bounds, and any other type (DATA_NONE included) accepts the value. A NaN fails
// every test except DATA_NOT_EQUAL and the default.
bool ProjectDatabase::checkValueRange(DataRangeDef def, float val)
{
    switch (def.ftip) {
    case DATA_EQUAL:
        return val == def.limitVal;
    case DATA_SMALLER:
        return val < def.limitVal;
    case DATA_GREATER:
        return val > def.limitVal;
    case DATA_INRANGE:
        return val > def.lowerBound && val < def.higherBound;
    case DATA_OUTRANGE:
        return val < def.lowerBound || val > def.higherBound;
    case DATA_NOT_EQUAL:
        return !(val == def.limitVal);
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Change and latest-value tables

QList<int> ProjectDatabase::tagIdsForQuery(const ReportQueryData &repquery, const QString &debugName)
{
    // Selected tags come straight from the filter; other filters take the raw-log pieces and
    // remove their log-table join. Example: a channel filter's ",tags, channels " becomes ",
    // channels ", giving FROM tags , channels, and extCond keeps only the channel join.
    if (repquery.tagfilter.ftip == TAGS_SELECTEDS)
        return repquery.tagfilter.itemIdList;
    QList<int> ids;
    if (!inConnectionThread("tagIdsForQuery"))
        return ids;
    QString tagIDStr, extCond, extFrom;
    structToQuery(repquery.tagfilter, tagIDStr, extCond, extFrom);
    // the tags themselves, joined to their channels where the filter needs them
    extFrom.remove(QStringLiteral(",tags"));
    extCond.remove(QStringLiteral("AND tags.tag_id=logs.tag_log.tag_id"));
    const QString sql = QStringLiteral("SELECT tag_id  FROM tags ") + extFrom + QStringLiteral(" WHERE  ") + tagIDStr
                        + QLatin1Char(' ') + extCond;
    debugQuery(sql, debugName);
    QSqlQuery q(m_db);
    if (!runLogged(q, sql))
        return ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

// Appends a name and value row for each tag whose change at targTime passes the value filter; rows
// already in the model stay. The change passes through float, so the test and the six-digit text
// both see the float value.
void ProjectDatabase::updateHelper(ReportQueryData repquery, QStandardItemModel *model, qint64 targTime)
{
    const QList<int> ids = tagIdsForQuery(repquery, QStringLiteral("updateChanges"));
    for (int id : ids) {
        const float changeVal = float(getChange(id, targTime, repquery.reptypedef.repTip));
        if (!checkValueRange(repquery.datarange, changeVal))
            continue;
        model->appendRow({new QStandardItem(m_tagChannelItemModel->getTagNameWithID(id)),
                          new QStandardItem(QString::number(double(changeVal), 'g', 6))});
    }
}

void ProjectDatabase::setChangeHeaders(QStandardItemModel *model, const QString &second)
{
    // a table without rows has no columns, and so keeps no headers
    model->setHeaderData(0, Qt::Horizontal, tr("Tag Name"), Qt::EditRole);
    model->setHeaderData(1, Qt::Horizontal, second, Qt::EditRole);
}

void ProjectDatabase::updateMinutelyChanges(ReportQueryData repquery, QStandardItemModel *model)
{
    // The target time is cut to the start of its local minute: 14:37:52 gives 14:37:00, which
    // serves as both the change's time and the header's.
    const QDateTime t = local(repquery.reptypedef.targetDatetime);
    const QDateTime start(t.date(), QTime(t.time().hour(), t.time().minute()), Qt::LocalTime);
    updateHelper(repquery, model, start.toMSecsSinceEpoch());
    setChangeHeaders(model, tr("Changes On %1").arg(start.toString(QStringLiteral("HH.mm-dd.MM.yyyy"))));
}

void ProjectDatabase::updateHourlyChanges(ReportQueryData repquery, QStandardItemModel *model)
{
    const QDateTime t = local(repquery.reptypedef.targetDatetime);
    // The time is cut to the start of the local hour, so 14:37 gives 14:00.
    const QDateTime start(t.date(), QTime(t.time().hour(), 0), Qt::LocalTime);
    updateHelper(repquery, model, start.toMSecsSinceEpoch());
    setChangeHeaders(model, tr("Changes On %1").arg(start.toString(QStringLiteral("HH.00-dd.MM.yyyy"))));
}

void ProjectDatabase::updateDayLongChanges(ReportQueryData repquery, QStandardItemModel *model)
{
    // Takes the change at local midnight of the target's day.
    const QDate d = local(repquery.reptypedef.targetDatetime).date();
    updateHelper(repquery, model, localMs(d));
    setChangeHeaders(model, tr("Changes On %1").arg(d.toString(QStringLiteral("dd.MM.yyyy"))));
}

void ProjectDatabase::updateWeeklyChanges(ReportQueryData repquery, QStandardItemModel *model)
{
    const QDate d = local(repquery.reptypedef.targetDatetime).date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so adding 1 - dayOfWeek reaches the
    // Monday: a Thursday (4) moves back 3 days.
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    updateHelper(repquery, model, localMs(monday));
    setChangeHeaders(model, tr("Changes On Week %1").arg(monday.toString(QStringLiteral("dd.MM.yyyy"))));
}

void ProjectDatabase::updateMonthlyChanges(ReportQueryData repquery, QStandardItemModel *model)
{
    const QDate d = local(repquery.reptypedef.targetDatetime).date();
    // Uses local midnight on the first of the target's month.
    const QDate first(d.year(), d.month(), 1);
    updateHelper(repquery, model, localMs(first));
    setChangeHeaders(model, tr("Changes On %1").arg(first.toString(QStringLiteral("MM.yyyy"))));
}

void ProjectDatabase::updateYearlyChanges(ReportQueryData repquery, QStandardItemModel *model)
{
    const QDate first(local(repquery.reptypedef.targetDatetime).date().year(), 1, 1);
    updateHelper(repquery, model, localMs(first));
    setChangeHeaders(model, tr("Changes On %1").arg(first.toString(QStringLiteral("yyyy"))));
}

// Applies the same filter and value test as the change tables, with each tag's latest non-null
// value in place of a change.
void ProjectDatabase::updateLatestValues(ReportQueryData repquery, QStandardItemModel *model)
{
    const QList<int> ids = tagIdsForQuery(repquery, QStringLiteral("updateLatestValues"));
    for (int id : ids) {
        const float value = getLatestNonNullValue(id);
        if (!checkValueRange(repquery.datarange, value))
            continue;
        model->appendRow({new QStandardItem(m_tagChannelItemModel->getTagNameWithID(id)),
                          new QStandardItem(QString::number(double(value), 'g', 6))});
    }
    setChangeHeaders(model, tr("Latest Values"));
}
