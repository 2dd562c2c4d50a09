// The log writers on PostgreSQL: tag, alarm and event rows, the last-change
// and active-alarm tables, clean-up and the nightly vacuum.
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <ctime>

#include "definitions.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "testsupport.h"

using testsupport::LogDb;

namespace {

TagLog tagRow(int tag, double value, qint64 t)
{
    TagLog l;
    l.tag_id = tag;
    l.data_value = value;
    l.logtime = t;
    return l;
}

AlarmLog alarmRow(int alarm, double value, AlarmState state, qint64 t)
{
    AlarmLog a;
    a.alarm_id = alarm;
    a.dataVal = value;
    a.currentState = state;
    a.trigertime = t;
    a.logtime = t;
    return a;
}

const qint64 kT0 = Q_INT64_C(1700000000000);

} // namespace

class tst_LogWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tagLogRows();
    void tagLogPoolAndFailures();
    void bufferedTagLogs();
    void alarmAndEventRows();
    void lastChangeAndActiveAlarmTables();
    void clearLogs_data();
    void clearLogs();
    void vacuumOncePerNight();
    void connectionComesBack();
    void slowDatabaseKeepsTheBound();
};

void tst_LogWriters::initTestCase()
{
    // A zone west of UTC: the stored instant must not depend on it.
    qputenv("TZ", "America/New_York");
    tzset();
}

void tst_LogWriters::tagLogRows()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    // the pool keeps the server's default zone, not the process's
    pdb.createDBPool();
    QCOMPARE(pdb.pool().size(), 3);
    QVERIFY(pdb.logTagData(tagRow(1, NAN, kT0)));
    QVERIFY(pdb.logTagData(tagRow(2, 12345678.9, kT0 + 1)));
    QVERIFY(pdb.logTagData(tagRow(3, 0.1 + 0.2, kT0 + 2)));
    QCOMPARE(db.rows(QStringLiteral("SELECT tag_id, data_value IS NULL, "
                                    "extract(epoch from logdate)*1000 = logtime FROM logs.tag_log ORDER BY tag_id")),
             (QStringList{"1|true|true", "2|false|true", "3|false|true"}));
    QCOMPARE(db.one(QStringLiteral("SELECT data_value = 12345678.9 FROM logs.tag_log WHERE tag_id = 2")),
             QStringLiteral("true"));
    QCOMPARE(db.one(QStringLiteral("SELECT data_value = 0.1::float8 + 0.2::float8 FROM logs.tag_log WHERE tag_id = 3")),
             QStringLiteral("true"));
    // the partition trigger put them into their day table
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM ONLY logs.tag_log")), QStringLiteral("0"));
}

void tst_LogWriters::tagLogPoolAndFailures()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    // no pool: the main connection takes the row
    QVERIFY(pdb.logTagData(tagRow(5, 1, kT0)));
    QCOMPARE(pdb.lastTagLogConnection(), -1);
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log")), QStringLiteral("1"));

    // a pool of three takes rows in turn
    pdb.createDBPool();
    QList<int> used;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(pdb.logTagData(tagRow(6, i, kT0 + i)));
        used << pdb.lastTagLogConnection();
    }
    const int first = used.first();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(used.at(i), (first + i) % 3);
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log WHERE tag_id = 6")), QStringLiteral("5"));

    // a failed insert says so
    QVERIFY(db.run(QStringLiteral("ALTER TABLE logs.tag_log RENAME TO tag_log_gone")));
    testsupport::LogCapture capture;
    QVERIFY(!pdb.logTagData(tagRow(7, 1, kT0)));
    QVERIFY(!pdb.logTagDataList({tagRow(7, 1, kT0), tagRow(8, 2, kT0)}));
}

void tst_LogWriters::bufferedTagLogs()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    pdb.createDBPool();
    // a burst larger than one statement, over three days: the same rows
    // arrive, each in its day's table
    for (int i = 0; i < 2500; ++i)
        pdb.bufferTagLog(tagRow(i % 50, i == 7 ? NAN : i * 0.5, kT0 + qint64(i) * 60000));
    QVERIFY(pdb.bufferedTagLogs() < 1000);
    QTRY_COMPARE_WITH_TIMEOUT(pdb.bufferedTagLogs(), 0, testsupport::HangMs);
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) || '|' || sum(data_value) || '|' || count(data_value) "
                                   "FROM logs.tag_log")),
             QStringLiteral("2500|%1|2499").arg(QString::number((2499.0 * 2500 / 2 - 7) * 0.5, 'g', 17)));
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM ONLY logs.tag_log")), QStringLiteral("0"));
    QCOMPARE(db.one(QStringLiteral("SELECT count(DISTINCT tableoid) FROM logs.tag_log")), QStringLiteral("3"));
    // a day table that went away: the rows take the trigger's road again
    const QString lastDay = db.one(QStringLiteral("SELECT tableoid::regclass FROM logs.tag_log ORDER BY logtime DESC "
                                                  "LIMIT 1"));
    QVERIFY(db.run(QStringLiteral("DROP TABLE %1").arg(lastDay)));
    QVERIFY(pdb.logTagDataList({tagRow(1, 1, kT0 + qint64(2499) * 60000)}));
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM %1").arg(lastDay)), QStringLiteral("1"));
}

void tst_LogWriters::alarmAndEventRows()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    AlarmLog ack = alarmRow(3, NAN, ALRM_STATE_ACKNOWLEDGED, -1);
    ack.acktime = kT0;
    ack.logtime = kT0;
    QVERIFY(pdb.logAlarmData(ack));
    QVERIFY(pdb.logAlarmData(alarmRow(3, 42.5, ALRM_STATE_ACTIVE, kT0 + 5)));
    QCOMPARE(db.rows(QStringLiteral("SELECT alarm_id, dataval, acttype, trigertime, acktime, recovtime, logtime "
                                    "FROM logs.alarm_log ORDER BY logtime")),
             (QStringList{QStringLiteral("3|N|2|-1|%1|-1|%1").arg(kT0),
                          QStringLiteral("3|42.5|1|%1|-1|-1|%1").arg(kT0 + 5)}));

    EventLog e;
    e.tag_id = 4;
    e.user_name = QStringLiteral("o'hara");
    e.ip_adr = QStringLiteral("10.0.0.1");
    e.logtime = kT0;
    e.event_desc = QStringLiteral("set to 'on'; DROP TABLE x");
    e.state_desc = QStringLiteral("1");
    QVERIFY(pdb.logEventData(e));
    QCOMPARE(db.one(QStringLiteral("SELECT user_name || '|' || event_desc FROM logs.event_log")),
             QStringLiteral("o'hara|set to 'on'; DROP TABLE x"));
}

void tst_LogWriters::lastChangeAndActiveAlarmTables()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    // last change: one row per tag, the latest wins; the first-time insert
    // leaves an existing row alone
    QVERIFY(pdb.upsertLctData(tagRow(9, 1.5, kT0)));
    QVERIFY(pdb.upsertLctData(tagRow(9, 2.5, kT0 + 10)));
    pdb.initInsertLctData(tagRow(9, 99, kT0 + 20));
    pdb.initInsertLctData(tagRow(10, NAN, kT0 + 30));
    QCOMPARE(db.rows(QStringLiteral("SELECT tag_id, dataval, logtime FROM logs.lct_table ORDER BY tag_id")),
             (QStringList{QStringLiteral("9|2.5|%1").arg(kT0 + 10), QStringLiteral("10|N|%1").arg(kT0 + 30)}));

    // active alarms: inserted, updated in place, removed
    AlarmLog a = alarmRow(7, 80, ALRM_STATE_ACTIVE, kT0);
    a.raisedTime = kT0;
    QVERIFY(pdb.upsertAlogData(a));
    a.currentState = ALRM_STATE_ACKNOWLEDGED;
    a.trigertime = -1;
    a.acktime = kT0 + 100;
    a.logtime = a.acktime;
    a.acknowledger = QStringLiteral("o'neil");
    a.ackmessage = QStringLiteral("operator's note; DROP");
    a.mailSent = true;
    a.dataVal = NAN;
    QVERIFY(pdb.upsertAlogData(a));
    QVERIFY(pdb.upsertAlogData(alarmRow(8, 1, ALRM_STATE_ACTIVE, kT0 + 1)));
    QVERIFY(pdb.removeAlogData(alarmRow(8, 1, ALRM_STATE_IDLE, kT0 + 2)));
    pdb.initInsertAAlogData(alarmRow(7, 5, ALRM_STATE_ACTIVE, kT0 + 3)); // has a row: untouched
    QCOMPARE(db.one(QStringLiteral("SELECT count(*) FROM logs.aalm_table")), QStringLiteral("1"));

    // what the next start reads back
    ProjectDatabase again(DB_PGSQL, QStringLiteral("again"));
    again.setLoginInfo(db.login());
    QVERIFY(again.connectOnlyDataBase());
    const QList<AlarmLog> restored = again.activeAlarms();
    QCOMPARE(restored.size(), 1);
    const AlarmLog &r = restored.first();
    QCOMPARE(r.alarm_id, 7);
    QVERIFY(r.alarmlog_id > 0);
    QVERIFY(std::isnan(r.dataVal));
    QCOMPARE(r.currentState, ALRM_STATE_ACKNOWLEDGED);
    QCOMPARE(r.trigertime, qint64(-1));
    QCOMPARE(r.acktime, kT0 + 100);
    QCOMPARE(r.logtime, kT0 + 100);
    QVERIFY(r.mailSent);
    QCOMPARE(r.raisedTime, kT0); // kept through the acknowledgement
    QCOMPARE(r.acknowledger, QStringLiteral("o'neil"));
    QCOMPARE(r.ackmessage, QStringLiteral("operator's note; DROP"));

    // a closed connection runs nothing
    again.disconnectDataBase();
    QVERIFY(again.activeAlarms().isEmpty());
    QVERIFY(!again.upsertLctData(tagRow(1, 1, kT0)));
    QVERIFY(!again.upsertAlogData(a));
}

void tst_LogWriters::clearLogs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("kept"); // tag|alarm|event row counts
    QTest::newRow("tag") << int(LOG_TAG) << QStringList{"2", "4", "4"};
    QTest::newRow("alarm") << int(LOG_ALARM) << QStringList{"4", "2", "4"};
    QTest::newRow("event") << int(LOG_EVENT) << QStringList{"4", "4", "2"};
    QTest::newRow("unknown type") << 7 << QStringList{"4", "4", "4"};
}

void tst_LogWriters::clearLogs()
{
    QFETCH(int, type);
    QFETCH(QStringList, kept);
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    const qint64 now = kT0 + Q_INT64_C(100) * 86400000;
    pdb.setNowForTesting(now);
    const qint64 cutoff = now - Q_INT64_C(2592000000); // 30 days
    // a row days before the cut-off (a whole day of its own), one just
    // before it, one exactly at it, one after
    const qint64 oldDay = cutoff - Q_INT64_C(3) * 86400000;
    for (qint64 t : {oldDay, cutoff - 1, cutoff, cutoff + 1}) {
        QVERIFY(pdb.logTagData(tagRow(1, 1, t)));
        AlarmLog a = alarmRow(1, 1, ALRM_STATE_ACTIVE, t);
        QVERIFY(pdb.logAlarmData(a));
        EventLog e;
        e.logtime = t;
        QVERIFY(pdb.logEventData(e));
    }
    pdb.clearLogs(LogType(type), 30);
    QCOMPARE((QStringList{db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log")),
                          db.one(QStringLiteral("SELECT count(*) FROM logs.alarm_log")),
                          db.one(QStringLiteral("SELECT count(*) FROM logs.event_log"))}),
             kept);
    QCOMPARE(db.one(QStringLiteral("SELECT min(logtime) FROM logs.tag_log WHERE logtime > %1").arg(oldDay)),
             QString::number(type == LOG_TAG ? cutoff : cutoff - 1));
    // the old day's table is dropped whole; the cut-off's day stays
    auto dayTable = [&](qint64 t) {
        return db.one(QStringLiteral("SELECT to_regclass('logs.\"tag_log_%1\"') IS NOT NULL")
                          .arg(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd"))));
    };
    QCOMPARE(dayTable(oldDay), QString::fromLatin1(type == LOG_TAG ? "false" : "true"));
    QCOMPARE(dayTable(cutoff), QStringLiteral("true"));
    // and rows still go into a day the clean-up dropped
    QVERIFY(pdb.logTagDataList({tagRow(2, 2, oldDay)}));
}

void tst_LogWriters::vacuumOncePerNight()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    // the window's requests: every second of the hour after local midnight
    const qint64 midnight = QDateTime(QDate(2026, 3, 10), QTime(0, 0)).toMSecsSinceEpoch();
    int runs = 0;
    for (qint64 s = 0; s < 3600; ++s) {
        pdb.setNowForTesting(midnight + s * 1000);
        runs += pdb.vacuumDatabase() ? 1 : 0;
    }
    QCOMPARE(runs, 1);
    // the next night vacuums again
    pdb.setNowForTesting(midnight + Q_INT64_C(86400000) + 500);
    QVERIFY(pdb.vacuumDatabase());
}

// The database goes away under open connections (they are ended and new ones
// refused, as during a restart) and comes back: rows written meanwhile wait
// within the bound, the oldest past it are dropped and counted, a login is
// refused at once, and everything waiting is written when the connection is
// reopened by the object itself.
void tst_LogWriters::connectionComesBack()
{
    OPEN_LOGDB(db);
    ProjectDatabase &pdb = *db.pdb;
    ProjectDatabase::setReconnectBackoff(20, 80);
    pdb.createDBPool();
    pdb.setMaxBufferedRows(5);
    const char *digest = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3";
    QVERIFY(db.exec(QStringLiteral("INSERT INTO users (username, password, active) VALUES ('ada', '%1', true)")
                        .arg(QLatin1String(digest))));
    UserData_t ada;
    ada.username = QStringLiteral("ada");
    ada.password = QLatin1String(digest);
    QSignalSpy lost(&pdb, &ProjectDatabase::databaseLost);
    QSignalSpy back(&pdb, &ProjectDatabase::databaseBack);
    QSignalSpy dropped(&pdb, &ProjectDatabase::waitingRowsDropped);
    QSignalSpy logins(&pdb, &ProjectDatabase::authUserResponse);
    QSignalSpy unchecked(&pdb, &ProjectDatabase::authUserUnchecked);
    QVERIFY(pdb.logTagData(tagRow(1, 1, kT0)));

    const QString name = db.name();
    auto allow = [&](bool on) {
        return testsupport::pgAdminExec(
            QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(name, on ? "true" : "false"));
    };
    QVERIFY(allow(false));
    QVERIFY(testsupport::pgAdminExec(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'").arg(name)));

    QVERIFY(!pdb.logTagDataList({tagRow(1, 2, kT0 + 2), tagRow(1, 3, kT0 + 3)}));
    QCOMPARE(lost.count(), 1);
    QVERIFY(pdb.connectionLost());
    EventLog e;
    e.logtime = kT0 + 4;
    e.event_desc = QStringLiteral("during");
    QVERIFY(!pdb.logEventData(e));
    QVERIFY(!pdb.upsertAlogData(alarmRow(7, 80, ALRM_STATE_ACTIVE, kT0 + 5)));
    QCOMPARE(pdb.waitingRows(), 4);
    QCOMPARE(dropped.count(), 0);
    for (int i = 6; i <= 8; ++i)
        pdb.bufferTagLog(tagRow(1, i, kT0 + i));
    // past the bound of 5: the two oldest tag rows go, counted, said once
    QCOMPARE(pdb.waitingRows(), 5);
    QCOMPARE(pdb.droppedRows(), qint64(2));
    QCOMPARE(dropped.count(), 1);
    // a login is told at once that it was not checked, and is not refused
    QVERIFY(!pdb.authenticateUser(ada, 11));
    QCOMPARE(unchecked.count(), 1);
    QCOMPARE(logins.count(), 0);
    QTest::qWait(200); // several attempts fail meanwhile
    QCOMPARE(back.count(), 0);
    QCOMPARE(lost.count(), 1);

    QVERIFY(allow(true));
    QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, testsupport::HangMs);
    QCOMPARE(back.at(0).at(0).toLongLong(), qint64(2));
    QCOMPARE(pdb.waitingRows(), 0);
    QVERIFY(!pdb.connectionLost());
    QVERIFY(pdb.logTagData(tagRow(1, 9, kT0 + 9)));
    QCOMPARE(db.one(QStringLiteral("SELECT string_agg(data_value::text, ',' ORDER BY logtime) FROM logs.tag_log")),
             QStringLiteral("1,6,7,8,9"));
    QCOMPARE(db.one(QStringLiteral("SELECT event_desc FROM logs.event_log")), QStringLiteral("during"));
    QCOMPARE(db.one(QStringLiteral("SELECT alarm_id FROM logs.aalm_table")), QStringLiteral("7"));
    QVERIFY(pdb.authenticateUser(ada, 12));
    QCOMPARE(logins.count(), 1);
    QCOMPARE(logins.at(0).at(0).toBool(), true);
    QCOMPARE(unchecked.count(), 1);
    ProjectDatabase::setReconnectBackoff(1000, 30000);
}

// The database turns slow (another session's lock keeps the logger's insert
// waiting) while the refresh pass goes on sending rows from its own thread:
// they wait in the logger's bounded buffer, not in its event queue; past the
// bound the oldest are dropped, counted and said, and the rows within the
// bound arrive once the lock goes.
void tst_LogWriters::slowDatabaseKeepsTheBound()
{
    OPEN_LOGDB(db);
    QThread thread;
    thread.start();
    auto *logger = new ProjectDatabase(DB_PGSQL, QStringLiteral("slow"));
    logger->setLoginInfo(db.login());
    logger->setMaxBufferedRows(100);
    logger->moveToThread(&thread);
    auto stopLogger = qScopeGuard([&] {
        QMetaObject::invokeMethod(
            logger, [logger] { delete logger; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    });
    bool connected = false;
    QMetaObject::invokeMethod(
        logger, [&] { connected = logger->connectOnlyDataBase(); }, Qt::BlockingQueuedConnection);
    QVERIFY(connected);
    QSignalSpy dropSaid(logger, &ProjectDatabase::waitingRowsDropped);
    QObject here;
    QList<qint64> caughtUp;
    connect(logger, &ProjectDatabase::waitingRowsCaughtUp, &here, [&](qint64 dropped) { caughtUp << dropped; });

    QVERIFY(db.exec(QStringLiteral("BEGIN")));
    QVERIFY(db.exec(QStringLiteral("LOCK TABLE logs.tag_log IN ACCESS EXCLUSIVE MODE")));
    auto unlock = qScopeGuard([&] { db.exec(QStringLiteral("COMMIT")); });
    logger->bufferTagLog(tagRow(1, 0, kT0));
    QTRY_COMPARE_WITH_TIMEOUT(testsupport::psql(QStringLiteral("postgres"),
                                  QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                                 "datname = '%1' AND wait_event_type = 'Lock'")
                                      .arg(db.name())),
        QStringLiteral("1"), testsupport::HangMs);
    // 500 more rows while the first waits in its statement
    for (int pass = 0; pass < 50; ++pass) {
        QVector<TagLog> rows;
        for (int i = 1; i <= 10; ++i)
            rows << tagRow(1, pass * 10 + i, kT0 + pass * 10 + i);
        logger->bufferTagLogs(rows);
    }
    QCOMPARE(logger->waitingRows(), 100);
    QCOMPARE(logger->droppedRows(), qint64(401));
    QCOMPARE(dropSaid.count(), 1);
    QVERIFY(caughtUp.isEmpty());

    unlock.dismiss();
    QVERIFY(db.exec(QStringLiteral("COMMIT")));
    QTRY_COMPARE_WITH_TIMEOUT(caughtUp, QList<qint64> { 401 }, testsupport::HangMs);
    QCOMPARE(logger->waitingRows(), 0);
    QCOMPARE(logger->droppedRows(), qint64(0));
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) || '|' || min(data_value) || '|' || "
                                     "min(data_value) FILTER (WHERE data_value > 0) || '|' || max(data_value) "
                                     "FROM logs.tag_log")),
             QStringLiteral("100|0|402|500"));
}

QTEST_GUILESS_MAIN(tst_LogWriters)
#include "tst_logwriters.moc"
