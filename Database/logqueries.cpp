// The log side of ProjectDatabase: a report query turned into pieces of SQL
// (table, statistic column, tag, time and value conditions, period unit) and
// the whole statements for averages, differences and interval statistics.
#include "projectdatabase.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>

#include <functional>

#include "periodarithmetic.h"

namespace {

// The first "&" and then the first "|" get a blank on both sides, so that a
// filter typed as "pump&valve" splits into words and the operator.
void spaceOperators(QString &text)
{
    // Each operator is looked up once, so only its first occurrence gets spaced. The blank after
    // goes in first, at at + 1, so the later insert at at still lands just before the operator. An
    // operator at index 0 is left as it is, since the test needs at > 0.
    for (const QChar op : {QLatin1Char('&'), QLatin1Char('|')}) {
        const int at = text.indexOf(op);
        if (at > 0) {
            text.insert(at + 1, QLatin1Char(' '));
            text.insert(at, QLatin1Char(' '));
        }
    }
}

bool isCalendarPeriod(int period)
{
    return period >= PERIOD_MIN && period <= PERIOD_YEARLY;
}

} // namespace

// Moves the millisecond time t by count periods through the calculateShift helper of that period;
// a period without a case here, such as PERIOD_ALL, leaves t unchanged.
void ProjectDatabase::shiftPeriod(PeriodType period, qint64 &t, int count)
{
    switch (period) {
    case PERIOD_MIN:
        calculateShiftMinute(t, count);
        break;
    case PERIOD_HOURLY:
        calculateShiftHour(t, count);
        break;
    case PERIOD_DAILY:
        calculateShiftDay(t, count);
        break;
    case PERIOD_WEEKLY:
        calculateShiftWeek(t, count);
        break;
    case PERIOD_MONTHLY:
        calculateShiftMonth(t, count);
        break;
    case PERIOD_YEARLY:
        calculateShiftYear(t, count);
        break;
    default:
        break;
    }
}

// Names the aggregate table that holds one row per tag and period; a period without a case gives
// an empty string, which tableNameFromQueryData replaces with the hourly table.
QString ProjectDatabase::aggregateTableName(PeriodType period)
{
    switch (period) {
    case PERIOD_MIN:
        return QStringLiteral("logs.tag_log_agrmin");
    case PERIOD_HOURLY:
        return QStringLiteral("logs.tag_log_agrhour");
    case PERIOD_DAILY:
        return QStringLiteral("logs.tag_log_agrday");
    case PERIOD_WEEKLY:
        return QStringLiteral("logs.tag_log_agrweek");
    case PERIOD_MONTHLY:
        return QStringLiteral("logs.tag_log_agrmonth");
    case PERIOD_YEARLY:
        return QStringLiteral("logs.tag_log_agryear");
    default:
        return QString();
    }
}

// A nonzero m_nowForTesting pins the clock, so every relative window built from nowMs comes out as
// fixed numbers; zero means the real current time in milliseconds since the epoch.
qint64 ProjectDatabase::nowMs() const
{
    return m_nowForTesting != 0 ? m_nowForTesting : QDateTime::currentMSecsSinceEpoch();
}

// Alarm and event reports read their own log tables, and statistics reports read the aggregate
// table of their period, or the hourly table when the period has none. Every other content type
// reads the raw tag log.
QString ProjectDatabase::tableNameFromQueryData(ReportQueryData rep)
{
    switch (rep.contentType) {
    case CONTENT_ALARMLOGS:
        return QStringLiteral("logs.alarm_log");
    case CONTENT_EVENTLOGS:
        return QStringLiteral("logs.event_log");
    case CONTENT_TAGSTATS: {
        const QString table = aggregateTableName(rep.reptypedef.periodTip);
        return table.isEmpty() ? QStringLiteral("logs.tag_log_agrhour") : table;
    }
    default:
        return QStringLiteral("logs.tag_log");
    }
}

// The statistic's column expression, spliced as it stands into SELECT lists and value filters. The
// difference report is the expression data_max-data_min, not a stored column, and any report type
// without a case reads data_median.
QString ProjectDatabase::statsNameFromQueryData(ReportQueryData rep)
{
    switch (rep.reptypedef.repTip) {
    case REPORT_STATS_AVG_ON_PERIOD:
        return QStringLiteral("data_avg");
    case REPORT_STATS_SUM_ON_PERIOD:
        return QStringLiteral("data_sum");
    case REPORT_STATS_MAX_ON_PERIOD:
        return QStringLiteral("data_max");
    case REPORT_STATS_MIN_ON_PERIOD:
        return QStringLiteral("data_min");
    case REPORT_STATS_DIFF_ON_PERIOD:
        return QStringLiteral("data_max-data_min");
    default:
        return QStringLiteral("data_median");
    }
}

// timeConst comes out in minutes: timeFactor times the minutes of one period, with a month counted
// as 30 days and a year as 365. Example: timeFactor 2 with PERIOD_HOURLY gives "hour" and 120, and
// with PERIOD_DAILY gives "day" and 2880. An unknown period leaves timeUnit as passed and
// timeConst equal to timeFactor.
void ProjectDatabase::structToQuery(ReportTypeDef def, QString &timeUnit, int &timeConst)
{
    timeConst = def.timeFactor;
    switch (def.periodTip) {
    case PERIOD_MIN:
        timeUnit = QStringLiteral("minute");
        break;
    case PERIOD_HOURLY:
        timeUnit = QStringLiteral("hour");
        timeConst *= 60;
        break;
    case PERIOD_DAILY:
        timeUnit = QStringLiteral("day");
        timeConst *= 1440;
        break;
    case PERIOD_WEEKLY:
        timeUnit = QStringLiteral("week");
        timeConst *= 10080;
        break;
    case PERIOD_MONTHLY:
        timeUnit = QStringLiteral("month");
        timeConst *= 43200;
        break;
    case PERIOD_YEARLY:
        timeUnit = QStringLiteral("year");
        timeConst *= 525600;
        break;
    default:
        break;
    }
}

void ProjectDatabase::structToQuery(DataRangeDef def, QString &dataFilter, const QString &valueColumn)
{
    auto num = [](float v) { return QString::number(double(v), 'g', 6); };
    const QString &v = valueColumn;
    switch (def.ftip) {
    case DATA_NONE:
        dataFilter = QString();
        break;
    case DATA_EQUAL:
        dataFilter = QStringLiteral("AND %1=%2 ").arg(v, num(def.limitVal));
        break;
    case DATA_SMALLER:
        dataFilter = QStringLiteral("AND %1<%2 ").arg(v, num(def.limitVal));
        break;
    case DATA_GREATER:
        dataFilter = QStringLiteral("AND %1>%2 ").arg(v, num(def.limitVal));
        break;
    case DATA_INRANGE:
        dataFilter = QStringLiteral("AND %1>%2 AND %1<%3 ").arg(v, num(def.lowerBound), num(def.higherBound));
        break;
    case DATA_OUTRANGE:
        dataFilter = QStringLiteral("AND (%1<%2 OR %1>%3) ").arg(v, num(def.lowerBound), num(def.higherBound));
        break;
    case DATA_NOT_EQUAL:
        dataFilter = QStringLiteral("AND %1!=%2 ").arg(v, num(def.limitVal));
        break;
    default:
        break;
    }
}

// Writes an AND clause on the log table's logtime in milliseconds, led by "AND " so it can follow
// the tag condition. WITHINLAST keeps rows from now minus timeValue on, MORETHAN keeps rows before
// that, and BETWEEN keeps rows from startTime up to but not including endTime. An unknown type
// leaves timeLimitCond as passed.
void ProjectDatabase::structTo_QueryTimeInterval(ReportQueryData rep, QString &timeLimitCond)
{
    const QString table = tableNameFromQueryData(rep);
    const TimeIntervalDef &ti = rep.timeinterval;
    // arg fills the lowest-numbered placeholder first, so the chains below give %1 the low bound,
    // %2 the high bound and %3 the table, whatever their order in the text.
    const QString between = QStringLiteral("AND %3.logtime >= %1 AND %3.logtime < %2 ");
    switch (ti.intervaltip) {
    case TINTERVAL_WITHINLAST:
        timeLimitCond = QStringLiteral("AND %2.logtime >= %1  ").arg(nowMs() - ti.timeValue).arg(table);
        break;
    case TINTERVAL_MORETHAN:
        timeLimitCond = QStringLiteral("AND %2.logtime < %1  ").arg(nowMs() - ti.timeValue).arg(table);
        break;
    case TINTERVAL_BETWEEN:
        timeLimitCond = between.arg(ti.startTime).arg(ti.endTime).arg(table);
        break;
    case TINTERVAL_ON_EXACT_TIME:
    // EXACT starts at timeValue shifted by zero periods; RELATIVE starts at now shifted by
    // timeValue periods, keeping only the low 32 bits of timeValue as the count. For a calendar
    // period, hi is lo moved one period on, so the window spans one period; otherwise it runs from
    // lo to endTime.
    case TINTERVAL_ON_RELATIVE_TIME: {
        const bool exact = ti.intervaltip == TINTERVAL_ON_EXACT_TIME;
        qint64 lo = exact ? ti.timeValue : nowMs();
        qint64 hi = ti.endTime;
        if (isCalendarPeriod(ti.timePeriod)) {
            shiftPeriod(ti.timePeriod, lo, exact ? 0 : int(qint32(ti.timeValue)));
            hi = lo;
            shiftPeriod(ti.timePeriod, hi, 1);
        }
        timeLimitCond = between.arg(lo).arg(hi).arg(table);
        break;
    }
    default:
        break;
    }
}

// Both sides go through LOWER, so matching ignores case. With a driver, the pattern is quoted by
// the driver's own formatValue; without one, single quotes are doubled by hand. So column
// tags.keywords and token o'ring give LOWER(tags.keywords) LIKE LOWER('%o''ring%').
QString ProjectDatabase::likeTerm(const QString &column, const QString &token) const
{
    // The token stands between the wildcards as typed ("%" and "_" stay
    // wildcards), written as one string literal so a quote cannot end it.
    const QString pattern = QLatin1Char('%') + token + QLatin1Char('%');
    QString literal;
    if (m_db.isValid() && m_db.driver()) {
        QSqlField field(QString(), QVariant::String);
        field.setValue(pattern);
        literal = m_db.driver()->formatValue(field);
    } else {
        literal = QLatin1Char('\'') + QString(pattern).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    return QStringLiteral("LOWER(%1) LIKE LOWER(").arg(column) + literal + QLatin1Char(')');
}

// Produces three pieces a caller splices into one statement: tagIDStr, a parenthesised condition;
// extCond, join conditions led by AND; and extFrom, extra tables led by a comma. Selected tags
// become an OR list of ids on logTable. The channel, station and keyword filters become words and
// operators, each word a LIKE test made by term.
static void buildTagFilter(TagFilterDef f, const QString &logTable, QString &tagIDStr, QString &extCond,
                           QString &extFrom, const std::function<QString(const QString &, const QString &)> &term)
{
    spaceOperators(f.keywords);
    spaceOperators(f.parentChannel);
    spaceOperators(f.parentStation);

    QStringList tokens;
    QString column;
    switch (f.ftip) {
    case TAGS_SELECTEDS:
        for (int i = 0; i < f.itemIdList.size(); ++i) {
            if (i > 0)
                tagIDStr += QStringLiteral(" OR ");
            tagIDStr += QStringLiteral("%1.tag_id = %2").arg(logTable).arg(f.itemIdList.at(i));
        }
        break;
    case TAGS_UNDER_CHANNEL:
        extCond = QStringLiteral("AND tags.kanal_id=channels.kanal_id  AND tags.tag_id=%1.tag_id").arg(logTable);
        extFrom = QStringLiteral(",tags, channels ");
        // An empty filter text splits into one empty word, which becomes a '%%' pattern that
        // matches every non-null name.
        tokens = f.parentChannel.simplified().split(QLatin1Char(' '), Qt::KeepEmptyParts);
        column = QStringLiteral("channels.kanal_name");
        break;
    case TAGS_UNDER_STATION:
        extCond = QStringLiteral("AND tags.kanal_id=channels.kanal_id  AND tags.tag_id=%1.tag_id").arg(logTable);
        extFrom = QStringLiteral(",tags, channels ");
        tokens = f.parentStation.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        column = QStringLiteral("channels.station");
        break;
    case TAGS_WITH_KEYWORDS:
        extCond = QStringLiteral("AND tags.tag_id=%1.tag_id ").arg(logTable);
        extFrom = QStringLiteral(",tags ");
        tokens = f.keywords.simplified().split(QLatin1Char(' '), Qt::KeepEmptyParts);
        column = QStringLiteral("tags.keywords");
        break;
    default:
        break;
    }

    // Neighbouring words are joined with OR, and an operator replaces that OR. Example: "pump
    // valve&tank" is spaced to "pump valve & tank" and becomes pump OR valve AND tank, where SQL's
    // own precedence binds AND first.
    bool addOperand = false;
    for (const QString &token : qAsConst(tokens)) {
        if (token == QLatin1String("&")) {
            tagIDStr += QStringLiteral(" AND ");
            addOperand = false;
        } else if (token == QLatin1String("|")) {
            tagIDStr += QStringLiteral(" OR ");
            addOperand = false;
        } else {
            if (addOperand)
                tagIDStr += QStringLiteral(" OR ");
            tagIDStr += term(column, token);
            addOperand = true;
        }
    }
    // The parentheses keep the filter's ORs inside it, since the time, value and join conditions
    // follow with AND.
    tagIDStr = QLatin1Char('(') + tagIDStr + QLatin1Char(')');
}

// Checks text with the same spacing and splitting that buildTagFilter uses: each operator must
// follow a word, and the text must not end on one. "a b" and "a & b" pass; "& a", "a & | b" and "a
// &" fail; empty text passes.
bool ProjectDatabase::validFilterExpression(QString text)
{
    spaceOperators(text);
    const QStringList tokens = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // words next to each other are joined with OR; an operator needs a word
    // on each side
    bool afterWord = false;
    for (const QString &token : tokens) {
        const bool op = token == QLatin1String("&") || token == QLatin1String("|");
        if (op && !afterWord)
            return false;
        afterWord = !op;
    }
    return tokens.isEmpty() || afterWord;
}

// Builds the filter against the report's own table, so a statistics report joins tags on the
// aggregate table's tag_id.
void ProjectDatabase::structTo_QueryTagFilter(ReportQueryData rep, QString &tagIDStr, QString &extCond,
                                              QString &extFrom)
{
    buildTagFilter(rep.tagfilter, tableNameFromQueryData(rep), tagIDStr, extCond, extFrom,
                   [this](const QString &c, const QString &t) { return likeTerm(c, t); });
}

void ProjectDatabase::structToQuery(TagFilterDef def, QString &tagIDStr, QString &extCond, QString &extFrom)
{
    buildTagFilter(def, QStringLiteral("logs.tag_log"), tagIDStr, extCond, extFrom,
                   [this](const QString &c, const QString &t) { return likeTerm(c, t); });
}

// Selected ids return as listed, in their order; the other filters run against the tags table and
// return distinct ids in ascending order. Passing "tags" as the log table turns the join condition
// into tags.tag_id=tags.tag_id, which every row meets.
QList<int> ProjectDatabase::tagIdsOfFilter(const TagFilterDef &def)
{
    if (def.ftip == TAGS_SELECTEDS)
        return def.itemIdList;
    QString tagIDStr, extCond, extFrom;
    // The filter's own pieces over the tag table; the one-row source stands
    // where the log table would, so its FROM list can be used as it is.
    buildTagFilter(def, QStringLiteral("tags"), tagIDStr, extCond, extFrom,
                   [this](const QString &c, const QString &t) { return likeTerm(c, t); });
    QList<int> ids;
    const QVariantList column = queryCustomCommandForColumn(
        QStringLiteral("SELECT DISTINCT tags.tag_id FROM (SELECT 1) AS one ") + extFrom + QStringLiteral(" WHERE ")
            + tagIDStr + QLatin1Char(' ') + extCond + QStringLiteral(" ORDER BY tags.tag_id"),
        0);
    for (const QVariant &v : column)
        ids.append(v.toInt());
    return ids;
}

// Gives an SQL expression that labels a group's period. On SQLite it formats logtime, read as Unix
// seconds, to the period's precision, and timeFactor plays no part. Elsewhere MIN(logtime) is
// floored to a multiple of timeFactor periods in seconds and then truncated to the unit:
// timeFactor 2 with PERIOD_HOURLY gives FLOOR(MIN(logtime)/ 7200)* 7200 inside date_trunc('hour',
// ...).
QString ProjectDatabase::date_trunc(ReportTypeDef reptip)
{
    QString unit;
    QString format;
    int seconds = 1;
    switch (reptip.periodTip) {
    case PERIOD_MIN:
        unit = QStringLiteral("minute");
        format = QStringLiteral("%Y-%m-%d %H:%M:00");
        seconds = 60;
        break;
    case PERIOD_HOURLY:
        unit = QStringLiteral("hour");
        format = QStringLiteral("%Y-%m-%d %H:00");
        seconds = 3600;
        break;
    case PERIOD_DAILY:
        unit = QStringLiteral("day");
        format = QStringLiteral("%Y-%m-%d ");
        seconds = 86400;
        break;
    case PERIOD_WEEKLY:
        unit = QStringLiteral("week");
        format = QStringLiteral("%Y-%m-%d ");
        seconds = 604800;
        break;
    case PERIOD_MONTHLY:
        unit = QStringLiteral("month");
        format = QStringLiteral("%Y-%m ");
        seconds = 2592000;
        break;
    case PERIOD_YEARLY:
        unit = QStringLiteral("year");
        format = QStringLiteral("%Y ");
        seconds = 31536000;
        break;
    default:
        break;
    }
    if (m_dbType == DB_SQLITE)
        return QStringLiteral("strftime('%1', logtime , 'unixepoch')").arg(format);
    const int timeConst = reptip.timeFactor * seconds;
    return QStringLiteral("date_trunc('%1', to_timestamp((FLOOR(MIN(logtime)/ %2)* %2 )::double precision))")
        .arg(unit)
        .arg(timeConst);
}

// ---------------------------------------------------------------------------
// Whole statements

QString ProjectDatabase::getTagAveragesLogsQuery(ReportQueryData repquery)
{
    // Builds one CTE per tag from logs.tag_average_periodical, over start to end in steps of
    // timeConst minutes, each joined to the shared timeseries on timeval. Every result row is one
    // step: the step time first, then one column per tag, headed by the bare tag id that
    // tagLogs_averages reads back.
    QString timeUnit;
    int timeConst = 0;
    structToQuery(repquery.reptypedef, timeUnit, timeConst);
    qint64 start = repquery.timeinterval.startTime;
    qint64 end = repquery.timeinterval.endTime;
    if (repquery.timeinterval.intervaltip == TINTERVAL_WITHINLAST) {
        end = nowMs();
        start = end - repquery.timeinterval.timeValue;
    }
    const QList<int> &ids = repquery.tagfilter.itemIdList;

    QString sql;
    // The WITH keyword and the timeseries CTE come from this PostgreSQL branch alone; its trailing
    // comma leads into the per-tag entries.
    if (m_dbType == DB_PGSQL)
        sql = QStringLiteral("WITH \ntimeseries as(SELECT * from logs.tag_average_timeseries( %1, %2, %3 )), \n")
                  .arg(start)
                  .arg(end)
                  .arg(timeConst);
    QStringList entries;
    QStringList columns;
    QStringList froms;
    QStringList joins;
    for (int id : ids) {
        entries << QStringLiteral("quer_%1 AS (SELECT  * from logs.tag_average_periodical(%1, %2, %3, %4 ))")
                       .arg(id)
                       .arg(start)
                       .arg(end)
                       .arg(timeConst);
        columns << QStringLiteral("quer_%1.val AS \"%1\" ").arg(id);
        froms << QStringLiteral("quer_%1 ").arg(id);
        joins << QStringLiteral("timeseries.timeval=quer_%1.timeval ").arg(id);
    }
    sql += entries.join(QStringLiteral(" ,"));
    // This is the first column's header, for example "TimeInterval.2 hours" for timeFactor 2 and
    // the hourly unit.
    const QString label = tr("TimeInterval.%1 %2s").arg(repquery.reptypedef.timeFactor).arg(timeUnit);
    sql += QStringLiteral("SELECT  timeseries.timeval AS \"") + label + QStringLiteral("\", ");
    sql += columns.join(QStringLiteral(" ,"));
    sql += QStringLiteral("\nFROM  timeseries, ") + froms.join(QStringLiteral(" ,"));
    sql += QStringLiteral("\nWHERE ") + joins.join(QStringLiteral(" AND "));
    return sql;
}

// Reads one tag, the first selected, from logs.tag_difference_periodical. Columns 0 to 3 get
// translated headers, and column 4, the change, is named change_<id>; columns 0 and 4 are the two
// that tagLogs_differences reads. MORETHAN runs from time 0 to now minus timeValue.
QString ProjectDatabase::getTagDifferencesLogsQuery(ReportQueryData repquery)
{
    QString timeUnit;
    int timeConst = 0;
    structToQuery(repquery.reptypedef, timeUnit, timeConst);
    const TimeIntervalDef &ti = repquery.timeinterval;
    qint64 start = ti.startTime;
    qint64 end = ti.endTime;
    if (ti.intervaltip == TINTERVAL_WITHINLAST) {
        end = nowMs();
        start = end - ti.timeValue;
    } else if (ti.intervaltip == TINTERVAL_MORETHAN) {
        start = 0;
        end = nowMs() - ti.timeValue;
    }
    const int id = repquery.tagfilter.itemIdList.value(0, -1);
    const QString sql = QStringLiteral("SELECT recordtime AS %5,recordval AS %6,prevrecordtime AS %7,prevrecordval AS "
                                       "%8,difval AS change_%1 FROM logs.tag_difference_periodical(%1, %2, %3, %4)")
                            .arg(id)
                            .arg(start)
                            .arg(end)
                            .arg(timeConst)
                            .arg(tr("RecordTime"), tr("RecordValue"), tr("PreviousRecordTime"),
                                 tr("PreviousRecordValue"));
    writeDebugFile(QStringLiteral("sqldebug.txt"), sql);
    return sql;
}

// Builds four one-row CTEs per tag (sum, avg, max, min), then four SELECTs joined by UNION ALL,
// one per operation. Each SELECT cross-joins that operation's CTEs, so one row holds every tag.
// The result has rows SUM, AVG, MAX and MIN, an Operation column, then one column per tag id; for
// tags 3 and 7 the first SELECT reads quer_3_sum."3" and quer_7_sum."7" FROM quer_3_sum,
// quer_7_sum.
QString ProjectDatabase::getTagIntervalLogsStatsQuery(QList<int> tagIDs, qint64 start, qint64 end)
{
    // The window is compared on logtime itself, start inclusive, end exclusive.
    QString with = QStringLiteral("WITH ");
    for (int i = 0; i < tagIDs.size(); ++i) {
        const int id = tagIDs.at(i);
        const QString window = QStringLiteral("WHERE tag_id= %1 AND logtime >= %2 AND logtime < %3 )").arg(id).arg(start).arg(end);
        with += QStringLiteral("quer_%1_sum AS (select sum(data_value) AS \"%1\" from logs.tag_log  ").arg(id) + window
                + QStringLiteral(" ,");
        with += QStringLiteral("quer_%1_avg AS (select avg(data_value) AS \"%1\" from logs.tag_log ").arg(id) + window
                + QStringLiteral(" ,");
        with += QStringLiteral("quer_%1_max AS (select max(data_value) AS \"%1\" from logs.tag_log ").arg(id) + window
                + QStringLiteral(" ,");
        with += QStringLiteral("quer_%1_min AS (select min(data_value) AS \"%1\" from logs.tag_log ").arg(id) + window
                + QStringLiteral(" ");
        // The last tag's min CTE ends the WITH list with no comma, so the first SELECT follows it
        // directly.
        if (i + 1 < tagIDs.size())
            with += QStringLiteral(" ,");
    }

    const QString operations[][2] = {{tr("SUM"), QStringLiteral("sum")},
                                     {tr("AVG"), QStringLiteral("avg")},
                                     {tr("MAX"), QStringLiteral("max")},
                                     {tr("MIN"), QStringLiteral("min")}};
    QString select;
    for (int o = 0; o < 4; ++o) {
        const QString &oper = operations[o][0];
        const QString &suffix = operations[o][1];
        select += QStringLiteral("SELECT '%1' AS %2,").arg(oper, tr("Operation"));
        QStringList cols;
        for (int id : tagIDs)
            cols << QStringLiteral(" quer_%1_%2.\"%1\" ").arg(id).arg(suffix);
        select += cols.join(QStringLiteral(" ,"));
        select += QStringLiteral(" FROM ");
        for (int i = 0; i < tagIDs.size(); ++i) {
            select += QStringLiteral(" quer_%1_%2 ").arg(tagIDs.at(i)).arg(suffix);
            // Commas join one operation's CTEs. After its last CTE, UNION ALL links to the next
            // operation, except after MIN, the fourth.
            if (i + 1 < tagIDs.size())
                select += QStringLiteral(" ,");
            else if (o < 3)
                select += QStringLiteral(" UNION ALL ");
        }
    }
    return with + select;
}
