// Trend reads, report query models and change tables over the log schema, in
// Europe/Berlin local time.
#include <QDir>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <ctime>

#include "projectdbfixture.h"
#include "sqlquerymodel.h"
#include "testsupport.h"

namespace {

// Turns a wall-clock time into milliseconds since the epoch by reading it as local time. main sets
// up the environment with "Europe/Berlin", so every window bound here follows Berlin's calendar
// and its summer-time shift.
qint64 berlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}

// One hour in milliseconds. Trend windows and row offsets are built from it, so 720 * kHour is a
// 30-day window.
const qint64 kHour = 3600000;

// Builds a sampled all-data trend query between two epoch-millisecond bounds on the given tag ids.
// Callers change repTip, intervaltip or timeValue afterwards when they need another report kind.
ReportQueryData trendQuery(QList<int> ids, qint64 start, qint64 end)
{
    ReportQueryData q;
    q.reptypedef.repTip = REPORT_ALLDATASAMPLED;
    q.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    q.timeinterval.startTime = start;
    q.timeinterval.endTime = end;
    q.tagfilter.itemIdList = ids;
    return q;
}

// Renders each log as "tag:value" so that a whole result compares as one string list. A NaN value
// prints as "nan", which otherReads relies on.
QStringList values(const QList<TagLog> &logs)
{
    QStringList out;
    for (const TagLog &l : logs)
        out << QStringLiteral("%1:%2").arg(l.tag_id).arg(l.data_value);
    return out;
}

// Collects one column's display text over every row. Paging results can then be compared as plain
// lists, in row order.
QStringList modelColumn(const QAbstractItemModel *m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}

} // namespace

class tst_ReportModels : public QObject
{
    Q_OBJECT

private slots:
    void sampledRead();
    void otherReads();
    void taglogPaging();
    void otherModels();
    void valueRange_data();
    void valueRange();
    void changeTables();
};

// Which rows a trend gets follows from the window and the counted samples:
// raw values are 1, hourly medians 2, daily 3, monthly 4.
void tst_ReportModels::sampledRead()
{
    // db.run returns whether its SQL succeeded, so each insert sits inside QVERIFY. That stops the
    // case on a broken statement instead of letting it assert on missing data.
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    // Every window in the table below ends at noon Berlin time on 1 June 2025.
    const qint64 end = berlin(2025, 6, 1, 12);
    // Fifty raw samples of value 1 for tag 12, one a minute, from end - 60000 back to end - 50 *
    // 60000. They all fall inside even the shortest window, so a read that picks raw data always
    // returns 1s.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 12, 1, %1 - i * 60000 "
                                  "FROM generate_series(1, 50) i")
                       .arg(end)));
    // One window choice. hours is the window length back from end, table is the aggregate table
    // that gets the sample count, count is that count, and expected is the value every returned
    // row must carry.
    struct Case
    {
        const char *name;
        qint64 hours;
        const char *table; // where the count sits
        int count;
        double expected;
    };
    // Read together, the rows pin the switch points. A 720 h window decides on the hourly count,
    // and 2000 is the first count that gives hourly medians. From 721 h to 8766 h the daily count
    // decides; a large count left in agrhour then falls back to raw values. From 8767 h the
    // monthly count decides, and 24000 monthly samples still give daily medians rather than
    // monthly ones.
    const Case cases[] = {
        {"720 h counts hourly, 1999 samples", 720, "agrhour", 1999, 1},
        {"720 h counts hourly, 2000 samples", 720, "agrhour", 2000, 2},
        {"720 h stays hourly", 720, "agrhour", 1000000, 2},
        {"721 h counts daily", 721, "agrhour", 30000, 1},
        {"721 h, daily medians", 721, "agrday", 30000, 3},
        {"8766 h stays daily", 8766, "agrday", 1000000, 3},
        {"8767 h counts monthly", 8767, "agrday", 1000000, 1},
        {"two years, monthly medians", 2 * 8766, "agrmonth", 1000000, 4},
        {"two years, 24000 samples", 2 * 8766, "agrmonth", 24000, 3},
    };
    for (const Case &c : cases) {
        // The aggregates are wiped for each case, so only the three rows inserted next exist. The
        // raw tag_log rows stay.
        QVERIFY(db.run(QStringLiteral("SELECT logs.clear_agrdata(0)")));
        // one aggregate row of each kind inside every window, the count on one of them
        const qint64 hourRow = ProjectDatabase::hourInMs(end - 2 * kHour);
        const qint64 dayRow = ProjectDatabase::dayInMs(end - 72 * kHour);
        const qint64 monthRow = ProjectDatabase::monthInMs(end - 40 * 24 * kHour);
        // Only the table the case names gets the count; the other two get 0. For "721 h counts
        // daily" the 30000 sits in agrhour while the daily count is 0, so raw values come back.
        QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log_agrhour (tag_id, data_median, logtime, samplecount) "
                                      "VALUES (12, 2, %1, %4); "
                                      "INSERT INTO logs.tag_log_agrday (tag_id, data_median, logtime, samplecount) "
                                      "VALUES (12, 3, %2, %5); "
                                      "INSERT INTO logs.tag_log_agrmonth (tag_id, data_median, logtime, samplecount) "
                                      "VALUES (12, 4, %3, %6)")
                           .arg(hourRow)
                           .arg(dayRow)
                           .arg(monthRow)
                           .arg(QLatin1String(c.table) == QLatin1String("agrhour") ? c.count : 0)
                           .arg(QLatin1String(c.table) == QLatin1String("agrday") ? c.count : 0)
                           .arg(QLatin1String(c.table) == QLatin1String("agrmonth") ? c.count : 0)));
        // The window ends at end and starts c.hours hours earlier. For 8767 h that is one hour
        // more than the 8766 h case, and it flips the choice to monthly counting.
        const QList<TagLog> logs = p.tagLogs(trendQuery({12}, end - c.hours * kHour, end));
        QVERIFY2(!logs.isEmpty(), c.name);
        // Every row must match, not just the first. The trend read reports taglog_id -1 for raw
        // and aggregate rows alike.
        for (const TagLog &l : logs)
            QVERIFY2(l.data_value == c.expected && l.taglog_id == -1,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name)).arg(l.data_value)));
    }

    // the exact statement of hourly medians
    const qint64 start = end - 240 * kHour;
    // The statement text must match exactly, including the double space after WHERE and the space
    // before the comma. Both bounds are exclusive. The start appears as the value hourInMs
    // returned, with no further change.
    QCOMPARE(p.createAgrQueryFor({12}, PERIOD_HOURLY, ProjectDatabase::hourInMs(start), end),
             QStringLiteral("SELECT tag_id,data_median ,logtime FROM logs.tag_log_agrhour WHERE  "
                            "(logs.tag_log_agrhour.tag_id = 12) AND logs.tag_log_agrhour.logtime > %1 AND "
                            "logs.tag_log_agrhour.logtime < %2")
                 .arg(ProjectDatabase::hourInMs(start))
                 .arg(end));

    // a random sample: at most 1000 rows in time order, never a row at either bound
    QVERIFY(db.run(QStringLiteral("SELECT logs.clear_agrdata(0); "
                                  "INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 4, i, %1 + i * 1000 "
                                  "FROM generate_series(0, 1500) i; "
                                  "INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 9, -i, %1 + i * 1000 "
                                  "FROM generate_series(1, 20) i")
                       .arg(end)));
    // Both bounds exclude their own rows, so tag 4 has 1499 rows strictly inside (i = 1..1499) and
    // is cut to 1000. Tag 9 has only 20, and all are kept: 1000 + 20 = 1020.
    const QList<TagLog> sample = p.tagLogs(trendQuery({4, 9}, end, end + 1500 * 1000));
    QCOMPARE(sample.size(), 1020);
    for (int i = 0; i < sample.size(); ++i) {
        QCOMPARE(sample[i].tag_id, i < 1000 ? 4 : 9); // all of tag 4 first
        QVERIFY(sample[i].logtime > end && sample[i].logtime < end + 1500 * 1000);
        // Time order is checked within each tag only. At index 1000 tag 9's run starts again at
        // end + 1 s, so that step is skipped.
        if (i > 0 && i != 1000)
            QVERIFY(sample[i].logtime > sample[i - 1].logtime);
    }
}

void tst_ReportModels::otherReads()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    QList<TagLog> logs;
    // The rows are (tag, value, time). A run of NULL values collapses into a single NaN entry, so
    // five rows give three logs: 1, nan, 2.
    p.fillLogsForQuery(QStringLiteral("SELECT * FROM (VALUES (1, 1.0, 10), (1, NULL, 20), (1, NULL, 30), (1, NULL, 40), "
                                      "(1, 2.0, 50)) v ORDER BY 3"),
                       logs);
    QCOMPARE(values(logs), (QStringList{QStringLiteral("1:1"), QStringLiteral("1:nan"), QStringLiteral("1:2")}));
    // A statement that fails leaves the list as it was rather than clearing it, so the three logs
    // remain.
    p.fillLogsForQuery(QStringLiteral("SELECT nothing"), logs);
    QCOMPARE(logs.size(), 3);

    // Within-last windows are measured from this pinned time, 10:00 Berlin time on 5 March 2025.
    const qint64 now = berlin(2025, 3, 5, 10);
    p.setNowForTesting(now);
    // Tag 5 logs 2 hours ago, 30 minutes ago and at now. Tag 6 logs once 30 minutes ago, so the id
    // filter has a row to leave out.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (5, 1, %1), (5, 2, %2), "
                                  "(5, 3, %3), (6, 9, %2)")
                       .arg(now - 2 * kHour)
                       .arg(now - 30 * 60000)
                       .arg(now)));
    ReportQueryData q = trendQuery({5}, 0, 0);
    q.reptypedef.repTip = REPORT_ALLDATA;
    q.timeinterval.intervaltip = TINTERVAL_WITHINLAST;
    q.timeinterval.timeValue = kHour;
    // The last hour keeps the 30-minute row and the row stamped exactly at now, drops the
    // 2-hour-old row, and leaves tag 6 out.
    QCOMPARE(values(p.tagLogs(q)), (QStringList{QStringLiteral("5:2"), QStringLiteral("5:3")}));
    q.reptypedef.repTip = REPORT_CHANGES_ON_MINUTE;
    // The same window and tag under the minute-changes kind yields no trend rows from tagLogs.
    QVERIFY(p.tagLogs(q).isEmpty());
    q.reptypedef.repTip = REPORT_ALLDATA;
    q.tagfilter.itemIdList.clear();
    // An empty id list means no tags, not every tag.
    QVERIFY(p.tagLogs(q).isEmpty());
    p.setNowForTesting(0);

    // a closed connection that cannot open again gives nothing
    ProjectDatabase closed(DB_PGSQL, QStringLiteral("closed"));
    LoginData bad = testsupport::pgLogin(db.name());
    bad.dbPassword = QStringLiteral("wrong");
    closed.setLoginInfo(bad);
    QVERIFY(closed.tagLogs(trendQuery({5}, 0, now)).isEmpty());
}

void tst_ReportModels::taglogPaging()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    const qint64 t0 = berlin(2025, 3, 5, 8);
    // 1000 rows; pairs of rows share a time
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) SELECT 1, i, %1 + (i / 2) * "
                                  "1000 FROM generate_series(0, 999) i")
                       .arg(t0)));
    // The 600-second window holds every row.
    ReportQueryData q = trendQuery({1}, t0, t0 + 600000);
    q.reptypedef.repTip = REPORT_ALLDATA;
    SqlQueryModel *m = p.tagLogQueryModel();

    // A positive count takes the first rows in time order. Rows 0..199 end at second 99, and
    // column 0 holds logtime.
    p.updateTaglogQueryModelPartial(q, 200);
    QCOMPARE(m->rowCount(), 200);
    QCOMPARE(m->index(0, 0).data().toLongLong(), t0);
    QCOMPARE(m->index(199, 0).data().toLongLong(), t0 + 99 * 1000);
    // A negative count takes the last rows: rows 800..999, at seconds 400 to 499.
    p.updateTaglogQueryModelPartial(q, -200);
    QCOMPARE(m->rowCount(), 200);
    QCOMPARE(m->index(0, 0).data().toLongLong(), t0 + 400 * 1000);
    QCOMPARE(m->index(199, 0).data().toLongLong(), t0 + 499 * 1000);
    // A count of zero leaves the model with no rows.
    p.updateTaglogQueryModelPartial(q, 0);
    QCOMPARE(m->rowCount(), 0);

    // exact pages: every row once, across rows that share a time
    QStringList seen;
    // Offsets 0, 300, 600 and 900 give pages of 300, 300, 300 and 100. Column 2 holds data_value,
    // so the values 0..999 in order show that rows sharing a second are neither repeated nor lost
    // across page edges.
    for (int offset = 0; offset < 1000; offset += 300) {
        p.updateTaglogQueryModelPartial(q, 300, offset);
        seen += modelColumn(m, 2);
    }
    QCOMPARE(seen.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(seen[i].toInt(), i);
    // A negative count with an offset counts back from the end. Skipping the last 990 of 1000 rows
    // leaves ten rows before them, values 0..9, still in ascending order.
    p.updateTaglogQueryModelPartial(q, -300, 990);
    QCOMPARE(modelColumn(m, 2), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                             QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                             QStringLiteral("9")}));

    // The unpaged update loads all 1000 rows, and its header shows the raw column name.
    p.updateTaglogQueryModel(q);
    QCOMPARE(m->rowCount(), 1000);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("logtime"));
}

void tst_ReportModels::otherModels()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    const qint64 now = berlin(2025, 3, 5, 10);
    p.setNowForTesting(now);
    // Events: "old" 2 hours ago and "new" 1 minute ago. Alarms: 80 rows with alarm_id i % 7 and
    // value i, at now - 60000 - i ms. Hourly averages for tag 3: values 0..9, one an hour from now
    // - 24 h.
    QVERIFY(db.run(QStringLiteral(
        "INSERT INTO logs.event_log (tag_id, user_name, ip_addr, logtime, event_desc) VALUES (1, 'op', '::1', %1, 'old'), "
        "(1, 'op', '::1', %2, 'new'); "
        "INSERT INTO logs.alarm_log (alarm_id, dataval, logtime) SELECT i % 7, i, %2 - i FROM generate_series(1, 80) i; "
        "INSERT INTO logs.tag_log_agrhour (tag_id, data_avg, logtime) SELECT 3, i, %3 + i * 3600000 FROM "
        "generate_series(0, 9) i")
                       .arg(now - 2 * kHour)
                       .arg(now - 60000)
                       .arg(now - 24 * kHour)));

    ReportQueryData ev;
    ev.timeinterval.intervaltip = TINTERVAL_WITHINLAST;
    ev.timeinterval.timeValue = kHour;
    // Only "new" lies within the last hour. Column 3 holds the event text.
    p.updateEventlogQueryModel(ev);
    QCOMPARE(modelColumn(p.eventLogQueryModel(), 3), QStringList{QStringLiteral("new")});
    // The update writes its statement to a file in the home folder, so the cut-off it used can be
    // checked as text: logtime >= now - 1 h.
    const QString evSql = QString::fromUtf8(
        testsupport::readFile(QDir::home().filePath(QStringLiteral("DebugQuery_updateEventlogQueryModel.txt"))));
    QVERIFY2(evSql.contains(QStringLiteral("WHERE  logs.event_log.logtime >= %1").arg(now - kHour)), qPrintable(evSql));

    ReportQueryData al = ev;
    al.timeinterval.timeValue = 24 * kHour;
    // Alarm ids are i % 7, so ids 2 and 5 match i = 2, 9, ..., 79 (12 rows) and i = 5, 12, ..., 75
    // (11 rows). That makes the 23 expected below.
    al.alarmfilter.itemIdList = {2, 5};
    p.updateAlarmLogQueryModel(al);
    QCOMPARE(p.alarmLogQueryModel()->rowCount(), 23); // 2, 5, 9, 12, ... up to 79
    // The init call drops the alarm filter, shows 50 of the 80 rows and puts 80 in the first cell.
    p.initAlarmLogQueryModel();
    QCOMPARE(p.alarmLogQueryModel()->rowCount(), 50);
    QCOMPARE(p.alarmLogQueryModel()->index(0, 0).data().toInt(), 80);

    // statistics pages; the value condition names the statistic column
    ReportQueryData st = trendQuery({3}, now - 24 * kHour, now);
    st.contentType = CONTENT_TAGSTATS;
    st.reptypedef.periodTip = PERIOD_HOURLY;
    st.reptypedef.repTip = REPORT_STATS_AVG_ON_PERIOD;
    st.datarange.ftip = DATA_GREATER;
    st.datarange.limitVal = 2;
    p.updateTagStatsLogsPartial(st, -3);
    QCOMPARE(modelColumn(p.getTagStatsQueryModel(), 2),
             (QStringList{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}));
    QCOMPARE(values(p.tagLogs(st)).size(), 7);
    st.tagfilter.itemIdList.clear();
    p.updateTagStatsLogsPartial(st, 5);
    QCOMPARE(p.getTagStatsQueryModel()->rowCount(), 3); // no ids: left as it was

    // no ids: the averages model stays and no statement file is written
    QFile::remove(QDir::home().filePath(QStringLiteral("DebugQuery_updateTagAverageslLogs.txt")));
    ReportQueryData avg;
    p.updateTagAverageslLogs(avg);
    QVERIFY(!QFile::exists(QDir::home().filePath(QStringLiteral("DebugQuery_updateTagAverageslLogs.txt"))));
    // The interval-stats update takes its tag ids and bounds directly rather than a query.
    p.updateTagAverageslLogsStats({3}, now - 24 * kHour, now);
    QCOMPARE(p.tagIntervalLogsStatsQueryModel()->rowCount(), 4);
    p.setNowForTesting(0);
}

void tst_ReportModels::valueRange_data()
{
    // Each row gives a filter kind, a value and whether checkValueRange should pass it. valueRange
    // fixes the bounds at 1.5..2.0 and the limit at 2, or 10 for DATA_GREATER.
    QTest::addColumn<int>("ftip");
    QTest::addColumn<float>("val");
    QTest::addColumn<bool>("passes");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The upper bound 2.0 belongs to neither the range nor its outside, so both the in-range and
    // out-of-range checks reject it.
    QTest::newRow("in range, upper bound") << int(DATA_INRANGE) << 2.0f << false;
    QTest::newRow("in range") << int(DATA_INRANGE) << 1.75f << true;
    QTest::newRow("out of range, upper bound") << int(DATA_OUTRANGE) << 2.0f << false;
    QTest::newRow("out of range") << int(DATA_OUTRANGE) << 2.5f << true;
    // NaN passes only "not equal" and "no filter". It fails "equal" and "greater".
    QTest::newRow("nan not equal") << int(DATA_NOT_EQUAL) << nan << true;
    QTest::newRow("nan equal") << int(DATA_EQUAL) << nan << false;
    QTest::newRow("nan none") << int(DATA_NONE) << nan << true;
    QTest::newRow("nan greater") << int(DATA_GREATER) << nan << false;
    // "Greater" is strict: a value equal to the limit of 10 fails.
    QTest::newRow("greater, limit") << int(DATA_GREATER) << 10.0f << false;
}

void tst_ReportModels::valueRange()
{
    QFETCH(int, ftip);
    QFETCH(float, val);
    QFETCH(bool, passes);
    // checkValueRange is called on an unopened SQLite-typed instance, so this check needs no
    // database.
    ProjectDatabase p(DB_SQLITE, QStringLiteral("vr"));
    DataRangeDef def;
    def.ftip = DataFilterType(ftip);
    def.lowerBound = 1.5f;
    def.higherBound = 2.0f;
    // Only DATA_GREATER uses the limit 10. Every other filter kind gets 2.
    def.limitVal = ftip == DATA_GREATER ? 10.0f : 2.0f;
    QCOMPARE(p.checkValueRange(def, val), passes);
}

void tst_ReportModels::changeTables()
{
    OPEN_LOGDB(db);
    ProjectDatabase &p = *db.pdb;
    // Tag 2's keywords hold an escaped quote. The hourly aggregates at 14:00 have max - min
    // spreads of 10, 10.5 and 1234567.8 for tags 1, 2 and 3. The weekly row for tag 3 has a spread
    // of 4.
    QVERIFY(db.run(QStringLiteral(
        "INSERT INTO channels (kanal_id, kanal_name, station) VALUES (1, 'plc', 'North'); "
        "INSERT INTO tags (tag_id, tagname, kanal_id, keywords) VALUES (1, 'ten', 1, 'pump'), (2, 'ten and a half', 1, "
        "'pump it''s'), (3, 'big', 1, 'valve'); "
        "INSERT INTO logs.tag_log_agrhour (tag_id, data_max, data_min, logdate) VALUES (1, 20, 10, '2025-03-03 14:00:00'), "
        "(2, 20.5, 10, '2025-03-03 14:00:00'), (3, 1234567.8, 0, '2025-03-03 14:00:00'); "
        "INSERT INTO logs.tag_log_agrweek (tag_id, data_max, data_min, logdate) VALUES (3, 5, 1, '2025-03-03')")));
    p.initTagChannelItemModel();

    ReportQueryData q;
    q.tagfilter.itemIdList = {3, 2, 1};
    // 14:37:25 Berlin time on 3 March 2025 falls in the 14:00 hour of the aggregate rows.
    q.reptypedef.targetDatetime = berlin(2025, 3, 3, 14, 37, 25);
    // Renders each row of a change table as "name=value" from columns 0 and 1.
    auto table = [](QStandardItemModel &m) {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.item(r, 0)->text() + QLatin1Char('=') + m.item(r, 1)->text();
        return out;
    };
    {
        QStandardItemModel m;
        q.reptypedef.repTip = REPORT_CHANGES_ON_MINUTE;
        q.datarange.ftip = DATA_GREATER;
        q.datarange.limitVal = 10;
        // Only spreads above 10 pass, so "ten" (exactly 10) drops out. The table is written into
        // the caller's model. 1234567.8 prints with six significant digits.
        p.updateMinutelyChanges(q, &m);
        QCOMPARE(table(m), (QStringList{QStringLiteral("big=1.23457e+06"), QStringLiteral("ten and a half=10.5")}));
        // The header shows the minute as 14.37 and drops the target's seconds.
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Changes On 14.37-03.03.2025"));
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tag Name"));
    }
    {
        QStandardItemModel m;
        q.reptypedef.repTip = REPORT_CHANGES_ON_HOUR;
        q.datarange.ftip = DATA_NONE;
        // Without a value filter all three tags appear. The header is cut down to the hour, 14.00.
        p.updateHourlyChanges(q, &m);
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Changes On 14.00-03.03.2025"));
    }
    {
        QStandardItemModel m;
        q.reptypedef.repTip = REPORT_CHANGES_ON_WEEK;
        // Sunday 9 March, 18:00. The header names 03.03.2025, the date of the weekly row inserted
        // above.
        q.reptypedef.targetDatetime = berlin(2025, 3, 9, 18);
        q.tagfilter.itemIdList = {3};
        p.updateWeeklyChanges(q, &m);
        QCOMPARE(table(m), QStringList{QStringLiteral("big=4")});
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Changes On Week 03.03.2025"));
    }
    {
        // no tag passes: no rows, no columns, no headers
        QStandardItemModel m;
        q.datarange.ftip = DATA_GREATER;
        // Tag 3's weekly spread of 4 does not exceed 100. The model is then left with no columns
        // at all, so no headers either.
        q.datarange.limitVal = 100;
        p.updateWeeklyChanges(q, &m);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 0);
    }
    {
        // tags found by a keyword with a quote; the statement still runs
        QStandardItemModel m;
        q.tagfilter.ftip = TAGS_WITH_KEYWORDS;
        // The keyword holds a quote, and only tag 2's keywords contain it.
        q.tagfilter.keywords = QStringLiteral("it's");
        q.reptypedef.repTip = REPORT_CHANGES_ON_HOUR;
        // 14:05 falls in the same hour as the aggregate rows, so tag 2's 10.5 is found.
        q.reptypedef.targetDatetime = berlin(2025, 3, 3, 14, 5);
        q.datarange.ftip = DATA_NONE;
        p.updateHourlyChanges(q, &m);
        QCOMPARE(table(m), QStringList{QStringLiteral("ten and a half=10.5")});
        QStandardItemModel latest;
        // "pump" matches tags 1 and 2. This case inserts no raw tag_log rows, and both latest
        // values show as 0.
        q.tagfilter.keywords = QStringLiteral("pump");
        p.updateLatestValues(q, &latest);
        QCOMPARE(table(latest), (QStringList{QStringLiteral("ten=0"), QStringLiteral("ten and a half=0")}));
        QCOMPARE(latest.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Latest Values"));
    }
}

int main(int argc, char *argv[])
{
    // The environment object is created before the application and names the zone that berlin()
    // depends on.
    testsupport::ReportTestEnvironment environment("Europe/Berlin");
    QCoreApplication app(argc, argv);
    tst_ReportModels tc;
    // Sets the source path QTest uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reportmodels.moc"
