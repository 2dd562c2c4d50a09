// The SQL poll driver: its login switches, its period, query results into
// tags on an SQLite file (in this process), and the real sqlfeed program on
// the PostgreSQL test cluster, with the server's segments created here in a
// private TMPDIR.
#include "channelini.h"
#include "mainparent.h"
#include "modbuspoller.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"
#include "testsupport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using testsupport::fromHex;
using testsupport::toHex;

namespace {

// Path of the built sqlfeed program. Only postgresProgram and databaseDownKeepsRunning start it as
// a separate process; every other test builds the driver inside this process.
const QString Driver = QStringLiteral(SCADA_BIN_DIR "/sqlfeed");

struct SqlTag
{
    int id;
    int type;
    QString sql;
};

// Builds a one-channel ini whose tags carry their SQL as macros. The response timeout is what the
// driver turns into its poll period, with a floor of 60000 ms (see period). The result of
// writeChannelIni is returned so that callers can QVERIFY the write.
bool writeIni(const QString &path, int responseTimeout, const QList<SqlTag> &tags)
{
    testsupport::ChannelIni channel;
    channel.name = QStringLiteral("Queries");
    channel.responseTimeout = responseTimeout;
    channel.protocolType = 13;
    for (const SqlTag &t : tags) {
        testsupport::ChannelIniTag tag;
        tag.id = t.id;
        tag.variableType = t.type;
        tag.macro = t.sql;
        channel.tags << tag;
    }
    return testsupport::writeChannelIni(path, channel);
}

} // namespace

class TestSqlFeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void switches_data();
    void switches();
    void period_data();
    void period();
    void sqliteValues();
    void writeToAnSqlTagIsDropped();
    void onlyOneReadingStatement_data();
    void onlyOneReadingStatement();
    void postgresProgram();
    void lostConnectionMarksStaleAndComesBack();
    void startedWhileDatabaseDownConnectsLater();
    void databaseDownKeepsRunning();

private:
    // Arguments for an in-process driver on the SQLite file p.db in the temporary folder. The
    // first entry stands for the program name and the ini comes second, as parseLogin expects.
    // Every in-process SQLite test opens this same file, which is why onlyOneReadingStatement
    // seeds its victim table there.
    QStringList liteArgs(const QString &ini) const { return {"sqlfeed", ini, "-databaselite", m_dir.filePath("p.db")}; }

    // Holds the ini files and p.db for the whole run, and is removed together with the test
    // object.
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::ServerSegmentsStandIn> m_server;
};

// Stops the run at once if the temporary folder or the segments cannot be made, because every test
// writes to both.
void TestSqlFeed::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorString()));
}

// In the rows below, a login without -databaselite falls back to PostgreSQL on port 5432 with
// empty strings. The token after -password is taken as its value even when it is spelled like a
// switch, so the next "-server h" still sets the server. A trailing -user keeps the user empty,
// and a port of "x" keeps 5432.
void TestSqlFeed::switches_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("SQLite file") << QStringList{"-databaselite", "/tmp/p.db"} << int(DB_SQLITE) << "/tmp/p.db"
                                 << "" << 5432 << "" << "";
    QTest::newRow("PostgreSQL")
        << QStringList{"-user", "a", "-password", "b", "-server", "h", "-port", "5433", "-database", "p"}
        << int(DB_PGSQL) << "p" << "h" << 5433 << "a" << "b";
    QTest::newRow("no type switch") << QStringList{"-server", "h"} << int(DB_PGSQL) << "" << "h" << 5432 << ""
                                    << "";
    QTest::newRow("a value spelled like a switch")
        << QStringList{"-password", "-server", "-server", "h"} << int(DB_PGSQL) << "" << "h" << 5432 << ""
        << "-server";
    QTest::newRow("trailing switch") << QStringList{"-database", "p", "-user"} << int(DB_PGSQL) << "p" << ""
                                     << 5432 << "" << "";
    QTest::newRow("port that is no port") << QStringList{"-port", "x", "-database", "p"} << int(DB_PGSQL) << "p"
                                          << "" << 5432 << "" << "";
}

// Besides the parsed fields, two things are checked. The password must never reach the log. The
// "without a value ignored" notice must appear exactly once when the last switch is -user, which
// happens only in the trailing-switch row, and not at all otherwise.
void TestSqlFeed::switches()
{
    QFETCH(QStringList, switches);
    QFETCH(int, type);
    QFETCH(QString, database);
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    testsupport::LogCapture log;
    const LoginData login = sqlfeed::mainparent::parseLogin(QStringList{"sqlfeed", "c.ini"} + switches);
    QCOMPARE(login.dbType, type);
    QCOMPARE(login.dbName, database);
    QCOMPARE(login.serverAdr, server);
    QCOMPARE(login.serverPort, port);
    QCOMPARE(login.dbUserName, user);
    QCOMPARE(login.dbPassword, password);
    // The log is searched only for a non-empty password, because an empty search string would be
    // found in every line.
    if (!password.isEmpty())
        QCOMPARE(log.countContaining(password), 0);
    QCOMPARE(log.countContaining(QStringLiteral("without a value ignored")), switches.last() == "-user" ? 1 : 0);
}

// A response timeout below 60000 ms is raised to 60000 (see the 1000 and 59999 rows), while 120000
// is kept as it is.
void TestSqlFeed::period_data()
{
    QTest::addColumn<int>("responseTimeout");
    QTest::addColumn<int>("periodMs");
    QTest::newRow("1000") << 1000 << 60000;
    QTest::newRow("59999") << 59999 << 60000;
    QTest::newRow("120000") << 120000 << 120000;
}

// The constructor must already have started the poll timer, with the same interval that period()
// reports.
void TestSqlFeed::period()
{
    QFETCH(int, responseTimeout);
    QFETCH(int, periodMs);
    const QString ini = m_dir.filePath("period.ini");
    QVERIFY(writeIni(ini, responseTimeout, {}));
    sqlfeed::mainparent driver(liteArgs(ini));
    QCOMPARE(driver.poller()->period(), periodMs);
    QVERIFY(driver.poller()->timer()->isActive());
    QCOMPARE(driver.poller()->timer()->interval(), periodMs);
}

// One cycle with six statements, each showing how a result shape reaches its tag. An integer and a
// float are written, while NULL, an empty result and a failing query each leave RxCount at 0. A
// text result gives 0 on a float tag.
void TestSqlFeed::sqliteValues()
{
    m_server->initTag(10, E_VARIABLETYPE_S32);
    m_server->initTag(11, E_VARIABLETYPE_S32);
    m_server->initTag(12, E_VARIABLETYPE_S32);
    m_server->initTag(13, E_VARIABLETYPE_FLT);
    m_server->initTag(14, E_VARIABLETYPE_S32);
    m_server->initTag(15, E_VARIABLETYPE_FLT);
    // Preloads tag 13 with the big-endian float 1.0. Reading all zeros afterwards then proves that
    // the text result overwrote the value rather than leaving it alone.
    std::memcpy(m_server->slot(13).buffer, "\x3F\x80\x00\x00", 4);
    const QString ini = m_dir.filePath("values.ini");
    QVERIFY(writeIni(ini, 1000,
                     {{10, 2, "SELECT 42"}, {11, 2, "SELECT NULL"}, {12, 2, "SELECT 1 WHERE 0"},
                      {13, 6, "SELECT 'abc'"}, {14, 2, "SELECT x FROM nowhere"}, {15, 6, "SELECT 2.5"}}));
    testsupport::LogCapture log;
    sqlfeed::mainparent driver(liteArgs(ini)); // the first cycle runs at once
    // SELECT 42 arrives as 0x0000002A, big-endian in the tag's first four bytes, after exactly one
    // cycle.
    QCOMPARE(toHex(m_server->value(10, 4)), QStringLiteral("00 00 00 2A"));
    QCOMPARE(m_server->slot(10).RxCount, 1u);
    QVERIFY(m_server->slot(10).Type & (1u << 30));
    QCOMPARE(m_server->slot(11).RxCount, 0u); // NULL
    QCOMPARE(m_server->slot(12).RxCount, 0u); // no row
    QCOMPARE(toHex(m_server->value(13, 4)), QStringLiteral("00 00 00 00")); // not a number: 0
    QCOMPARE(m_server->slot(14).RxCount, 0u); // failing query
    // The failing statement is logged as a whole line exactly once, and SQLite's own error text is
    // logged as well.
    QCOMPARE(log.count(QStringLiteral("SELECT x FROM nowhere")), 1);
    QVERIFY(log.countContaining(QStringLiteral("no such table: nowhere")) >= 1);
    // 2.5 as a big-endian IEEE float is 40 20 00 00: sign 0, biased exponent 128, fraction 0.25.
    QCOMPARE(toHex(m_server->value(15, 4)), QStringLiteral("40 20 00 00"));

    // The timer slot is called directly, because the real period here is 60000 ms. Tag 10 counts a
    // second read, while the failing query still counts none.
    driver.poller()->modbus_poller_timer(); // the next cycle runs all the same
    QCOMPARE(m_server->slot(10).RxCount, 2u);
    QCOMPARE(m_server->slot(14).RxCount, 0u);
}

// A command for tag 20, which this driver polls, is taken off the queue (its header becomes 0) but
// not applied. The value stays 7 and RxCount stays 1. The command for tag 21, which is not in this
// ini, keeps its PendingMarker.
void TestSqlFeed::writeToAnSqlTagIsDropped()
{
    m_server->initTag(20, E_VARIABLETYPE_S32);
    const QString ini = m_dir.filePath("write.ini");
    QVERIFY(writeIni(ini, 1000, {{20, 2, "SELECT 7"}}));
    sqlfeed::mainparent driver(liteArgs(ini));
    QCOMPARE(m_server->slot(20).RxCount, 1u);
    const int own = m_server->addCommand(20, E_VARIABLETYPE_S32, fromHex("00 00 00 63"));
    const int foreign = m_server->addCommand(21, E_VARIABLETYPE_S32, fromHex("00 00 00 01"));
    // Commands are picked up from the driver's event loop rather than at once, so the test waits
    // up to HangMs.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(own).itemHeader, quint64(0), testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(20, 4)), QStringLiteral("00 00 00 07"));
    QCOMPARE(m_server->slot(20).RxCount, 1u);
    QCOMPARE(m_server->command(foreign).itemHeader, SharedMemoryLayout::PendingMarker);
    // Replaced so that the commands and tag values left here are not seen by later tests.
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>(); // zeroed for the next test
}

// Among these rows, only a single SELECT runs. A closing semicolon with a trailing comment is
// allowed. Semicolons inside single quotes, double-quoted names or block comments do not split the
// text. The doubled quote in 'x''y' stays inside the string, so the semicolon after it does start
// a second statement.
void TestSqlFeed::onlyOneReadingStatement_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("runs");
    QTest::newRow("one statement") << "SELECT 7" << true;
    QTest::newRow("a closing semicolon and a comment") << "SELECT 7; -- seven" << true;
    QTest::newRow("semicolons inside quotes") << "SELECT 7 WHERE ';' <> \"a;b\" OR 1 /* ; */" << true;
    QTest::newRow("a second statement") << "select 7; drop table victim" << false;
    QTest::newRow("a second statement after a quote") << "select 'x''y'; delete from victim" << false;
    QTest::newRow("a writing statement") << "INSERT INTO victim VALUES (8)" << false;
    QTest::newRow("an unclosed quote") << "select ';" << false;
}

// Seeds the victim table with one row of value 1 over a separate connection, then runs the
// constructor cycle and one timer cycle. Accepted SQL gives RxCount 2 and the value 7. Rejected
// SQL gives RxCount 0 and the stale bit. Either way, victim must still hold one row summing to 1.
void TestSqlFeed::onlyOneReadingStatement()
{
    QFETCH(QString, sql);
    QFETCH(bool, runs);
    const QString file = m_dir.filePath("p.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("victim"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        // The table is shared across data rows, so it is created if missing and emptied before the
        // single row is inserted.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE IF NOT EXISTS victim (v INTEGER)"));
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM victim"));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO victim VALUES (1)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("victim"));
    m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
    m_server->initTag(40, E_VARIABLETYPE_S32);
    const QString ini = m_dir.filePath("one.ini");
    QVERIFY(writeIni(ini, 1000, {{40, 2, sql}}));
    testsupport::LogCapture quiet;
    {
        sqlfeed::mainparent driver(liteArgs(ini));
        driver.poller()->modbus_poller_timer();
        QCOMPARE(m_server->slot(40).RxCount, runs ? 2u : 0u);
        QCOMPARE(bool(m_server->slot(40).Type & pEtiketItem_t::StaleBit), !runs);
        if (runs)
            QCOMPARE(toHex(m_server->value(40, 4)), QStringLiteral("00 00 00 07"));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("victim"));
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QSqlQuery rows(db);
    QVERIFY2(rows.exec(QStringLiteral("SELECT count(*), sum(v) FROM victim")), qPrintable(rows.lastError().text()));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toInt(), 1); // untouched
    QCOMPARE(rows.value(1).toInt(), 1);
    // The query and the database handle are released before removeDatabase, for the same reason as
    // above.
    rows = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("victim"));
}

// Skipped without the PostgreSQL test cluster. The driver first reads 42 from the level table.
// Then the value is set to 43 and the driver's session is terminated. The next cycle marks the tag
// stale and the poller disconnected, with the reconnect timer at 1000 ms. After reconnecting, a
// cycle runs at once and reads 43, which is 2B.
void TestSqlFeed::lostConnectionMarksStaleAndComesBack()
{
    REQUIRE_PG();
    QString error;
    const QString database = testsupport::createPgDatabase(QStringLiteral("sqlfeedlost"), &error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    const testsupport::PgServer pg = testsupport::pgServer();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(pg.host);
        admin.setPort(pg.port);
        admin.setUserName(pg.user);
        admin.setPassword(pg.password);
        admin.setDatabaseName(database);
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("CREATE TABLE level (v INTEGER)")));
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("INSERT INTO level VALUES (42)")));

        m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
        m_server->initTag(41, E_VARIABLETYPE_S32);
        const QString ini = m_dir.filePath("lost.ini");
        QVERIFY(writeIni(ini, 1000, {{41, 2, "SELECT v FROM level"}}));
        // No -password switch is given, so libpq takes the password from PGPASSWORD.
        qputenv("PGPASSWORD", pg.password.toUtf8());
        testsupport::LogCapture quiet;
        sqlfeed::mainparent driver({"sqlfeed", ini, "-user", pg.user, "-server", pg.host, "-port",
                                    QString::number(pg.port), "-database", database});
        QCOMPARE(toHex(m_server->value(41, 4)), QStringLiteral("00 00 00 2A"));
        QVERIFY(!(m_server->slot(41).Type & pEtiketItem_t::StaleBit));

        // the server ends the driver's session (as a database restart does)
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("UPDATE level SET v = 43")));
        // Excluding pg_backend_pid() keeps the admin session alive for the checks and the close
        // that follow.
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
            "AND pid <> pg_backend_pid()")));
        driver.poller()->modbus_poller_timer();
        QVERIFY(m_server->slot(41).Type & pEtiketItem_t::StaleBit);
        QVERIFY(!driver.poller()->connected());
        // reopened by the back-off timer, a second on, and a cycle runs at once
        QVERIFY(driver.poller()->reconnectTimer()->isActive());
        QCOMPARE(driver.poller()->reconnectTimer()->interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.poller()->connected(), testsupport::HangMs);
        QCOMPARE(toHex(m_server->value(41, 4)), QStringLiteral("00 00 00 2B"));
        QVERIFY(!(m_server->slot(41).Type & pEtiketItem_t::StaleBit));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    testsupport::dropPgDatabase(database);
}

// The admin session is opened on the postgres database, because PostgreSQL cannot rename a
// database that the session itself is connected to. With the database renamed away, the driver
// starts disconnected and stale, with no reads. After one failed try, the reconnect wait doubles
// from 1000 to 2000 ms. Once the name is restored, the driver connects and reads 5.
void TestSqlFeed::startedWhileDatabaseDownConnectsLater()
{
    REQUIRE_PG();
    QString error;
    const QString database = testsupport::createPgDatabase(QStringLiteral("sqlfeedlate"), &error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    const testsupport::PgServer pg = testsupport::pgServer();
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(pg.host);
        admin.setPort(pg.port);
        admin.setUserName(pg.user);
        admin.setPassword(pg.password);
        admin.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        // the database is not there when the driver starts
        const QString away = database + QStringLiteral("_away");
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(database, away)));

        m_server = std::make_unique<testsupport::ServerSegmentsStandIn>();
        m_server->initTag(42, E_VARIABLETYPE_S32);
        const QString ini = m_dir.filePath("late.ini");
        QVERIFY(writeIni(ini, 1000, {{42, 2, "SELECT 5"}}));
        qputenv("PGPASSWORD", pg.password.toUtf8());
        testsupport::LogCapture quiet;
        sqlfeed::mainparent driver({"sqlfeed", ini, "-user", pg.user, "-server", pg.host, "-port",
                                    QString::number(pg.port), "-database", database});
        QVERIFY(!driver.poller()->connected());
        QVERIFY(m_server->slot(42).Type & pEtiketItem_t::StaleBit);
        QCOMPARE(m_server->slot(42).RxCount, 0u);
        // the first try a second on; a failed one doubles the wait
        QVERIFY(driver.poller()->reconnectTimer()->isActive());
        QCOMPARE(driver.poller()->reconnectTimer()->interval(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(driver.poller()->reconnectTimer()->interval(), 2000, testsupport::HangMs);

        // The name is restored before the scope ends, so dropPgDatabase finds the database under
        // the name it created.
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(away, database)));
        QTRY_VERIFY_WITH_TIMEOUT(driver.poller()->connected(), testsupport::HangMs);
        QCOMPARE(toHex(m_server->value(42, 4)), QStringLiteral("00 00 00 05"));
        QVERIFY(!(m_server->slot(42).Type & pEtiketItem_t::StaleBit));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    testsupport::dropPgDatabase(database);
}

// Runs the real program. QProcess supplies argv[0], so the list starts with the ini. The period is
// 120000 ms, so the RxCount of 1 seen within HangMs can only come from the immediate first cycle.
// Standard output must stay empty.
void TestSqlFeed::postgresProgram()
{
    REQUIRE_PG();
    QString error;
    const QString database = testsupport::createPgDatabase(QStringLiteral("sqlfeed"), &error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    const testsupport::PgServer pg = testsupport::pgServer();
    m_server->initTag(30, E_VARIABLETYPE_S32);
    const QString ini = m_dir.filePath("pg.ini");
    QVERIFY(writeIni(ini, 120000, {{30, 2, "SELECT 40 + 2"}}));

    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", pg.password); // as the server hands it on: never on the command line
    driver.setProcessEnvironment(env);
    driver.start(Driver, {ini, "-user", pg.user, "-server", pg.host, "-port", QString::number(pg.port), "-database",
                          database});
    QVERIFY(driver.waitForStarted(testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->slot(30).RxCount, 1u, testsupport::HangMs);
    QCOMPARE(toHex(m_server->value(30, 4)), QStringLiteral("00 00 00 2A"));
    QCOMPARE(driver.readAllStandardOutput(), QByteArray()); // no lines of its own
    // The program does not end by itself here, so it is killed and reaped before its database is
    // dropped.
    driver.kill();
    driver.waitForFinished(5000);
    testsupport::dropPgDatabase(database);
}

// Listening on port 0 gets a free port, and the probe closes it at the end of its scope, leaving
// nothing to connect to there. The program must then report "Connection Error" on standard error,
// stay running, and never write tag 31.
void TestSqlFeed::databaseDownKeepsRunning()
{
    quint16 closedPort;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    m_server->initTag(31, E_VARIABLETYPE_S32);
    const QString ini = m_dir.filePath("down.ini");
    QVERIFY(writeIni(ini, 1000, {{31, 2, "SELECT 42"}}));
    QProcess driver;
    driver.start(Driver, {ini, "-user", "nobody", "-server", "127.0.0.1", "-port", QString::number(closedPort),
                          "-database", "plant"});
    QVERIFY(driver.waitForStarted(testsupport::HangMs));
    QByteArray err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Standard error is gathered across polls, because the message may arrive split over
            // several reads.
            err += driver.readAllStandardError();
            return err.contains("Connection Error");
        },
        testsupport::HangMs));
    QCOMPARE(driver.state(), QProcess::Running);
    QCOMPARE(m_server->slot(31).RxCount, 0u);
    driver.kill();
    driver.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestSqlFeed)
#include "tst_sqlfeed.moc"
