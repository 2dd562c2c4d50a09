// Report queries turned into SQL, the average/difference/statistics statements
// and the single database values, in Europe/Berlin local time.
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <ctime>

#include "projectdbfixture.h"
#include "testsupport.h"

namespace {

// Turns a wall-clock time into milliseconds since the epoch in the process's local time zone,
// which main sets to Europe/Berlin through testsupport::ReportTestEnvironment.
qint64 berlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}

// Sets only the content type, period and tag filter type, and leaves every other member at its
// default.
ReportQueryData tagQuery(ReportContent content, PeriodType period, TagFilterType ftip)
{
    ReportQueryData q;
    q.contentType = content;
    q.reptypedef.periodTip = period;
    q.tagfilter.ftip = ftip;
    return q;
}

// Returns the column names of the current result in record order, for comparing result headers.
QStringList headers(const QSqlQuery &q)
{
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i)
        out << q.record().fieldName(i);
    return out;
}

} // namespace

class tst_ReportSql : public QObject
{
    Q_OBJECT

private:
    // Both members are built unconnected in initTestCase and used only for the pure SQL-text
    // builders. Statements that run on a database go through OPEN_LOGDB instead.
    std::unique_ptr<ProjectDatabase> m_pg;
    std::unique_ptr<ProjectDatabase> m_lite;

private slots:
    void initTestCase();
    void tagConditions_data();
    void tagConditions();
    void tablesPeriodsAndValues();
    void timeWindows_data();
    void timeWindows();
    void statementsOnPostgres();
    void databaseValues();
    void periodHelpers();
};

void tst_ReportSql::initTestCase()
{
    // the builders touch no database: unconnected objects of both kinds
    m_pg = std::make_unique<ProjectDatabase>(DB_PGSQL, QStringLiteral("b"));
    m_lite = std::make_unique<ProjectDatabase>(DB_SQLITE, QStringLiteral("b"));
}

void tst_ReportSql::tagConditions_data()
{
    // Each row gives the expected id expression, the extra WHERE condition and the extra FROM
    // list. tagConditions requires both backends to produce the same text.
    QTest::addColumn<ReportQueryData>("query");
    QTest::addColumn<QString>("tagIDStr");
    QTest::addColumn<QString>("extCond");
    QTest::addColumn<QString>("extFrom");

    auto kw = [](const QString &keywords) {
        ReportQueryData q = tagQuery(CONTENT_TAGLOGS, PERIOD_ALL, TAGS_WITH_KEYWORDS);
        q.tagfilter.keywords = keywords;
        return q;
    };
    // Builds one case-insensitive LIKE term in the form the filter builder emits, so that the
    // expected strings can be written from patterns.
    auto term = [](const char *column, const QString &pattern) {
        return QStringLiteral("LOWER(%1) LIKE LOWER('%2')").arg(QLatin1String(column), pattern);
    };
    const QString kwCond = QStringLiteral("AND tags.tag_id=logs.tag_log.tag_id ");
    const QString kwFrom = QStringLiteral(",tags ");
    // The double space is part of the expected text for station and channel filters, which join
    // tags to channels.
    const QString chCond = QStringLiteral("AND tags.kanal_id=channels.kanal_id  AND tags.tag_id=logs.tag_log.tag_id");
    const QString chFrom = QStringLiteral(",tags, channels ");

    ReportQueryData ids = tagQuery(CONTENT_TAGLOGS, PERIOD_ALL, TAGS_SELECTEDS);
    ids.tagfilter.itemIdList = {3, 9};
    QTest::newRow("ids") << ids << QStringLiteral("(logs.tag_log.tag_id = 3 OR logs.tag_log.tag_id = 9)") << QString()
                         << QString();
    ReportQueryData none = ids;
    none.tagfilter.itemIdList.clear();
    // An empty id list yields "()" as the id expression.
    QTest::newRow("no ids") << none << QStringLiteral("()") << QString() << QString();
    ReportQueryData hourly = ids;
    hourly.contentType = CONTENT_TAGSTATS;
    hourly.reptypedef.periodTip = PERIOD_HOURLY;
    // An hourly statistics query names its columns after the hourly aggregate table instead of the
    // raw log table.
    QTest::newRow("hourly stats") << hourly
                                  << QStringLiteral("(logs.tag_log_agrhour.tag_id = 3 OR logs.tag_log_agrhour.tag_id = 9)")
                                  << QString() << QString();

    const QString pump = term("tags.keywords", QStringLiteral("%pump%"));
    const QString valve = term("tags.keywords", QStringLiteral("%valve%"));
    // "&" splits the keywords into an AND of two terms, and a blank splits them into an OR of two
    // terms.
    QTest::newRow("and") << kw(QStringLiteral("pump&valve")) << QStringLiteral("(%1 AND %2)").arg(pump, valve)
                         << kwCond << kwFrom;
    QTest::newRow("or") << kw(QStringLiteral("pump valve")) << QStringLiteral("(%1 OR %2)").arg(pump, valve) << kwCond
                        << kwFrom;
    // Only the first operator splits, so "a&b&c" becomes the terms "a" and "b&c".
    QTest::newRow("first operator only")
        << kw(QStringLiteral("a&b&c"))
        << QStringLiteral("(%1 AND %2)")
               .arg(term("tags.keywords", QStringLiteral("%a%")), term("tags.keywords", QStringLiteral("%b&c%")))
        << kwCond << kwFrom;
    // An operator at the start splits nothing, and the whole text, "&" included, becomes a single
    // pattern.
    QTest::newRow("leading operator") << kw(QStringLiteral("&pump"))
                                      << QStringLiteral("(%1)").arg(term("tags.keywords", QStringLiteral("%&pump%")))
                                      << kwCond << kwFrom;
    // Empty keywords give the pattern "%%", which matches every keyword text.
    QTest::newRow("empty") << kw(QString()) << QStringLiteral("(%1)").arg(term("tags.keywords", QStringLiteral("%%")))
                           << kwCond << kwFrom;
    QTest::newRow("trailing or") << kw(QStringLiteral("pump |")) << QStringLiteral("(%1 OR )").arg(pump) << kwCond
                                 << kwFrom;
    // a quote ends no literal: it is doubled inside the one pattern
    QTest::newRow("quote") << kw(QStringLiteral("x')"))
                           << QStringLiteral("(%1)").arg(term("tags.keywords", QStringLiteral("%x'')%"))) << kwCond
                           << kwFrom;

    ReportQueryData station = tagQuery(CONTENT_TAGLOGS, PERIOD_ALL, TAGS_UNDER_STATION);
    station.tagfilter.parentStation = QStringLiteral(" North");
    // The station name is split on its leading blank: the empty first part gives "%%" and "North"
    // gives the second term.
    QTest::newRow("station keeps blanks")
        << station
        << QStringLiteral("(%1 OR %2)")
               .arg(term("channels.station", QStringLiteral("%%")), term("channels.station", QStringLiteral("%North%")))
        << chCond << chFrom;
    ReportQueryData channel = tagQuery(CONTENT_TAGLOGS, PERIOD_ALL, TAGS_UNDER_CHANNEL);
    channel.tagfilter.parentChannel = QStringLiteral(" North");
    // The channel name is simplified first, so the leading blank disappears and a single term
    // remains.
    QTest::newRow("channel simplified")
        << channel << QStringLiteral("(%1)").arg(term("channels.kanal_name", QStringLiteral("%North%"))) << chCond
        << chFrom;
    ReportQueryData statsKw = kw(QStringLiteral("pump"));
    statsKw.contentType = CONTENT_TAGSTATS;
    statsKw.reptypedef.periodTip = PERIOD_DAILY;
    // For daily statistics, the keyword join names the daily aggregate table, while the FROM part
    // stays ",tags ".
    QTest::newRow("stats join") << statsKw << QStringLiteral("(%1)").arg(pump)
                                << QStringLiteral("AND tags.tag_id=logs.tag_log_agrday.tag_id ") << kwFrom;
}

void tst_ReportSql::tagConditions()
{
    QFETCH(ReportQueryData, query);
    QFETCH(QString, tagIDStr);
    QFETCH(QString, extCond);
    QFETCH(QString, extFrom);
    for (ProjectDatabase *db : {m_pg.get(), m_lite.get()}) {
        QString ids, cond, from;
        db->structTo_QueryTagFilter(query, ids, cond, from);
        QCOMPARE(ids, tagIDStr);
        QCOMPARE(cond, extCond);
        QCOMPARE(from, extFrom);
    }
    // the filter-only form names the raw log table
    if (query.contentType == CONTENT_TAGLOGS) {
        QString ids, cond, from;
        m_pg->structToQuery(query.tagfilter, ids, cond, from);
        QCOMPARE(ids, tagIDStr);
        QCOMPARE(cond, extCond);
    }
}

void tst_ReportSql::tablesPeriodsAndValues()
{
    ProjectDatabase &db = *m_pg;
    // Statistics with PERIOD_ALL fall back to the hourly aggregate table, and an unknown content
    // value such as 7 falls back to the raw log table.
    QCOMPARE(db.tableNameFromQueryData(tagQuery(CONTENT_TAGSTATS, PERIOD_ALL, TAGS_SELECTEDS)),
             QStringLiteral("logs.tag_log_agrhour"));
    QCOMPARE(db.tableNameFromQueryData(tagQuery(CONTENT_TAGSTATS, PERIOD_YEARLY, TAGS_SELECTEDS)),
             QStringLiteral("logs.tag_log_agryear"));
    QCOMPARE(db.tableNameFromQueryData(tagQuery(ReportContent(7), PERIOD_DAILY, TAGS_SELECTEDS)),
             QStringLiteral("logs.tag_log"));
    QCOMPARE(db.tableNameFromQueryData(tagQuery(CONTENT_EVENTLOGS, PERIOD_DAILY, TAGS_SELECTEDS)),
             QStringLiteral("logs.event_log"));
    ReportQueryData stats;
    // A default repTip selects the median column, while the difference report yields a
    // max-minus-min expression.
    QCOMPARE(db.statsNameFromQueryData(stats), QStringLiteral("data_median"));
    stats.reptypedef.repTip = REPORT_STATS_DIFF_ON_PERIOD;
    QCOMPARE(db.statsNameFromQueryData(stats), QStringLiteral("data_max-data_min"));

    struct Period
    {
        PeriodType period;
        int factor;
        const char *unit;
        int timeConst;
    };
    // unit and timeConst come from the period and the factor. Yearly with factor 2 gives 2 ×
    // 525600 = 1051200, daily with factor 2 gives 2 × 1440 = 2880, and PERIOD_MIN with 15 gives
    // 15. PERIOD_ALL leaves unit untouched and sets timeConst to the factor.
    for (const Period &p : {Period{PERIOD_YEARLY, 2, "year", 1051200}, Period{PERIOD_ALL, 5, "kept", 5},
                            Period{PERIOD_DAILY, 2, "day", 2880}, Period{PERIOD_MIN, 15, "minute", 15}}) {
        ReportTypeDef def;
        def.periodTip = p.period;
        def.timeFactor = p.factor;
        QString unit = QStringLiteral("kept");
        int timeConst = -1;
        db.structToQuery(def, unit, timeConst);
        QCOMPARE(unit, QLatin1String(p.unit));
        QCOMPARE(timeConst, p.timeConst);
    }

    struct Range
    {
        DataFilterType ftip;
        float limit, lower, upper;
        const char *text;
    };
    // Each condition ends with a space. 1234567 is printed with six significant digits as
    // 1.23457e+06. DATA_NONE clears the text, and an unknown type such as 9 leaves it as "kept".
    const Range ranges[] = {
        {DATA_NONE, 0, 0, 0, ""},
        {DATA_EQUAL, 1234567, 0, 0, "AND v=1.23457e+06 "},
        {DATA_SMALLER, 0.1f, 0, 0, "AND v<0.1 "},
        {DATA_GREATER, 12.5, 0, 0, "AND v>12.5 "},
        {DATA_INRANGE, 0, 1.5, 2, "AND v>1.5 AND v<2 "},
        {DATA_OUTRANGE, 0, 1.5, 2, "AND (v<1.5 OR v>2) "},
        {DATA_NOT_EQUAL, 3, 0, 0, "AND v!=3 "},
        {DataFilterType(9), 3, 0, 0, "kept"},
    };
    for (const Range &r : ranges) {
        DataRangeDef def;
        def.ftip = r.ftip;
        def.limitVal = r.limit;
        def.lowerBound = r.lower;
        def.higherBound = r.upper;
        QString filter = QStringLiteral("kept");
        db.structToQuery(def, filter, QStringLiteral("v"));
        QCOMPARE(filter, QLatin1String(r.text));
    }

    ReportTypeDef hourly;
    hourly.periodTip = PERIOD_HOURLY;
    hourly.timeFactor = 1;
    // SQLite truncates with strftime on logtime. PostgreSQL floors MIN(logtime) to a multiple of
    // the step, which is 86400 for one day and the factor itself (3) when there is no period, with
    // an empty unit name.
    QCOMPARE(m_lite->date_trunc(hourly), QStringLiteral("strftime('%Y-%m-%d %H:00', logtime , 'unixepoch')"));
    ReportTypeDef daily;
    daily.periodTip = PERIOD_DAILY;
    daily.timeFactor = 1;
    QCOMPARE(db.date_trunc(daily),
             QStringLiteral("date_trunc('day', to_timestamp((FLOOR(MIN(logtime)/ 86400)* 86400 )::double precision))"));
    ReportTypeDef all;
    all.timeFactor = 3;
    QCOMPARE(db.date_trunc(all),
             QStringLiteral("date_trunc('', to_timestamp((FLOOR(MIN(logtime)/ 3)* 3 )::double precision))"));
}

void tst_ReportSql::timeWindows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("timeValue");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("expected");

    // The pinned "now" is Wednesday, 5 March 2025, 10:15:30 in Berlin.
    const qint64 now = berlin(2025, 3, 5, 10, 15, 30);
    const QString between = QStringLiteral("AND logs.tag_log.logtime >= %1 AND logs.tag_log.logtime < %2 ");
    // A "within last" window keeps logtime >= now − timeValue, here now − 3600000. "More than"
    // keeps logtime < now − 86400000. Both end in a double space.
    QTest::newRow("within last hour") << int(TINTERVAL_WITHINLAST) << Q_INT64_C(3600000) << int(PERIOD_ALL)
                                      << QStringLiteral("AND logs.tag_log.logtime >= %1  ").arg(now - 3600000);
    QTest::newRow("more than a day") << int(TINTERVAL_MORETHAN) << Q_INT64_C(86400000) << int(PERIOD_ALL)
                                     << QStringLiteral("AND logs.tag_log.logtime < %1  ").arg(now - 86400000);
    QTest::newRow("between") << int(TINTERVAL_BETWEEN) << Q_INT64_C(0) << int(PERIOD_ALL) << between.arg(100).arg(900);
    // A relative value of -1 on a daily period gives yesterday's midnight up to today's midnight,
    // and 0 on a weekly period gives Monday 3 March up to Monday 10 March.
    QTest::newRow("yesterday") << int(TINTERVAL_ON_RELATIVE_TIME) << Q_INT64_C(-1) << int(PERIOD_DAILY)
                               << between.arg(berlin(2025, 3, 4)).arg(berlin(2025, 3, 5));
    QTest::newRow("this week") << int(TINTERVAL_ON_RELATIVE_TIME) << Q_INT64_C(0) << int(PERIOD_WEEKLY)
                               << between.arg(berlin(2025, 3, 3)).arg(berlin(2025, 3, 10));
    // An exact time in the middle of March selects the whole calendar month that contains it, 1
    // March up to 1 April.
    QTest::newRow("month of 15 March") << int(TINTERVAL_ON_EXACT_TIME) << berlin(2025, 3, 15, 12) << int(PERIOD_MONTHLY)
                                       << between.arg(berlin(2025, 3, 1)).arg(berlin(2025, 4, 1));
    // Without a period, an exact time becomes the start and endTime (900) the end. An unknown type
    // leaves the condition as "kept".
    QTest::newRow("exact without period") << int(TINTERVAL_ON_EXACT_TIME) << Q_INT64_C(500) << int(PERIOD_ALL)
                                          << between.arg(500).arg(900);
    QTest::newRow("unknown type") << 9 << Q_INT64_C(0) << int(PERIOD_ALL) << QStringLiteral("kept");
}

void tst_ReportSql::timeWindows()
{
    QFETCH(int, type);
    QFETCH(qint64, timeValue);
    QFETCH(int, period);
    QFETCH(QString, expected);
    ReportQueryData q;
    q.timeinterval.intervaltip = TimeIntervalType(type);
    q.timeinterval.timeValue = timeValue;
    q.timeinterval.timePeriod = PeriodType(period);
    q.timeinterval.startTime = 100;
    q.timeinterval.endTime = 900;
    // The clock is pinned for the call and reset before the comparison, so that a failing
    // QCOMPARE, which returns early, cannot leave the pinned time on the shared m_pg.
    m_pg->setNowForTesting(berlin(2025, 3, 5, 10, 15, 30));
    QString cond = QStringLiteral("kept");
    m_pg->structTo_QueryTimeInterval(q, cond);
    m_pg->setNowForTesting(0);
    QCOMPARE(cond, expected);
}

void tst_ReportSql::statementsOnPostgres()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    const qint64 h0 = berlin(2025, 3, 5, 8);
    const qint64 hour = 3600000;
    // Tag 5 logs 0..11 and tag 7 logs 1.5 + 0.25·i, one row every 10 minutes from h0. The doubled
    // quote stores tag 5's keywords as "pump x') OR 1=1 --".
    QVERIFY(db.run(QStringLiteral(
        "INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'plc', 'North'); "
        "INSERT INTO tags (tag_id, tagname, kanal_id, keywords) VALUES (5, 'flow', 1, 'pump x'') OR 1=1 --'), "
        "(7, 'level', 1, 'valve'); "
        "INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 5, i, %1 + i * 600000 FROM generate_series(0, 11) i; "
        "INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 7, 1.5 + i * 0.25, %1 + i * 600000 FROM "
        "generate_series(0, 11) i;")
                       .arg(h0)));
    QSqlQuery q(QSqlDatabase::database(p.connectionName()));

    // averages per hour over the last two hours: the common series joined with each tag's averages
    p.setNowForTesting(h0 + 2 * hour);
    ReportQueryData avg;
    avg.reptypedef.periodTip = PERIOD_HOURLY;
    avg.reptypedef.timeFactor = 1;
    avg.timeinterval.intervaltip = TINTERVAL_WITHINLAST;
    avg.timeinterval.timeValue = 2 * hour;
    avg.tagfilter.itemIdList = {5, 7};
    const QString avgSql = p.getTagAveragesLogsQuery(avg);
    // The two-hour window runs from h0 to h0 + 2 h. The step of 60 matches the timeConst that an
    // hourly period with factor 1 gets.
    for (const QString &call : {QStringLiteral("logs.tag_average_timeseries( %1, %2, 60 )"),
                                QStringLiteral("logs.tag_average_periodical(5, %1, %2, 60 )"),
                                QStringLiteral("logs.tag_average_periodical(7, %1, %2, 60 )")})
        QVERIFY2(avgSql.contains(call.arg(h0).arg(h0 + 2 * hour)), qPrintable(avgSql));
    QVERIFY2(q.exec(avgSql), qPrintable(q.lastError().text()));
    QCOMPARE(headers(q), (QStringList{QStringLiteral("TimeInterval.1 hours"), QStringLiteral("5"), QStringLiteral("7")}));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDateTime().toMSecsSinceEpoch(), h0);
    QCOMPARE(q.value(1).toDouble(), 2.5); // values 0..5 of the first hour
    // Tag 7's first-hour values run from 1.5 to 2.75 in even steps, so their mean is (1.5 + 2.75)
    // / 2 = 2.125.
    QCOMPARE(q.value(2).toDouble(), 2.125);

    // differences read the first tag only, and leave their text in the working folder
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    ReportQueryData dif = avg;
    dif.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    dif.timeinterval.startTime = h0;
    dif.timeinterval.endTime = h0 + 2 * hour;
    const QString difSql = p.getTagDifferencesLogsQuery(dif);
    // The dump is read while the temporary folder is current, and the old folder is restored
    // before the comparison, so that a failure does not leave the process inside a folder that is
    // about to be removed.
    const QByteArray dumped = testsupport::readFile(dir.filePath(QStringLiteral("sqldebug.txt")));
    QDir::setCurrent(cwd);
    QCOMPARE(QString::fromUtf8(dumped), difSql);
    QVERIFY(difSql.contains(QLatin1String("tag_difference_periodical(5, ")));
    QVERIFY(!difSql.contains(QLatin1String("(7,")));
    QVERIFY2(q.exec(difSql), qPrintable(q.lastError().text()));
    QCOMPARE(headers(q).last(), QStringLiteral("change_5"));
    QVERIFY(q.next());
    QCOMPARE(q.value(4).toDouble(), 6.0);
    p.setNowForTesting(0);

    // interval statistics: start inclusive, end exclusive
    const QString statsSql = p.getTagIntervalLogsStatsQuery({5, 7}, h0, h0 + 3 * 600000);
    QVERIFY2(q.exec(statsSql), qPrintable(q.lastError().text()));
    QCOMPARE(headers(q), (QStringList{QStringLiteral("operation"), QStringLiteral("5"), QStringLiteral("7")}));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    QCOMPARE(rows, (QStringList{QStringLiteral("SUM 3 5.25"), QStringLiteral("AVG 1 1.75"), QStringLiteral("MAX 2 2"),
                                QStringLiteral("MIN 0 1.5")}));

    // filters from a station: a quote matches literally and changes nothing else
    ReportQueryData kw = tagQuery(CONTENT_TAGLOGS, PERIOD_ALL, TAGS_WITH_KEYWORDS);
    kw.tagfilter.keywords = QStringLiteral("x') OR 1=1 --");
    QString ids, cond, from;
    p.structTo_QueryTagFilter(kw, ids, cond, from);
    const QString kwSql =
        QStringLiteral("SELECT DISTINCT logs.tag_log.tag_id FROM logs.tag_log%1 WHERE %2 %3").arg(from, ids, cond);
    // The pattern %x') OR 1=1 --% matches only tag 5's keywords, so exactly one tag id comes back
    // instead of both.
    QCOMPARE(db.rows(kwSql), QStringList{QStringLiteral("5")});
    ReportQueryData st = tagQuery(CONTENT_TAGLOGS, PERIOD_ALL, TAGS_UNDER_STATION);
    st.tagfilter.parentStation = QStringLiteral("x' AND '1'='1");
    ids.clear();
    p.structTo_QueryTagFilter(st, ids, cond, from);
    // A station name with quotes matches no station, so no log rows are counted.
    QCOMPARE(db.rows(QStringLiteral("SELECT count(*) FROM logs.tag_log%1 WHERE %2 %3").arg(from, ids, cond)),
             QStringList{QStringLiteral("0")});

    // the value condition compares the statement's own value column
    DataRangeDef range;
    range.ftip = DATA_INRANGE;
    range.lowerBound = 1.5;
    range.higherBound = 2;
    QString filter;
    p.structToQuery(range, filter, QStringLiteral("logs.tag_log.data_value"));
    // Both bounds are strict, so among tag 7's values only 1.75 lies strictly between 1.5 and 2.
    QCOMPARE(db.rows(QStringLiteral("SELECT data_value FROM logs.tag_log WHERE tag_id = 7 %1 ORDER BY 1").arg(filter)),
             QStringList{QStringLiteral("1.75")});
    range.ftip = DATA_OUTRANGE;
    p.structToQuery(range, filter, QStringLiteral("logs.tag_log.data_value"));
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log WHERE tag_id = 7 %1").arg(filter)),
             QStringLiteral("9")); // 2.25 .. 4.25; neither 1.5 nor 2 is out of range
}

void tst_ReportSql::databaseValues()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    const qint64 now = berlin(2025, 3, 5, 10, 15);
    const qint64 day = 86400000;
    p.setNowForTesting(now);
    // Tag 7 has rows at now − 30 days (100), now − 20 days (1), now − 1 s (2.125) and now (200).
    // Tag 8 has one NULL row. Each aggregate table gets one tag 7 row at a calendar start.
    QVERIFY(db.run(QStringLiteral(
        "INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (7, 100, %1), (7, 1, %2), (7, 2.125, %3), "
        "(7, 200, %4), (8, NULL, %3); "
        "INSERT INTO logs.tag_log_agrday (tag_id, data_avg, data_max, data_min, logtime, logdate) "
        "VALUES (7, 6, 9, 4, %5, '2025-03-04'); "
        "INSERT INTO logs.tag_log_agrweek (tag_id, data_avg, logtime) VALUES (7, 11, %6); "
        "INSERT INTO logs.tag_log_agrmonth (tag_id, data_avg, logtime) VALUES (7, 12, %7); "
        "INSERT INTO logs.tag_log_agryear (tag_id, data_avg, logtime) VALUES (7, 13, %8);")
                       .arg(now - 30 * day)
                       .arg(now - 20 * day)
                       .arg(now - 1000)
                       .arg(now)
                       .arg(berlin(2025, 3, 4))
                       .arg(berlin(2025, 2, 24))
                       .arg(berlin(2025, 2, 1))
                       .arg(berlin(2024, 1, 1))));

    // Builds a value request from raw numeric codes and returns computeQueryValue's result for it.
    auto value = [&](int type, int unit, int factor, int tag) {
        pQueryValueRequest_t r;
        r.reportType = quint8(type);
        r.reportUnit = quint8(unit);
        r.timeFactor = factor;
        r.reportTag = tag;
        return p.computeQueryValue(r);
    };
    // the window's bounds are both left out
    QCOMPARE(value(0, 2, 30, 7), 1.56);
    QCOMPARE(value(2, 0, 0, 7), 1451606400000.0);
    QCOMPARE(value(4, 2, 0, 7), 5.0);
    // The request with type 9 and the request for tag 64000, which has no rows, both yield NaN.
    QVERIFY(std::isnan(value(9, 2, 1, 7)));
    QVERIFY(std::isnan(value(0, 2, 1, 64000)));
    // previous week, month and year: the aggregate rows of their calendar starts
    QCOMPARE(value(3, 3, 0, 7), 11.0);
    QCOMPARE(value(3, 4, 0, 7), 12.0);
    QCOMPARE(value(3, 5, 0, 7), 13.0);
    // The expected 200 − 100 uses the two rows at the ends of the window: 200 at now and 100 at
    // now − 30 days.
    QCOMPARE(value(1, 2, 30, 7), 200.0 - 100.0);

    // Tag 8's nearest row holds NULL, and it reads as 0.0.
    QCOMPARE(p.getLogNearestToDate(now, 8), 0.0);
    // The rows at now − 20 days (1) and now − 1 s (2.125) differ by 1.125.
    QCOMPARE(p.getTagValueChangeBetween(7, now - 20 * day, now - 1000), 1.125f);

    // one hour in quarters; tag 9 has no rows at all
    const qint64 h0 = berlin(2025, 3, 6, 8);
    // Within the hour from h0, tag 7 logs 4 and 6 in the first quarter and 8 in the last.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (7, 4, %1), (7, 6, %2), "
                                  "(7, 8, %3)")
                       .arg(h0 + 60000)
                       .arg(h0 + 120000)
                       .arg(h0 + 46 * 60000)));
    QList<ReportRow *> *rows = p.getIntervalLogs(PERIOD_MIN, {7, 9}, QDateTime::fromMSecsSinceEpoch(h0),
                                                 QDateTime::fromMSecsSinceEpoch(h0 + 3600000), 15);
    QVERIFY(rows);
    QStringList cells;
    for (ReportRow *row : *rows) {
        QStringList items;
        for (ReportDataItem *item : *row->rowData)
            items << QStringLiteral("%1=%2").arg(item->tagID).arg(item->value);
        cells << items.join(QLatin1Char(' '));
    }
    ReportRow::freeRows(rows);
    // The first quarter averages (4 + 6) / 2 = 5 and the last gives 8. Quarters without rows, and
    // every cell of tag 9, show " - ".
    QCOMPARE(cells, (QStringList{QStringLiteral("7=5 9= - "), QStringLiteral("7= -  9= - "),
                                 QStringLiteral("7= -  9= - "), QStringLiteral("7=8 9= - ")}));
    // An end before the start yields a null list instead of empty rows.
    QVERIFY(!p.getIntervalLogs(PERIOD_MIN, {7}, QDateTime::fromMSecsSinceEpoch(h0),
                               QDateTime::fromMSecsSinceEpoch(h0 - 1), 15));

    p.setNowForTesting(0);
    p.disconnectDataBase();
    // Once disconnected, both single-value reads return -1.0.
    QCOMPARE(p.getLogNearestToDate(now, 7), -1.0);
    QCOMPARE(p.getChange(7, now, REPORT_CHANGES_ON_DAY), -1.0);
}

void tst_ReportSql::periodHelpers()
{
    const qint64 sunday = berlin(2025, 3, 9, 14, 37, 25);
    qint64 start = 0, end = 0;
    // Sunday 9 March falls in the week that starts on Monday 3 March, and the end lies seven days
    // (604800000 ms) later.
    ProjectDatabase::calculateStartEnd(sunday, 3, start, end);
    QCOMPARE(start, berlin(2025, 3, 3));
    QCOMPARE(end, start + 604800000);
    ProjectDatabase::calculateStartEnd(sunday, 1, start, end);
    QCOMPARE(start, berlin(2025, 3, 9, 14));
    QCOMPARE(end, start + 3600000);
    ProjectDatabase::calculateStartEnd(sunday, 4, start, end);
    QCOMPARE(start, berlin(2025, 3, 1));
    QCOMPARE(end, berlin(2025, 4, 1));
    // the day the clocks go forward has 23 hours
    ProjectDatabase::calculateStartEnd(berlin(2025, 3, 30, 12), 2, start, end);
    QCOMPARE(end - start, Q_INT64_C(23) * 3600000);

    const qint64 may20 = berlin(2025, 5, 20, 17, 45);
    // Tuesday 20 May truncates to midnight of that day, Monday 19 May, 1 May, 1 January and 17:00
    // respectively.
    QCOMPARE(ProjectDatabase::dayInMs(may20), berlin(2025, 5, 20));
    QCOMPARE(ProjectDatabase::weekInMs(may20), berlin(2025, 5, 19));
    QCOMPARE(ProjectDatabase::monthInMs(may20), berlin(2025, 5, 1));
    QCOMPARE(ProjectDatabase::yearInMs(may20), berlin(2025, 1, 1));
    QCOMPARE(ProjectDatabase::hourInMs(may20), berlin(2025, 5, 20, 17));

    ReportRow row;
    ReportDataItem a, b, c;
    a.tagID = 4;
    b.tagID = 9;
    c.tagID = 4;
    *row.rowData << &a << &b << &c;
    // The first item carrying the tag is returned (a, not c), and a tag that is absent gives
    // nullptr.
    QCOMPARE(row.itemWithTagID(4), &a);
    QCOMPARE(row.itemWithTagID(5), nullptr);
    // The items live on the stack, so only the list is deleted here, and freeRows, which would
    // also delete the items, is not used.
    delete row.rowData;
}

int main(int argc, char *argv[])
{
    // The time zone environment is set up before the application and the tests, so that every
    // local-time conversion in berlin() and in the code under test uses Europe/Berlin.
    testsupport::ReportTestEnvironment environment("Europe/Berlin");
    QCoreApplication app(argc, argv);
    // ReportQueryData is registered at run time so that it can be used as a data-driven column in
    // tagConditions_data.
    qRegisterMetaType<ReportQueryData>();
    tst_ReportSql tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reportsql.moc"
