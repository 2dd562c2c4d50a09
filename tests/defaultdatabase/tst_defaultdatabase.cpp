// The maintenance connection to the PostgreSQL server's "postgres" database.
#include <QSqlDatabase>
#include <QtTest>

#include "defaultdatabase.h"
#include "testsupport.h"

class tst_DefaultDatabase : public QObject
{
    Q_OBJECT

private:
    // Builds login data for the test PostgreSQL server with the given password, so one helper
    // yields both a working and a refused login.
    static LoginData login(const QString &password)
    {
        const testsupport::PgServer s = testsupport::pgServer();
        LoginData l;
        l.serverAdr = s.host;
        l.serverPort = s.port;
        l.dbUserName = s.user;
        l.dbPassword = password;
        l.dbName = QStringLiteral("projectdb"); // ignored: always "postgres"
        return l;
    }

private slots:
    void maintenance();
    void refusedLogin();
};

void tst_DefaultDatabase::maintenance()
{
    REQUIRE_PG();
    DefaultDatabase *d = DefaultDatabase::instance();
    QCOMPARE(DefaultDatabase::instance(), d);
    QVERIFY(d->setLoginInfo(login(testsupport::pgServer().password)));
    // setLoginInfo already names the default connection's database "postgres", before any connect.
    QCOMPARE(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName(),
             QStringLiteral("postgres"));
    // Before connectDataBase both calls fail, even for a database that exists.
    QVERIFY(!d->createDatabase(QStringLiteral("never_sent")));
    QVERIFY(!d->checkIfDatabaseExists(QStringLiteral("postgres")));

    QVERIFY2(d->connectDataBase(), qPrintable(d->lastError()));
    // Connecting a second time also succeeds.
    QVERIFY(d->connectDataBase());
    QVERIFY(d->checkIfDatabaseExists(QStringLiteral("postgres")));
    QVERIFY(!d->checkIfDatabaseExists(QStringLiteral("never_sent")));
    // The quoted string is looked up as a plain name and matches nothing.
    QVERIFY(!d->checkIfDatabaseExists(QStringLiteral("x' OR '1'='1")));

    // The database is dropped before and after, so a failed earlier run leaves nothing behind; the
    // second create fails because the database exists.
    testsupport::dropPgDatabase(QStringLiteral("zentriplexuser_db"));
    QVERIFY(d->createUserDatabase());
    QVERIFY(d->checkIfDatabaseExists(QStringLiteral("zentriplexuser_db")));
    QVERIFY(!d->createUserDatabase());
    testsupport::dropPgDatabase(QStringLiteral("zentriplexuser_db"));

    // names reach the statement only as plain identifiers, folded as PostgreSQL folds them
    for (const char *bad : {"two words", "a;DROP DATABASE postgres", "it's", "1abc", ""}) {
        QVERIFY2(!d->createDatabase(QLatin1String(bad)), bad);
        QVERIFY(d->lastError().contains(QLatin1String("Refused")));
    }
    // After the refusals the connection still answers.
    QVERIFY(d->checkIfDatabaseExists(QStringLiteral("postgres")));
    const QString mixed = QStringLiteral("Maint_%1").arg(QCoreApplication::applicationPid());
    QVERIFY(d->createDatabase(mixed));
    // The mixed-case name is created folded to lower case.
    QVERIFY(d->checkIfDatabaseExists(mixed.toLower()));
    testsupport::dropPgDatabase(mixed.toLower());

    QVERIFY(d->queryCustomCommand(QStringLiteral("SELECT 1")));
    QVERIFY(!d->queryCustomCommand(QStringLiteral("SELEC 1")));
    d->disconnectDataBase();
    // After disconnecting, even a valid statement fails.
    QVERIFY(!d->queryCustomCommand(QStringLiteral("SELECT 1")));
}

void tst_DefaultDatabase::refusedLogin()
{
    REQUIRE_PG();
    DefaultDatabase *d = DefaultDatabase::instance();
    // The singleton keeps its connection from maintenance, so it is closed first and the wrong
    // password is really tried.
    d->disconnectDataBase();
    QVERIFY(d->setLoginInfo(login(QStringLiteral("wrong-password"))));
    QVERIFY(!d->connectDataBase());
    QVERIFY2(d->lastError().contains(QLatin1String("password authentication failed")), qPrintable(d->lastError()));
}

QTEST_GUILESS_MAIN(tst_DefaultDatabase)
#include "tst_defaultdatabase.moc"
