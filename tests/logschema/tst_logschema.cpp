// The log schema on PostgreSQL: day tables behind the partition trigger, the
// stored functions, the aggregation levels and the upgrade of older databases.
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QtTest>

#include <cmath>
#include <memory>

#include "definitions.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "testsupport.h"

namespace {

// Local wall-clock time in a zone, as milliseconds since the epoch.
qint64 at(const char *zone, int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    // Turns a wall-clock time in the named zone into milliseconds since the epoch, so expected
    // values follow that zone's offsets.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone(zone)).toMSecsSinceEpoch();
}

const char *const kBerlin = "Europe/Berlin";

// Tag 11 over two hours from a whole hour h0: 10, 20 in the first hour, 30 (at
// the second hour's start), 40, 50 in the second.
const qint64 h0 = Q_INT64_C(3600000) * 100000;
// One minute in milliseconds.
const qint64 min = 60000;

} // namespace

using testsupport::LogDb;
using testsupport::pgLogin;

// Returns whether the insert succeeded. The rows are 10 at h0, 20 at +30 min, 30 at +60, 40 at +90
// and 50 at +119.
bool seedTwoHours(const LogDb &db)
{
    return db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES "
                                 "(11, 10, %1), (11, 20, %2), (11, 30, %3), (11, 40, %4), (11, 50, %5)")
                      .arg(h0)
                      .arg(h0 + 30 * min)
                      .arg(h0 + 60 * min)
                      .arg(h0 + 90 * min)
                      .arg(h0 + 119 * min));
}

class tst_LogSchema : public QObject
{
    Q_OBJECT

private slots:
    void partitionTrigger_data();
    void partitionTrigger();
    void concurrentFirstRowOfDay();
    void valueFunctions();
    void periodicalFunctions();
    void periodHelpers();
    void aggregationLevels();
    void backFill();
    void upgradeOlderDatabase();
    void currentDatabaseKeepsData();
    void sqliteHasNoLogSchema();
};

// Zones on both sides of UTC. A day split made in the session's local zone would put the boundary
// rows into a different table.
void tst_LogSchema::partitionTrigger_data()
{
    QTest::addColumn<QString>("zone");
    QTest::newRow("utc") << QStringLiteral("UTC");
    QTest::newRow("east") << QStringLiteral("Asia/Tokyo");
    QTest::newRow("west") << QStringLiteral("America/New_York");
}

void tst_LogSchema::partitionTrigger()
{
    QFETCH(QString, zone);
    OPEN_LOGDB(db);
    // Sets the zone for this session only; the row timestamps stay in UTC milliseconds.
    QVERIFY(db.run(QStringLiteral("SET TIME ZONE '%1'").arg(zone)));

    // the last millisecond of 15 January (UTC) and the first of the 16th
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES "
                                  "(1, 1.5, 1705363199999), (1, 2.5, 1705363200000), (2, NULL, 1705449599999)")));
    // In every zone, rows go to the table of their UTC day. The NULL value appears as N in the
    // rows() output.
    QCOMPARE(db.rows(QStringLiteral("SELECT tableoid::regclass, tag_id, data_value, logtime FROM logs.tag_log "
                                    "ORDER BY logtime")),
             (QStringList{QStringLiteral("logs.\"tag_log_2024-01-15\"|1|1.5|1705363199999"),
                          QStringLiteral("logs.\"tag_log_2024-01-16\"|1|2.5|1705363200000"),
                          QStringLiteral("logs.\"tag_log_2024-01-16\"|2|N|1705449599999")}));
    // ONLY leaves out the day tables: the parent table itself holds no row.
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM ONLY logs.tag_log")), QStringLiteral("0"));
    // Each new day table gets an index on logtime then tag_id, and a second one on tag_id then
    // logtime.
    QCOMPARE(db.one(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'tag_log_2024-01-16_indx1'")),
             QStringLiteral("CREATE INDEX \"tag_log_2024-01-16_indx1\" ON logs.\"tag_log_2024-01-16\" USING btree "
                            "(logtime, tag_id)"));
    QCOMPARE(db.one(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'tag_log_2024-01-16_indx2'")),
             QStringLiteral("CREATE INDEX \"tag_log_2024-01-16_indx2\" ON logs.\"tag_log_2024-01-16\" USING btree "
                            "(tag_id, logtime)"));
    // Three rows, but only two days, so only two tables.
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'logs' AND tablename LIKE "
                                   "'tag_log_20%'")),
             QStringLiteral("2"));
    // the day's check holds the day's rows only
    QVERIFY(!db.run(QStringLiteral("INSERT INTO logs.\"tag_log_2024-01-16\" (tag_id, logtime) VALUES (1, 1705449600000)")));
    // a new database numbers tag log rows with 64 bits
    QCOMPARE(db.one(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = 'logs' "
                                   "AND table_name = 'tag_log' AND column_name = 'taglog_id'")),
             QStringLiteral("bigint"));
}

// The second session finds no table, blocks on the first one's uncommitted
// creation, and must still store its row once the first commits.
void tst_LogSchema::concurrentFirstRowOfDay()
{
    OPEN_LOGDB(db);
    // The open transaction keeps the first session's new day table uncommitted.
    QVERIFY(db.run(QStringLiteral("BEGIN")));
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 1, 1705363200000)")));

    bool secondOk = false;
    QString secondError;
    // A separate thread with its own connection, because a Qt database connection is used only
    // from the thread that created it.
    QThread *second = QThread::create([&] {
        ProjectDatabase other(DB_PGSQL, QStringLiteral("second"));
        other.setLoginInfo(pgLogin(db.name()));
        // If connecting fails, secondOk stays false and the check below fails, showing whatever
        // text is in secondError.
        if (!other.connectOnlyDataBase())
            return;
        QSqlQuery q(QSqlDatabase::database(other.connectionName()));
        secondOk = q.exec(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (2, 2, "
                                         "1705363201000)"));
        secondError = q.lastError().text();
    });
    second->start();
    // wait until the second session waits on the first one's lock (the activity
    // view is read once per transaction unless its snapshot is dropped)
    auto waiting = [&] {
        db.run(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        return db.one(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                     "wait_event_type = 'Lock'"));
    };
    // Exactly one session of this database waits on a lock: the second insert, blocked behind the
    // uncommitted table creation.
    QTRY_COMPARE_WITH_TIMEOUT(waiting(), QStringLiteral("1"), testsupport::HangMs);
    // Committing releases the lock. The second insert must then use the new table instead of
    // failing to create it again.
    QVERIFY(db.run(QStringLiteral("COMMIT")));
    QVERIFY(second->wait(testsupport::HangMs));
    delete second;
    QVERIFY2(secondOk, qPrintable(secondError));
    // Both rows are in the single day table, with no duplicate.
    QCOMPARE(db.rows(QStringLiteral("SELECT tableoid::regclass, tag_id FROM logs.tag_log ORDER BY tag_id")),
             (QStringList{QStringLiteral("logs.\"tag_log_2024-01-16\"|1"),
                          QStringLiteral("logs.\"tag_log_2024-01-16\"|2")}));
}

void tst_LogSchema::valueFunctions()
{
    OPEN_LOGDB(db);
    // Tag 10 holds 1 at 1000, 2 at 2000, NULL at 3000 and 4 at 4000.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES "
                                  "(10, 1, 1000), (10, 2, 2000), (10, NULL, 3000), (10, 4, 4000)")));
    struct Case
    {
        const char *expr;
        const char *expected;
    };
    // The NULL row is skipped where values are combined. For example, tag_average(10, 999, 4001)
    // averages 1, 2 and 4 to 7/3, and median over 1, NULL, 2, 3 gives 2.
    const Case cases[] = {
        // the latest row at or before, NULL values included
        {"logs.tag_value_at(10, 3500)", "N"},
        {"logs.tag_value_at(10, 2000)", "2"},
        {"logs.tag_value_at(10, 500)", "N"},
        {"logs.tag_value_at_lower(10, 3500)", "2"},
        {"logs.tag_value_at_upper(10, 3500)", "4"},
        {"logs.tag_value_at_upper(10, 4001)", "N"},
        // equal distance goes to the lower neighbour; only a later value: that one
        {"logs.tag_value_at_nearest(10, 3000)", "2"},
        {"logs.tag_value_at_nearest(10, 3001)", "4"},
        {"logs.tag_value_at_nearest(10, 500)", "1"},
        {"logs.tag_value_at_nearest(10, 90000)", "4"},
        {"logs.tag_value_at_nearest(99, 1000)", "N"},
        // both bounds excluded
        {"logs.tag_average(10, 1000, 4000)", "2"},
        {"logs.tag_average(10, 999, 4001)", "2.33333"},
        {"logs.tag_average(10, 4000, 9000)", "N"},
        {"logs.tag_difference(10, 1000, 4000)", "3"},
        {"logs.tag_difference(10, 1400, 3800)", "3"},
        // no value at or before the end, even though later values exist
        {"logs.tag_difference(10, 0, 500)", "N"},
        // start only after the end value
        {"logs.tag_difference(10, 4000, 2000)", "N"},
        {"median(x) FROM (VALUES (1), (2), (3), (4)) v(x)", "2.5"},
        {"median(x) FROM (VALUES (1.0), (NULL), (2.0), (3.0)) v(x)", "2"},
        {"median(x) FROM (VALUES (1)) v(x) WHERE false", "N"},
    };
    // Numbers are printed with six significant digits, so 7/3 compares as 2.33333 and 2.0 as 2. N
    // for NULL is not a number and stays text.
    for (const Case &c : cases) {
        QString got = db.one(QStringLiteral("SELECT %1").arg(QLatin1String(c.expr)));
        bool isNum = false;
        const double v = got.toDouble(&isNum);
        if (isNum)
            got = QString::number(v, 'g', 6);
        QVERIFY2(got == QLatin1String(c.expected),
                 qPrintable(QStringLiteral("%1 gave %2, expected %3").arg(QLatin1String(c.expr), got,
                                                                           QLatin1String(c.expected))));
    }

    // the totaliser adds nearest values per step and logs them as another tag
    QVERIFY(db.run(QStringLiteral("SELECT logs.run_totaliser(20, 1000, 1000, 3000, '{10,10}')")));
    // Each step adds the nearest value of each listed tag, here tag 10 twice: 1+1 at 1000 and 2+2
    // at 2000. At 3000 the tie goes to 2, so 2+2 again.
    QCOMPARE(db.rows(QStringLiteral("SELECT logtime, data_value FROM logs.tag_log WHERE tag_id = 20 ORDER BY 1")),
             (QStringList{QStringLiteral("1000|2"), QStringLiteral("2000|4"), QStringLiteral("3000|4")}));
    QVERIFY(db.run(QStringLiteral("SELECT logs.run_totaliser(21, 0, 1000, 3000, '{10}')")));
    // With 0 in place of 1000 as the second argument, no row is logged.
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log WHERE tag_id = 21")), QStringLiteral("0"));

    // the script replaces everything when it runs again
    QVERIFY(db.pdb->createFunctions());
    QVERIFY(db.pdb->createViews());
    QVERIFY(db.pdb->createTrigger());
    QCOMPARE(db.one(QStringLiteral("SELECT median(x) FROM (VALUES (1), (2), (3)) v(x)")), QStringLiteral("2"));
}

void tst_LogSchema::periodicalFunctions()
{
    OPEN_LOGDB(db);
    QVERIFY(seedTwoHours(db));
    // The range starts 5 minutes after h0, but the series starts at the whole hour h0. The first
    // hour averages 10 and 20 to 15; the second averages 30, 40 and 50 to 40.
    const QString range = QStringLiteral("%1, %2, 60").arg(h0 + 5 * min).arg(h0 + 120 * min);

    // each hour [t, t + 1 h): the value at t counts, the one at t + 1 h goes to the next hour;
    // the series and the averages run in one statement without disturbing each other
    QCOMPARE(db.rows(QStringLiteral("SELECT extract(epoch FROM s.timeval)::bigint * 1000, a.val FROM "
                                    "logs.tag_average_timeseries(%1) s LEFT JOIN logs.tag_average_periodical(11, %1) a "
                                    "USING (timeval) ORDER BY 1")
                         .arg(range)),
             (QStringList{QStringLiteral("%1|15").arg(h0), QStringLiteral("%1|40").arg(h0 + 60 * min)}));
    // A step of 0 returns no rows.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM logs.tag_average_periodical(11, %1, %2, 0)").arg(h0).arg(h0 + min)),
             QStringList());

    // differences start at the first value itself, not at its hour
    QCOMPARE(db.rows(QStringLiteral("SELECT extract(epoch FROM recordtime)::bigint * 1000, recordval, "
                                    "extract(epoch FROM prevrecordtime)::bigint * 1000, prevrecordval, difval, state "
                                    "FROM logs.tag_difference_periodical(11, %1, %2, 60)")
                         .arg(h0)
                         .arg(h0 + 120 * min)),
             (QStringList{QStringLiteral("%1|30|%2|10|20|cnt").arg(h0 + 60 * min).arg(h0),
                          QStringLiteral("%1|50|%2|30|20|cnt").arg(h0 + 120 * min).arg(h0 + 60 * min)}));
    // Tag 12 has no rows, so every period has a NULL difference and state dscnt. Tag 11's hours
    // give 30−10 and 50−30.
    QCOMPARE(db.rows(QStringLiteral("SELECT difval, state FROM logs.tag_difference_periodical(12, %1, %2, 60)")
                         .arg(h0)
                         .arg(h0 + 120 * min)),
             (QStringList{QStringLiteral("N|dscnt"), QStringLiteral("N|dscnt")}));
}

void tst_LogSchema::periodHelpers()
{
    OPEN_LOGDB(db);
    // The helpers work in the session's zone, so the expected values below use Berlin as well.
    QVERIFY(db.run(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(kBerlin))));
    const QDate today = QDateTime::currentDateTime().toTimeZone(QTimeZone(kBerlin)).date();
    // Month starts shifted both ways, across one and two year ends. For example, −13 from March
    // lands on February of the year before.
    const QDate monthStart(today.year(), today.month(), 1);
    // whole months back and forth across year ends
    for (int shift : {0, -1, -2, -11, -12, -13, -25, 1, 11, 12, 14}) {
        // Expected value: local midnight on the first of the shifted month in Berlin, as epoch
        // milliseconds.
        const qint64 expected = QDateTime(monthStart.addMonths(shift), QTime(0, 0), QTimeZone(kBerlin)).toMSecsSinceEpoch();
        QCOMPARE(db.one(QStringLiteral("SELECT public.currentmonth(%1)").arg(shift)).toLongLong(), expected);
    }
    // currentday(−1) gives the start of yesterday at local midnight.
    QCOMPARE(db.one(QStringLiteral("SELECT public.currentday(-1)")).toLongLong(),
             QDateTime(today.addDays(-1), QTime(0, 0), QTimeZone(kBerlin)).toMSecsSinceEpoch());
    // currenthour gives a whole hour: nothing is left over modulo 3 600 000 ms.
    QCOMPARE(db.one(QStringLiteral("SELECT public.currenthour() % 3600000")), QStringLiteral("0"));
}

// The live path: gen_agrhour at every whole minute, in the connection's zone.
void tst_LogSchema::aggregationLevels()
{
    OPEN_LOGDB(db);
    QVERIFY(db.run(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(kBerlin))));
    // Berlin wall-clock times, so labels and boundaries follow the zone set for the session.
    auto B = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return at(kBerlin, y, mo, d, h, mi, s, ms);
    };
    auto insert = [&](int tag, const QString &value, qint64 t) {
        return db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (%1, %2, %3)")
                          .arg(tag)
                          .arg(value)
                          .arg(t));
    };
    // Runs the live aggregation as if the clock showed t.
    auto agr = [&](qint64 t) { return db.run(QStringLiteral("SELECT logs.gen_agrhour(%1)").arg(t)); };
    // Columns in order: time, date label, average, sum, maximum, minimum, median, sample count.
    // NULL values are not counted.
    auto level = [&](const char *table, int tag) {
        return db.rows(QStringLiteral("SELECT logtime, logdate, data_avg, data_sum, data_max, data_min, data_median, "
                                      "samplecount FROM logs.%1 WHERE tag_id = %2 ORDER BY logtime")
                           .arg(QLatin1String(table))
                           .arg(tag));
    };

    // Monday 4 March 2024
    QVERIFY(insert(1, QStringLiteral("1"), B(2024, 3, 4, 9)));
    // The NULL value at 09:30 drops out, so hour 09 has 1 and 3: average 2, sum 4, count 2.
    QVERIFY(insert(1, QStringLiteral("NULL"), B(2024, 3, 4, 9, 30)));
    QVERIFY(insert(1, QStringLiteral("3"), B(2024, 3, 4, 9, 59, 59, 999)));
    QVERIFY(insert(1, QStringLiteral("10"), B(2024, 3, 4, 10)));
    QVERIFY(insert(1, QStringLiteral("20"), B(2024, 3, 4, 10, 0, 30)));
    // The 100 at 10:01 lies on the bound of the run at 10:01, so the 10:00 hour holds only 10 and
    // 20: average 15, sum 30.
    QVERIFY(insert(1, QStringLiteral("100"), B(2024, 3, 4, 10, 1)));

    // at 10:00 the 09:00 hour is final and the 10:00 hour has no row yet
    QVERIFY(agr(B(2024, 3, 4, 10)));
    QCOMPARE(level("tag_log_agrhour", 1),
             QStringList{QStringLiteral("%1|2024-03-04T09:00:00.000|2|4|3|1|2|2").arg(B(2024, 3, 4, 9))});
    // at 10:01 the running hour holds its first minute
    QVERIFY(agr(B(2024, 3, 4, 10, 1)));
    QCOMPARE(level("tag_log_agrhour", 1),
             (QStringList{QStringLiteral("%1|2024-03-04T09:00:00.000|2|4|3|1|2|2").arg(B(2024, 3, 4, 9)),
                          QStringLiteral("%1|2024-03-04T10:00:00.000|15|30|20|10|15|2").arg(B(2024, 3, 4, 10))}));
    // The running day already includes the running hour: sum 1+3+10+20 = 34 over 4 values, average
    // 8.5.
    const QString monday = QStringLiteral("%1|2024-03-04|8.5|34|20|1|8.5|4").arg(B(2024, 3, 4));
    QCOMPARE(level("tag_log_agrday", 1), QStringList{monday});

    // local midnight finishes the day, labelled with its own date; the new day has no row
    QVERIFY(agr(B(2024, 3, 5)));
    QCOMPARE(level("tag_log_agrday", 1), QStringList{monday});
    // Sunday: the week that began on Monday six days earlier
    QVERIFY(agr(B(2024, 3, 10, 12, 30)));
    const QString week = QStringLiteral("%1|2024-03-04|8.5|34|20|1|8.5|4").arg(B(2024, 3, 4));
    QCOMPARE(level("tag_log_agrweek", 1), QStringList{week});
    // Monday 11 March finishes that week without changing it. The March month row covers the same
    // four values.
    QVERIFY(agr(B(2024, 3, 11)));
    QCOMPARE(level("tag_log_agrweek", 1), QStringList{week});
    QCOMPARE(level("tag_log_agrmonth", 1), QStringList{QStringLiteral("%1|2024-03-01|8.5|34|20|1|8.5|4").arg(B(2024, 3, 1))});

    // 1 January 00:00 finishes December and the year before
    QVERIFY(insert(3, QStringLiteral("7"), B(2023, 12, 31, 23, 30)));
    QVERIFY(agr(B(2024, 1, 1)));
    // The run at 1 January midnight closes every level at once. Day, week (Monday 25 December),
    // month and year are each labelled with their own start.
    QCOMPARE(level("tag_log_agrday", 3), QStringList{QStringLiteral("%1|2023-12-31|7|7|7|7|7|1").arg(B(2023, 12, 31))});
    QCOMPARE(level("tag_log_agrweek", 3), QStringList{QStringLiteral("%1|2023-12-25|7|7|7|7|7|1").arg(B(2023, 12, 25))});
    QCOMPARE(level("tag_log_agrmonth", 3), QStringList{QStringLiteral("%1|2023-12-01|7|7|7|7|7|1").arg(B(2023, 12, 1))});
    QCOMPARE(level("tag_log_agryear", 3), QStringList{QStringLiteral("%1|2023-01-01|7|7|7|7|7|1").arg(B(2023, 1, 1))});

    // a 23-hour day (clocks go forward) still starts at its local midnight
    QVERIFY(insert(4, QStringLiteral("5"), B(2024, 3, 31, 12)));
    QVERIFY(agr(B(2024, 3, 31, 13)));
    QVERIFY(agr(B(2024, 4, 1)));
    // The day row is labelled with its local date and starts at local midnight, although the day
    // has only 23 hours.
    QCOMPARE(level("tag_log_agrday", 4), QStringList{QStringLiteral("%1|2024-03-31|5|5|5|5|5|1").arg(B(2024, 3, 31))});
    // the live path writes no minute rows
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log_agrmin")), QStringLiteral("0"));
}

void tst_LogSchema::backFill()
{
    OPEN_LOGDB(db);
    QVERIFY(seedTwoHours(db));
    // Back fill over the whole log. Minute rows exist only for minutes that hold values, and the
    // hour rows appear in the two comparisons below.
    QVERIFY(db.run(QStringLiteral("SELECT logs.generate_agrdata()")));
    // the steps end at the last value, whose minute is still running then
    QCOMPARE(db.rows(QStringLiteral("SELECT logtime - %1, data_avg FROM logs.tag_log_agrmin ORDER BY 1").arg(h0)),
             (QStringList{QStringLiteral("0|10"), QStringLiteral("%1|20").arg(30 * min),
                          QStringLiteral("%1|30").arg(60 * min), QStringLiteral("%1|40").arg(90 * min)}));
    // the last value's hour is still running when the log ends
    QCOMPARE(db.rows(QStringLiteral("SELECT logtime - %1, data_avg FROM logs.tag_log_agrhour ORDER BY 1").arg(h0)),
             QStringList{QStringLiteral("0|15")});
    // Removes the aggregated rows so the variant without minutes starts from nothing.
    QVERIFY(db.run(QStringLiteral("SELECT logs.clear_agrdata(0)")));
    // Builds the same hour rows but writes no minute rows.
    QVERIFY(db.run(QStringLiteral("SELECT logs.generate_agrdata_nomin()")));
    QCOMPARE(db.rows(QStringLiteral("SELECT logtime - %1, data_avg FROM logs.tag_log_agrhour ORDER BY 1").arg(h0)),
             QStringList{QStringLiteral("0|15")});
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log_agrmin")), QStringLiteral("0"));
}

void tst_LogSchema::upgradeOlderDatabase()
{
    REQUIRE_PG();
    LogDb db;
    QString why;
    // On failure, the reason in why is shown with the failed check.
    QVERIFY2(db.open(&why, false), qPrintable(why));
    // Loads the older schema and its data from the test data file.
    QVERIFY(db.run(QString::fromUtf8(testsupport::readFile(QStringLiteral(TEST_DATA_DIR "/olddb.sql")))));

    // The upgrade runs in place on the loaded database.
    db.pdb->compatibilityCheck();

    // renamed tables and sequences, every row and id kept, defaults in the new columns
    QCOMPARE(db.rows(QStringLiteral("SELECT kanal_id, kanal_name, station, enabled, logicpropath FROM channels "
                                    "ORDER BY kanal_id")),
             (QStringList{QStringLiteral("-1|None||1|"), QStringLiteral("1|plc1||1|"), QStringLiteral("5|plc5||1|")}));
    // loggingfreq has been converted to double precision with its values kept. The new columns
    // hold their defaults.
    QCOMPARE(db.rows(QStringLiteral("SELECT tag_id, tagname, loggingfreq, pg_typeof(loggingfreq), enabled, keywords, "
                                    "readright1 FROM tags ORDER BY tag_id")),
             (QStringList{QStringLiteral("3|flow|5|double precision|1||0"),
                          QStringLiteral("7|level|60|double precision|1||0")}));
    QCOMPARE(db.rows(QStringLiteral("SELECT alarm_id, alarm_name, limitval, subscribers, limit_tag2_id FROM alarms")),
             QStringList{QStringLiteral("2|high flow|80.5|{}|0")});
    // Every sequence in public now carries the new table names.
    QCOMPARE(db.one(QStringLiteral("SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class WHERE relkind = "
                                   "'S' AND relnamespace = 'public'::regnamespace")),
             QStringLiteral("access_rights_right_id_seq,alarms_alarm_id_seq,channels_kanal_id_seq,tags_tag_id_seq,"
                            "user_groups_group_id_seq,users_user_id_seq"));
    // None of the old table names remain.
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('kanal_list', 'tag_list', "
                                   "'alarmlar')")),
             QStringLiteral("0"));
    // access_rights and user_groups are filled with 128 rows each; users stays empty.
    QCOMPARE(db.one(QStringLiteral("SELECT (SELECT count(*) FROM access_rights) || '|' || (SELECT count(*) FROM "
                                   "user_groups) || '|' || (SELECT count(*) FROM users)")),
             QStringLiteral("128|128|0"));

    // log rows kept, the missing log tables and columns created
    QCOMPARE(db.rows(QStringLiteral("SELECT taglog_id, tag_id, data_value, logdate, qualifier FROM logs.tag_log "
                                    "ORDER BY taglog_id")),
             (QStringList{QStringLiteral("1|3|1.5|N|N"), QStringLiteral("2|3|2.5|N|N"), QStringLiteral("3|7|9|N|N")}));
    // An aggregate row from the old database is kept. Its new median is NULL, shown as −1 through
    // coalesce.
    QCOMPARE(db.one(QStringLiteral("SELECT tag_id || '|' || data_sum || '|' || coalesce(data_median, -1) FROM "
                                   "logs.tag_log_agrhour")),
             QStringLiteral("3|4|-1"));
    // Each aggregation level gets the median columns, and the event and alarm tables get their new
    // columns. Day tables are left out of the count.
    QCOMPARE(db.one(QStringLiteral("SELECT string_agg(table_name || '.' || column_name, ',' ORDER BY table_name, "
                                   "column_name) FROM information_schema.columns WHERE table_schema = 'logs' AND "
                                   "column_name IN ('data_median', 'median_logtime', 'ip_addr', 'user_name', "
                                   "'ackmessage') AND table_name NOT LIKE 'tag_log_20%'")),
             QStringLiteral("aalm_table.ackmessage,aalm_table.user_name,event_log.ip_addr,event_log.user_name,"
                            "tag_log_agrday.data_median,tag_log_agrday.median_logtime,tag_log_agrhour.data_median,"
                            "tag_log_agrhour.median_logtime,tag_log_agrmin.data_median,tag_log_agrmin.median_logtime,"
                            "tag_log_agrmonth.data_median,tag_log_agrmonth.median_logtime,tag_log_agrweek.data_median,"
                            "tag_log_agrweek.median_logtime,tag_log_agryear.data_median,tag_log_agryear.median_logtime"));
    // The new ip_addr column is empty for the existing event row.
    QCOMPARE(db.one(QStringLiteral("SELECT ip_addr FROM logs.event_log")), QString());
    // The missing table is created, empty.
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.lct_table")), QStringLiteral("0"));

    // views, functions and trigger of the running program; the 32-bit id wraps
    QCOMPARE(db.one(QStringLiteral("SELECT string_agg(viewname, ',' ORDER BY viewname) FROM pg_views WHERE "
                                   "schemaname = 'logs'")),
             QStringLiteral("tag_log_complete,tag_log_complete_ts,tag_log_ts"));
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'taglog_master_trigger'")),
             QStringLiteral("1"));
    // On the upgraded database taglog_id stays integer, and its sequence has cycling turned on.
    QCOMPARE(db.one(QStringLiteral("SELECT data_type || '|' || s.seqcycle FROM information_schema.columns c, "
                                   "pg_sequence s WHERE c.table_schema = 'logs' AND c.table_name = 'tag_log' AND "
                                   "c.column_name = 'taglog_id' AND s.seqrelid = "
                                   "pg_get_serial_sequence('logs.tag_log', 'taglog_id')::regclass")),
             QStringLiteral("integer|true"));
    // One row falls on a day before any table existed for it, the other on a day in 2024; the
    // trigger creates both tables.
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (3, 4, 1588291320000), "
                                  "(3, 5, 1705363200000)")));
    // The new rows continue the numbering after the three old ids.
    QCOMPARE(db.rows(QStringLiteral("SELECT tableoid::regclass, taglog_id FROM logs.tag_log WHERE data_value >= 4 "
                                    "AND tag_id = 3 ORDER BY logtime")),
             (QStringList{QStringLiteral("logs.\"tag_log_2020-05-01\"|4"),
                          QStringLiteral("logs.\"tag_log_2024-01-16\"|5")}));
    QCOMPARE(db.one(QStringLiteral("SELECT logs.tag_difference(3, 1588291200000, 1588291320000)")),
             QStringLiteral("2.5"));
    // an old day table gets the per-tag index; the active-alarm row its raise time
    QCOMPARE(db.one(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'tag_log_2020-05-01_indx2'")),
             QStringLiteral("CREATE INDEX \"tag_log_2020-05-01_indx2\" ON logs.\"tag_log_2020-05-01\" USING btree "
                            "(tag_id, logtime)"));
    // The upgraded alarm table's raise time is bigint.
    QCOMPARE(db.one(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = 'logs' AND "
                                   "table_name = 'aalm_table' AND column_name = 'raisetime'")),
             QStringLiteral("bigint"));
}

// On a current database the check changes no data and no column; the views,
// functions and trigger are put back to the program's own.
void tst_LogSchema::currentDatabaseKeepsData()
{
    OPEN_LOGDB(db);
    QVERIFY(db.run(QStringLiteral("INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (1, 2, 1705363200000); "
                                  "INSERT INTO logs.aalm_table (alarm_id, user_name, ackmessage) VALUES (4, 'op', 'ok'); "
                                  "INSERT INTO users (username, password, active) VALUES ('u', 'p', true); "
                                  "UPDATE tags SET loggingfreq = 2.5")));
    // Column types of both schemas plus every row of the filled tables, each as sorted text,
    // joined with # into one value.
    const QString snapshot = QStringLiteral(
        "SELECT (SELECT string_agg(table_schema || '.' || table_name || '.' || column_name || ':' || data_type, ',' "
        "ORDER BY table_schema, table_name, column_name) FROM information_schema.columns WHERE table_schema IN ('public', 'logs')) || '#' || "
        "(SELECT string_agg(t::text, ',' ORDER BY t::text) FROM logs.tag_log t) || '#' || (SELECT string_agg(a::text, ',' ORDER BY a::text) FROM "
        "logs.aalm_table a) || '#' || (SELECT string_agg(u::text, ',' ORDER BY u::text) FROM users u) || '#' || (SELECT "
        "string_agg(t::text, ',' ORDER BY t::text) FROM tags t) || '#' || (SELECT count(*) FROM access_rights)");
    const QString before = db.one(snapshot);
    // In PostgreSQL, || with NULL gives NULL. A non-empty result therefore means every part had
    // rows.
    QVERIFY(!before.isEmpty());
    // Replaces one function with a wrong body and drops the trigger, to show that the check puts
    // back the program's own versions.
    QVERIFY(db.run(QStringLiteral("CREATE OR REPLACE FUNCTION logs.tag_average(tagid integer, starttime bigint, "
                                  "endtime bigint) RETURNS double precision AS 'SELECT 42::double precision' LANGUAGE sql; "
                                  "DROP TRIGGER taglog_master_trigger ON logs.tag_log")));

    db.pdb->compatibilityCheck();

    // Data and columns are identical after the check.
    QCOMPARE(db.one(snapshot), before);
    // The restored function averages the single value 2, not the 42 from the replaced body.
    QCOMPARE(db.one(QStringLiteral("SELECT logs.tag_average(1, 0, 1805363200000)")), QStringLiteral("2"));
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'taglog_master_trigger'")),
             QStringLiteral("1"));
    // A database created by the current code does not cycle the id sequence, unlike the upgraded
    // one above.
    QCOMPARE(db.one(QStringLiteral("SELECT seqcycle FROM pg_sequence WHERE seqrelid = "
                                   "pg_get_serial_sequence('logs.tag_log', 'taglog_id')::regclass")),
             QStringLiteral("false"));
}

void tst_LogSchema::sqliteHasNoLogSchema()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cwd = QDir::currentPath();
    // The query dump is written to the current directory, so the test moves into the temporary
    // one.
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        ProjectDatabase pdb(DB_SQLITE, QStringLiteral("lite"));
        LoginData l;
        l.dbName = dir.filePath(QStringLiteral("p.db"));
        pdb.setLoginInfo(l);
        QVERIFY(pdb.connectOnlyDataBase());
        // Records the error messages the failing SQLite calls produce.
        testsupport::LogCapture log;
        QVERIFY(!pdb.createLogTables());
        QVERIFY(!pdb.createViews());
        QVERIFY(!pdb.createFunctions());
        QVERIFY(!pdb.createTrigger());
        // Each message appears once, even though several calls fail.
        QCOMPARE(log.count(QStringLiteral("SQL Functions genereate error")), 1);
        QCOMPARE(log.count(QStringLiteral("SQL trigger genereate error")), 1);
    }
    // Read after the block, once pdb has been destroyed.
    const QByteArray dumped = testsupport::readFile(dir.filePath(QStringLiteral("queryAll.txt")));
    QDir::setCurrent(cwd);
    // The dump holds the function script that was tried, even though SQLite rejected it.
    QVERIFY(dumped.contains("CREATE OR REPLACE FUNCTION logs.gen_agrhour"));
}

QTEST_GUILESS_MAIN(tst_LogSchema)
#include "tst_logschema.moc"
