/*
 * Exercises ProjectDatabase against SQLite and, when a server is configured, PostgreSQL: script
 * cleaning and loading, table creation and seeding, column and table-name repair, bulk removals,
 * the row loaders, connection thread affinity, pool naming, user authentication and the error
 * presenter. Tests read and write the database "outside" the class under test through the
 * ProjectDb fixture, so each check sees what really reached the tables. Work that happens once per
 * process (the compatibility check, the sequence update, the session time zone) is checked by
 * starting this same executable again with PDB_CHILD set: main then runs childMain, whose stdout
 * lines runChild collects for the parent to compare. Cross-thread tests use blocking queued calls
 * and semaphores so that the object under test is only driven by the thread it lives in, except
 * where a test deliberately calls it from outside.
 */
#include <QApplication>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "definitions.h"
#include "errorpresenter.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "testsupport.h"

namespace {

using testsupport::addDialects;
using testsupport::LogCapture;
using testsupport::ProjectDb;
using testsupport::psql;

// Builds login data for the PostgreSQL test server from testsupport::pgServer for database db.
// When user is empty, both the name and the password come from the server defaults and pwd is
// ignored; otherwise user and pwd are used as given, as nonSuperuserRole does to log in as its own
// role with "plainpw".
LoginData pgLogin(const QString &db, const QString &user = QString(), const QString &pwd = QString())
{
    const testsupport::PgServer s = testsupport::pgServer();
    LoginData l;
    l.serverAdr = s.host;
    l.serverPort = s.port;
    l.dbName = db;
    // Port is copied as reported by the server, so a port of 0 in the fixture would reach the
    // driver unchanged.
    l.dbUserName = user.isEmpty() ? s.user : user;
    l.dbPassword = user.isEmpty() ? s.password : pwd;
    l.dbType = DB_PGSQL;
    return l;
}

// Every loader hands back heap objects that the caller owns; deleting them and clearing the list
// lets the same variable take the next loader's result without keeping dangling pointers.
template <typename T>
void freeAll(QList<T *> &list)
{
    qDeleteAll(list);
    list.clear();
}

} // namespace

// QTest runs the private slots in declaration order, and each X_data slot supplies the rows that X
// is run once for.
class tst_ProjectDatabase : public QObject
{
    Q_OBJECT

private:
    // A connected object over a fresh database with the project tables.
    std::unique_ptr<ProjectDatabase> openFresh(ProjectDb &db, bool createTables = true)
    {
        // The dialect follows the fixture, so a data row's type decides whether SQLite or
        // PostgreSQL is exercised.
        auto pdb = std::make_unique<ProjectDatabase>(db.isPg() ? DB_PGSQL : DB_SQLITE, QStringLiteral("t"));
        // The fixture's login carries the server, port, database name and credentials of the
        // throwaway database.
        pdb->setLoginInfo(db.login());
        // the once-per-process upgrade is tested in child processes
        if (!pdb->connectOnlyDataBase())
            return nullptr;
        // Passing false keeps only what the test itself created, which columnRepair,
        // seedingFailures and loaderFailures rely on to start from a partial or empty schema.
        if (createTables)
            pdb->createTables();
        // Callers check the pointer with QVERIFY, so a failed connection ends the test instead of
        // crashing on a null object.
        return pdb;
    }

// Shared start of the dialect-driven tests: fetches the row's type, lets REQUIRE_PG decide for
// PostgreSQL rows, and creates a fresh ProjectDb named by the macro argument, failing with the
// fixture's reason. The inner braces keep why local, so a test using the macro may still declare
// its own why.
#define OPEN_DB(db)                                                                                                    \
    QFETCH(int, type);                                                                                                 \
    if (type == DB_PGSQL)                                                                                              \
        REQUIRE_PG();                                                                                                  \
    ProjectDb db{DatabaseType(type)};                                                                                     \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(db.create(&why), qPrintable(why));                                                                    \
    }

private slots:
    void cleaning_data();
    void cleaning();
    void scriptLoading();
    void invalidType();
    // addDialects supplies one row per dialect, each with the int "type" column that OPEN_DB
    // fetches.
    void createTables_data() { addDialects(); }
    void createTables();
    void nonSuperuserRole();
    void columnRepair_data() { addDialects(); }
    void columnRepair();
    void columnRepairKeepsValues();
    void seedingFailures_data();
    void seedingFailures();
    void dropPublicTablesSqlite();
    void bulkRemovals_data() { addDialects(); }
    void bulkRemovals();
    void loaders_data() { addDialects(); }
    void loaders();
    void loaderFailures();
    void oncePerProcess();
    void sequenceFixInNextProcess();
    void sessionTimeZone();
    void upgradeOldRelease_data() { addDialects(); }
    void upgradeOldRelease();
    void connectInWorkerThread();
    void defaultPortOnReconnect();
    void connectMoveQuery();
    void foreignThreadRelease();
    void poolNames();
    void authenticateUser();
    void errorPresenterOffGuiThread();
};

// The expected results pin down cleanScript's rule. On SQLite the text from the first "#####" to
// the second is replaced by ";", e.g. "a#####x#####b#####y#####c" becomes "a;b;c", while an
// unpaired trailing mark stays ("a #####b#####c#####d" gives "a ;c#####d"). On PostgreSQL every
// mark is removed and the text between them kept ("a bcd"). Placeholders are replaced per dialect,
// and any other type leaves the script untouched.
void tst_ProjectDatabase::cleaning_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // Marks stand on their own CRLF-terminated lines, so the pair case also shows which line
    // breaks survive on each side of a cut.
    const QString pair = QStringLiteral("CREATE (a)\r\n#####\r\nWITH x;\r\n#####\r\nINSERT;");
    QTest::newRow("pair sqlite") << pair << int(DB_SQLITE) << QStringLiteral("CREATE (a)\r\n;\r\nINSERT;");
    QTest::newRow("pair pgsql") << pair << int(DB_PGSQL) << QStringLiteral("CREATE (a)\r\n\r\nWITH x;\r\n\r\nINSERT;");
    const QString three = QStringLiteral("a #####b#####c#####d");
    QTest::newRow("three marks sqlite") << three << int(DB_SQLITE) << QStringLiteral("a ;c#####d");
    QTest::newRow("three marks pgsql") << three << int(DB_PGSQL) << QStringLiteral("a bcd");
    QTest::newRow("two pairs sqlite") << QStringLiteral("a#####x#####b#####y#####c") << int(DB_SQLITE)
                                      << QStringLiteral("a;b;c");
    // Each placeholder has a dialect-specific replacement; on SQLite the _COMP form reads
    // tag_log.logtime, on PostgreSQL tag_log_complete.logtime.
    const QString ph = QStringLiteral("id %SERIAL_VAR, %MSECTODATE_COMP, %MSECTODATE");
    QTest::newRow("placeholders sqlite")
        << ph << int(DB_SQLITE)
        << QStringLiteral("id INTEGER, datetime(tag_log.logtime,'unixepoch','localtime'), "
                          "datetime(logtime/1000,'unixepoch','localtime')");
    QTest::newRow("placeholders pgsql")
        << ph << int(DB_PGSQL)
        << QStringLiteral("id serial, to_timestamp(tag_log_complete.logtime), to_timestamp(logtime/1000)");
    // Type 2 is neither dialect, so the combined script with marks and placeholders must come back
    // byte for byte.
    QTest::newRow("other type untouched") << pair + ph << 2 << pair + ph;
}

void tst_ProjectDatabase::cleaning()
{
    QFETCH(QString, script);
    QFETCH(int, type);
    QFETCH(QString, expected);
    // cleanScript is static and edits the string in place, so the comparison reads the same
    // variable.
    ProjectDatabase::cleanScript(script, type);
    QCOMPARE(script, expected);
}

// Every object, even one of an unknown type, loads 7 project queries and 9 log queries. Each
// stored query has no line feed but still holds carriage returns, and every query after the first
// starts with one. On SQLite the first query loses the marked OWNER part and gets INTEGER keys, on
// PostgreSQL it keeps OWNER TO postgres and gets serial keys.
void tst_ProjectDatabase::scriptLoading()
{
    ProjectDatabase lite(DB_SQLITE, QStringLiteral("s"));
    ProjectDatabase pg(DB_PGSQL, QStringLiteral("s"));
    // Type 2 is out of range; this object shows the scripts are loaded but left uncleaned, still
    // holding marks and %SERIAL_VAR.
    ProjectDatabase other(static_cast<DatabaseType>(2), QStringLiteral("s"));

    for (ProjectDatabase *d : {&lite, &pg, &other}) {
        QCOMPARE(d->queries().size(), 7);
        QCOMPARE(d->logQueries().size(), 9);
        for (const QString &s : d->queries()) {
            QVERIFY(!s.contains(QLatin1Char('\n')));
            QVERIFY(s.contains(QLatin1Char('\r')));
        }
        // the carriage return after each separator stays
        for (int i = 1; i < 7; ++i)
            QVERIFY2(d->queries().at(i).startsWith(QLatin1Char('\r')), qPrintable(QString::number(i)));
    }
    QVERIFY(!lite.queries().at(0).contains(QLatin1String("#####")));
    QVERIFY(!lite.queries().at(0).contains(QLatin1String("OWNER")));
    QVERIFY(lite.queries().at(0).contains(QLatin1String("kanal_id INTEGER NOT NULL")));
    QVERIFY(pg.queries().at(0).contains(QLatin1String("kanal_id serial NOT NULL")));
    QVERIFY(pg.queries().at(0).contains(QLatin1String("OWNER TO postgres;")));
    QVERIFY(pg.logQueries().at(4).contains(QLatin1String("to_timestamp(logtime/1000)")));
    QVERIFY(other.queries().at(1).contains(QLatin1String("#####")));
    QVERIFY(other.queries().at(1).contains(QLatin1String("%SERIAL_VAR")));
}

// An object of an unknown type reports itself invalid, and connecting fails with exactly one
// logged line, builds no pool, and leaves the loaders returning empty lists.
void tst_ProjectDatabase::invalidType()
{
    ProjectDatabase d(static_cast<DatabaseType>(2), QStringLiteral("bad"));
    QVERIFY(!d.dbIsValid());
    // From here on the log lines are recorded, so the count covers only what connectDataBase logs.
    LogCapture log;
    QVERIFY(!d.connectDataBase(true));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(d.pool().isEmpty());
    QVERIFY(d.tagList(-1).isEmpty());
}

// A fresh schema has six tables, one special channel (-1, "None") and one special tag (-1) tied to
// it, 128 rights and 128 groups. The rights query counts rows whose name is "Right" plus their id,
// e.g. id 7 named Right7, so 128 means every name matches; the groups query shows rights and
// rights2 sum to 0. Logging frequency prints as 300 on PostgreSQL and 300.0 on SQLite, and the
// NULL test as t or 1.
void tst_ProjectDatabase::createTables()
{
    OPEN_DB(db);
    auto pdb = openFresh(db);
    QVERIFY(pdb);

    QCOMPARE(db.tableList(), QStringLiteral("access_rights,alarms,channels,tags,user_groups,users"));
    QCOMPARE(db.outside(QStringLiteral("SELECT kanal_id, kanal_name, groupid, enabled, station FROM channels")),
             QStringLiteral("-1|None|-1|1|"));
    QCOMPARE(db.outside(QStringLiteral("SELECT tag_id, tagname, kanal_id, loggingfreq, macro, keywords IS NULL, "
                                       "deviceaddress FROM tags")),
             db.isPg() ? QStringLiteral("-1|-1|-1|300|x|t|0.0.0.0") : QStringLiteral("-1|-1|-1|300.0|x|1|0.0.0.0"));
    const QString rights = QStringLiteral(
        "SELECT count(*), min(right_id), max(right_id), sum(CASE WHEN right_name = 'Right' || right_id THEN 1 ELSE 0 "
        "END) FROM access_rights");
    const QString groups = QStringLiteral(
        "SELECT count(*), min(group_id), max(group_id), sum(rights) + sum(rights2), "
        "max(CASE WHEN group_id = 128 THEN group_name END) FROM user_groups");
    QCOMPARE(db.outside(rights), QStringLiteral("128|1|128|128"));
    QCOMPARE(db.outside(groups), QStringLiteral("128|1|128|0|Group128"));

    // a second run adds no rights, groups or special rows
    {
        LogCapture log;
        // The second run returns false because its CREATE statements fail on the existing tables,
        // and the unchanged counts below show the seeding is not repeated on top.
        QVERIFY(!pdb->createTables());
        QVERIFY(log.countContaining(QStringLiteral("already exists")) > 0);
    }
    QCOMPARE(db.outside(rights), QStringLiteral("128|1|128|128"));
    QCOMPARE(db.outside(groups), QStringLiteral("128|1|128|0|Group128"));
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM channels")), QStringLiteral("1"));
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM tags")), QStringLiteral("1"));

    // project_stats is created by a separate call and is not among the six tables above.
    QVERIFY(pdb->createTable_projectStats());
    QVERIFY(db.tableList().contains(QLatin1String("project_stats")));
}

// Builds a role that owns the database but is not a superuser, so the OWNER TO postgres statements
// of the scripts fail while everything else must still be created.
void tst_ProjectDatabase::nonSuperuserRole()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    // The role takes the last "_" section of the database name, giving each throwaway database its
    // own role.
    const QString role = QStringLiteral("plainrole_") + db.name().section(QLatin1Char('_'), -1);
    psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plainpw'").arg(role));
    psql(QStringLiteral("postgres"), QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(db.name(), role));

    {
        // The scope ends this object's life before the tables are inspected and the database is
        // dropped.
        ProjectDatabase pdb(DB_PGSQL, QStringLiteral("np"));
        pdb.setLoginInfo(pgLogin(db.name(), role, QStringLiteral("plainpw")));
        QVERIFY(pdb.connectOnlyDataBase());
        LogCapture log;
        pdb.createTables();
        // Each of the six tables has an owner change that fails and is logged, together with the
        // "Owner not changed" message.
        QVERIFY(log.countContaining(QStringLiteral("OWNER TO postgres")) >= 6);
        QVERIFY(log.countContaining(QStringLiteral("Owner not changed")) >= 6);
    }
    // All six public tables stay owned by the role, and the rights and the special tag row were
    // still seeded despite the failed owner changes.
    QCOMPARE(psql(db.name(), QStringLiteral("SELECT string_agg(DISTINCT tableowner, ',') || ':' || count(*) FROM "
                                            "pg_tables WHERE schemaname='public'")),
             role + QStringLiteral(":6"));
    QCOMPARE(psql(db.name(), QStringLiteral("SELECT count(*) FROM access_rights")), QStringLiteral("128"));
    QCOMPARE(psql(db.name(), QStringLiteral("SELECT count(*) FROM tags")), QStringLiteral("1"));
    // The database goes first because PostgreSQL will not drop a role that still owns one.
    testsupport::dropPgDatabase(db.name());
    psql(QStringLiteral("postgres"), QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
}

// Starts from a hand-made old schema: channels with two rows and an alarms table that has no rows.
// checkIfColumnExists returns true when the column exists or was added. With the last argument
// true an added column also gets a value in existing rows (station '' and enabled 1 here), with
// false it stays NULL, which the coalesce shows as -5.
void tst_ProjectDatabase::columnRepair()
{
    OPEN_DB(db);
    // SQLite accepts integer[] as a declared type name, so the same statement builds the alarms
    // table on both dialects.
    db.outside(QStringLiteral("CREATE TABLE channels (kanal_id integer, kanal_name text); "
                              "INSERT INTO channels VALUES (1, 'a'), (2, 'b'); "
                              "CREATE TABLE alarms (alarm_id integer, subscribers integer[]);"));
    auto pdb = openFresh(db, false);
    QVERIFY(pdb);

    LogCapture log;
    // a column of an empty table is seen (SQLite used to miss it)
    QVERIFY(pdb->checkIfColumnExists(QStringLiteral("alarms"), QStringLiteral("subscribers"), true));
    QCOMPARE(log.lines(), QStringList{QStringLiteral("checking db compatibility alarms.subscribers")});

    QVERIFY(pdb->checkIfColumnExists(QStringLiteral("channels"), QStringLiteral("station"), true));
    QVERIFY(pdb->checkIfColumnExists(QStringLiteral("channels"), QStringLiteral("enabled"), true));
    QVERIFY(pdb->checkIfColumnExists(QStringLiteral("channels"), QStringLiteral("readright1"), false));
    // "1::1:-5" shows station holds an empty string rather than NULL, since concatenating a NULL
    // would turn the whole row into NULL on both dialects.
    QCOMPARE(db.outside(QStringLiteral("SELECT kanal_id || ':' || station || ':' || enabled || ':' || "
                                       "coalesce(readright1, -5) FROM channels ORDER BY kanal_id")),
             QStringLiteral("1::1:-5\n2::1:-5"));
    QVERIFY(pdb->checkIfColumnExists(QStringLiteral("channels"), QStringLiteral("keywords"), true));
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM channels WHERE keywords = ''")), QStringLiteral("2"));

    // log-schema tables get their schema in the ALTER, "tag_log" itself does not
    log.clear();
    // These tables do not exist here, so each call returns false, yet the ALTER statement it tried
    // is logged and can be compared.
    QVERIFY(!pdb->checkIfColumnExists(QStringLiteral("tag_log_agrmin"), QStringLiteral("data_median"), false));
    QVERIFY(!pdb->checkIfColumnExists(QStringLiteral("event_log"), QStringLiteral("ip_addr"), false));
    QVERIFY(!pdb->checkIfColumnExists(QStringLiteral("tag_log"), QStringLiteral("qualifier"), false));
    const QStringList alters = log.lines().filter(QStringLiteral("ALTER TABLE"));
    QCOMPARE(alters, (QStringList{QStringLiteral("ALTER TABLE logs.tag_log_agrmin ADD data_median double precision;"),
                                  QStringLiteral("ALTER TABLE logs.event_log ADD ip_addr text;"),
                                  QStringLiteral("ALTER TABLE tag_log ADD qualifier integer;")}));

    // a name that is not a plain identifier never reaches the SQL text
    QVERIFY(!pdb->checkIfColumnExists(QStringLiteral("channels"), QStringLiteral("x; DROP TABLE channels"), true));
    // channels still existing after the previous call shows the text after the semicolon never ran
    // as a statement.
    QVERIFY(pdb->checkIfRelationExists(QStringLiteral("channels")));
    QVERIFY(!pdb->checkIfRelationExists(QStringLiteral("channels' OR '1'='1")));

    // old table name: renamed once, kept when the new name exists
    db.outside(QStringLiteral("CREATE TABLE kanal_list (kanal_id integer); CREATE TABLE alarmlar (alarm_id integer)"));
    // Both calls return true; only the table lists below tell the kept case from the renamed one.
    QVERIFY(pdb->checkIfTableNameUptoDate(QStringLiteral("kanal_list"), QStringLiteral("channels")));
    QVERIFY(pdb->checkIfTableNameUptoDate(QStringLiteral("alarmlar"), QStringLiteral("alarms_new")));
    QVERIFY(db.tableList().contains(QLatin1String("kanal_list")));
    QVERIFY(db.tableList().contains(QLatin1String("alarms_new")));
    QVERIFY(!db.tableList().contains(QLatin1String("alarmlar")));
}

// A column the test misses under another spelling: the failed ALTER must not be
// followed by an UPDATE that overwrites its values.
void tst_ProjectDatabase::columnRepairKeepsValues()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    auto pdb = openFresh(db);
    QVERIFY(pdb);
    // The column exists under its lower-case name and holds 42 for this row.
    db.outside(QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id, writeright1) VALUES (5, 'T', -1, 42)"));
    LogCapture log;
    // PostgreSQL folds the unquoted writeRight1 to writeright1, so the ALTER fails on an existing
    // column and the call returns false; the value must remain 42 and no UPDATE may be logged.
    QVERIFY(!pdb->checkIfColumnExists(QStringLiteral("tags"), QStringLiteral("writeRight1"), true));
    QCOMPARE(db.outside(QStringLiteral("SELECT writeright1 FROM tags WHERE tag_id = 5")), QStringLiteral("42"));
    QCOMPARE(log.countContaining(QStringLiteral("UPDATE")), 0);
}

// Each row builds the target table by hand so that seeding breaks in a chosen way. A CHECK rejects
// the 64th name, stopping the insert sequence halfway.
void tst_ProjectDatabase::seedingFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("prefill");

    // an insert in the middle fails: the last one succeeds on SQLite
    for (int type : {int(DB_SQLITE), int(DB_PGSQL)}) {
        const char *dialect = type == DB_PGSQL ? "postgresql" : "sqlite";
        QTest::addRow("%s rights, insert 64 fails", dialect)
            << type << "access_rights"
            << "CREATE TABLE access_rights (right_id integer PRIMARY KEY, right_name varchar(40) "
               "CHECK (right_name <> 'Right64'))"
            << "";
        QTest::addRow("%s groups, insert 64 fails", dialect)
            << type << "user_groups"
            << "CREATE TABLE user_groups (group_id integer PRIMARY KEY, group_name varchar(40) "
               "CHECK (group_name <> 'Group64'), rights bigint, rights2 bigint)"
            << "";
    }
    // every insert succeeds, the commit does not
    QTest::newRow("postgresql rights, commit fails")
        << int(DB_PGSQL) << "access_rights"
        << "CREATE TABLE access_rights (right_id serial PRIMARY KEY, right_name varchar(40), CONSTRAINT one_name "
           "UNIQUE (right_name) DEFERRABLE INITIALLY DEFERRED)"
        << "INSERT INTO access_rights (right_id, right_name) VALUES (500, 'Right5')";
}

// Seeding must fail and leave the table exactly as before: 0 rows for the CHECK rows, and only the
// one prefilled row for the commit row.
void tst_ProjectDatabase::seedingFailures()
{
    QFETCH(int, type);
    QFETCH(QString, table);
    QFETCH(QString, create);
    QFETCH(QString, prefill);
    if (type == DB_PGSQL)
        REQUIRE_PG();
    ProjectDb db{DatabaseType(type)};
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    db.outside(create);
    if (!prefill.isEmpty())
        db.outside(prefill);
    auto pdb = openFresh(db, false);
    QVERIFY(pdb);
    const QString before = db.outside(QStringLiteral("SELECT count(*) FROM ") + table);
    LogCapture log;
    // The table column selects which seeding routine runs; both are expected to report failure.
    QVERIFY(!(table == QLatin1String("access_rights") ? pdb->init_accessRightsData() : pdb->init_groupsData()));
    // nothing of a failed seeding stays
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM ") + table), before);
}

// Dropping the public tables removes the six project tables but leaves project_stats, which is
// therefore the only table left.
void tst_ProjectDatabase::dropPublicTablesSqlite()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    auto pdb = openFresh(db);
    QVERIFY(pdb);
    pdb->createTable_projectStats();
    pdb->dropPublicTables();
    QCOMPARE(db.tableList(), QStringLiteral("project_stats"));
}

// After one alarm and one user are added, the counts read channels, tags, alarms, users, groups,
// rights; the first channel and tag are the special -1 rows. Removing tags and channels empties
// the first three, and removing user data empties the last three.
void tst_ProjectDatabase::bulkRemovals()
{
    OPEN_DB(db);
    auto pdb = openFresh(db);
    QVERIFY(pdb);
    db.outside(QStringLiteral("INSERT INTO alarms (alarm_id, alarm_name) VALUES (1, 'A');"
                              "INSERT INTO users (user_id, username) VALUES (1, 'op');"));
    const QString counts = QStringLiteral(
        "SELECT (SELECT count(*) FROM channels) || ',' || (SELECT count(*) FROM tags) || ',' || "
        "(SELECT count(*) FROM alarms) || ',' || (SELECT count(*) FROM users) || ',' || "
        "(SELECT count(*) FROM user_groups) || ',' || (SELECT count(*) FROM access_rights)");
    QCOMPARE(db.outside(counts), QStringLiteral("1,1,1,1,128,128"));
    // the special rows go too
    pdb->removeAllTagChannels();
    QCOMPARE(db.outside(counts), QStringLiteral("0,0,0,1,128,128"));
    pdb->removeAllUserData();
    QCOMPARE(db.outside(counts), QStringLiteral("0,0,0,0,0,0"));
}

// Checks how the loaders turn stored values into fields, including narrowing, NULLs and array
// parsing, first on a fresh database and then after hand-inserted rows.
void tst_ProjectDatabase::loaders()
{
    OPEN_DB(db);
    auto pdb = openFresh(db);
    QVERIFY(pdb);

    // the special rows of a fresh database
    QList<pEtiketDef_t *> tags = pdb->tagList(-1);
    QCOMPARE(tags.size(), 1);
    QCOMPARE(tags[0]->Id, -1);
    QCOMPARE(tags[0]->Name, QStringLiteral("-1"));
    QCOMPARE(tags[0]->LoggingFreq, 300.0);
    QCOMPARE(tags[0]->Macro, QStringLiteral("x"));
    QCOMPARE(tags[0]->Enabled, true);
    QCOMPARE(tags[0]->Keywords, QString());
    freeAll(tags);
    QList<pKanalDef_t *> chans = pdb->kanalList();
    QCOMPARE(chans.size(), 1);
    QCOMPARE(chans[0]->Name, QStringLiteral("None"));
    QCOMPARE(chans[0]->GroupID, -1);
    QCOMPARE(chans[0]->Station, QString());
    freeAll(chans);

    // SQLite has no array type, so the text holds a non-number between the numbers; the loader is
    // expected to skip it and still return {3,7}.
    const QString subs = db.isPg() ? QStringLiteral("'{3,7}'") : QStringLiteral("'{3,x,7}'");
    db.outside(QStringLiteral(
        "INSERT INTO channels (kanal_id, kanal_name, protocoltype_id, serverport, groupid, station, enabled) "
        "VALUES (4, 'ch4', 2, 502, 7, NULL, 0);"
        "INSERT INTO tags (tag_id, tagname, kanal_id, tagtype, islogging, schedulerindex, readright1, writeright2, "
        "loggingfreq, enabled, protocolobjecttype) VALUES (500, 'T500', 4, 200, 257, -3, -9223372036854775807, 42, "
        "2.5, 0, 300);"
        "INSERT INTO alarms (alarm_id, alarm_name, alarm_class, tag_id, comp_type, limitVal, readright2, subscribers) "
        "VALUES (1, 'A1', 'Pump''s', 500, 3, 1.5, 8, %1), (2, 'A2', 'Boiler', 500, 1, 0, 0, '{}'), "
        "(3, 'A3', 'Pump', 500, 1, 0, 0, NULL);"
        "INSERT INTO users (user_id, active, username, password, rights2, groups, create_date, mailnotifications, "
        "specialroles) VALUES (1, true, 'guest', 'abc', 5, 6, 1700000000, true, 4), "
        "(2, false, 'op', 'def', 0, 0, 0, NULL, NULL);"
        "UPDATE access_rights SET right_name = 'First' WHERE right_id = 1;")
                      .arg(subs));

    // tagList takes a channel id; 4 gives only the tag on channel 4, 99 gives nothing, and -1
    // returns the tags of every channel.
    tags = pdb->tagList(4);
    QCOMPARE(tags.size(), 1);
    QCOMPARE(tags[0]->Id, 500);
    // Tag type is narrowed to a signed 8-bit value: 200 - 256 = -56, and likewise islogging 257
    // reads as 1.
    QCOMPARE(int(tags[0]->TagType), -56);
    QCOMPARE(int(tags[0]->IsLogging), 1);
    QCOMPARE(int(tags[0]->SchedulerIndex), -3);
    QCOMPARE(int(tags[0]->Protocolobjecttype), 44); // 300 keeps its low 8 bits
    // One above the 64-bit minimum, so the field must keep the full 64-bit range.
    QCOMPARE(tags[0]->ReadRight1, Q_INT64_C(-9223372036854775807));
    QCOMPARE(tags[0]->WriteRight2, Q_INT64_C(42));
    QCOMPARE(tags[0]->LoggingFreq, 2.5);
    QCOMPARE(tags[0]->Enabled, false);
    // The tag loader does not fill the channel name.
    QCOMPARE(tags[0]->KanalName, QString());
    freeAll(tags);
    QVERIFY(pdb->tagList(99).isEmpty());
    QList<pEtiketDef_t *> all = pdb->tagList(-1);
    QCOMPARE(all.size(), 2);
    freeAll(all);

    chans = pdb->kanalList();
    QCOMPARE(chans.size(), 2);
    // Row order is not relied upon; the channel is picked by id.
    pKanalDef_t *c4 = chans[0]->Id == 4 ? chans[0] : chans[1];
    QCOMPARE(c4->Station, QString()); // NULL is empty, not "General"
    QCOMPARE(c4->ServerPORT, 502u);
    QCOMPARE(int(c4->ProtokolType), 2);
    QCOMPARE(c4->GroupID, 7);
    QCOMPARE(c4->Enabled, false);
    freeAll(chans);

    // The class filter is an exact match, so "Pump's" with its quote finds A1 but not the "Pump"
    // alarm.
    QList<pAlarmItem_t *> alarms = pdb->alarmList(QStringLiteral("Pump's"));
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms[0]->alarm_name, QStringLiteral("A1"));
    QCOMPARE(alarms[0]->subscribers, (QList<int>{3, 7}));
    QCOMPARE(int(alarms[0]->comp_type), 3);
    QCOMPARE(alarms[0]->limitVal, 1.5);
    QCOMPARE(alarms[0]->readRight2, Q_INT64_C(8));
    QCOMPARE(alarms[0]->limit_tag_id, 0); // NULL reads as 0
    freeAll(alarms);
    // An empty class matches no alarm, while the default argument lists all three.
    QVERIFY(pdb->alarmList(QStringLiteral("")).isEmpty());
    alarms = pdb->alarmList();
    QCOMPARE(alarms.size(), 3);
    // Both an empty array literal and NULL give an empty subscriber list.
    for (pAlarmItem_t *a : alarms)
        if (a->Id != 1)
            QVERIFY(a->subscribers.isEmpty());
    freeAll(alarms);

    QList<UserData_t *> users = pdb->userList();
    QCOMPARE(users.size(), 2);
    UserData_t *guest = users[0]->user_id == 1 ? users[0] : users[1];
    UserData_t *op = users[0]->user_id == 1 ? users[1] : users[0];
    QCOMPARE(guest->specialRoles, 4);
    QCOMPARE(guest->active, true);
    QCOMPARE(guest->mailNotifications, true);
    QCOMPARE(guest->rights2, Q_INT64_C(5));
    QCOMPARE(guest->groups, Q_INT64_C(6));
    QCOMPARE(guest->create_date, Q_INT64_C(1700000000));
    // NULL special roles and mail notifications read as 0 and false.
    QCOMPARE(op->specialRoles, 0);
    QCOMPARE(op->active, false);
    QCOMPARE(op->mailNotifications, false);
    freeAll(users);

    QList<GroupInfo *> groups = pdb->groupList();
    QCOMPARE(groups.size(), 128);
    freeAll(groups);
    QList<RightInfo *> rights = pdb->rightsDataList();
    QCOMPARE(rights.size(), 128);
    // Rights come back sorted by id from 1 to 128, so the renamed first entry and the untouched
    // last one sit at known positions.
    for (int i = 0; i < rights.size(); ++i)
        QCOMPARE(rights[i]->id, i + 1);
    QCOMPARE(rights[0]->rightname, QStringLiteral("First"));
    QCOMPARE(rights[127]->rightname, QStringLiteral("Right128"));
    freeAll(rights);
}

// Covers loaders and runners on an object that never connected and on one connected to a database
// without project tables.
void tst_ProjectDatabase::loaderFailures()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    {
        // never connected: empty and silent
        ProjectDatabase closed(DB_SQLITE, QStringLiteral("c"));
        closed.setLoginInfo(db.login());
        LogCapture log;
        // Without a connection every loader and queryCustomCommand give an empty or invalid result
        // and log nothing.
        QVERIFY(closed.tagList(-1).isEmpty());
        QVERIFY(closed.kanalList().isEmpty());
        QVERIFY(closed.alarmList().isEmpty());
        QVERIFY(closed.userList().isEmpty());
        QVERIFY(closed.groupList().isEmpty());
        QVERIFY(closed.rightsDataList().isEmpty());
        QVERIFY(!closed.queryCustomCommand(QStringLiteral("SELECT 1")).isValid());
        QCOMPARE(log.lines(), QStringList());
        // the plain runner does not test the connection: its failure is logged
        QVERIFY(!closed.executeQuery(QStringLiteral("SELECT 1")));
        QVERIFY2(log.lines().size() >= 2, qPrintable(log.lines().join(QLatin1Char('\n'))));
        QCOMPARE(log.lines().last(), QStringLiteral("SELECT 1"));
    }
    // A connected object over a bare database: loaders now reach the server and log the driver
    // error.
    auto pdb = openFresh(db, false); // no project tables
    QVERIFY(pdb);
    LogCapture log;
    QVERIFY(pdb->rightsDataList().isEmpty());
    const QStringList lines = log.lines();
    // Failure is reported in two lines: the driver's message after "Error with the sql: ", then
    // the exact statement text.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QLatin1String("Error with the sql: ")), qPrintable(lines[0]));
    QVERIFY(lines[0].contains(QLatin1String("no such table")));
    QCOMPARE(lines[1], QStringLiteral("SELECT right_id ,right_name  from access_rights ORDER BY right_id"));

    // runners: no row gives an invalid value, a column past the end invalid values
    QVERIFY(pdb->executeQuery(QStringLiteral("CREATE TABLE x (a integer)")));
    // A statement that returns no row yields an invalid value, even when it succeeds.
    QVERIFY(!pdb->queryCustomCommand(QStringLiteral("INSERT INTO x VALUES (1), (2)")).isValid());
    QCOMPARE(pdb->queryCustomCommand(QStringLiteral("SELECT sum(a) FROM x")).toInt(), 3);
    // Column 3 does not exist in the one-column result, so the list has one invalid value per row,
    // two here.
    const QVariantList col = pdb->queryCustomCommandForColumn(QStringLiteral("SELECT a FROM x ORDER BY a"), 3);
    QCOMPARE(col.size(), 2);
    QVERIFY(!col[0].isValid());
}

// The once-per-process behaviour needs fresh processes: the test runs itself as a child.
static QStringList runChild(const QString &scenario, const QString &db, const QString &tz = QString(),
                            DatabaseType type = DB_PGSQL)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!tz.isEmpty())
        env.insert(QStringLiteral("TZ"), tz);
    env.insert(QStringLiteral("PDB_TYPE"), QString::number(type));
    env.insert(QStringLiteral("PDB_CHILD"), scenario);
    env.insert(QStringLiteral("PDB_DB"), db);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), QStringList());
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Expected from the child: connection names built from each prefix and a per-process counter, no
// compatibility check on connectOnlyDataBase, one check on the first connectDataBase and none on
// the second object's. The second object then holds a pool of three open connections, all gone
// after it disconnects.
void tst_ProjectDatabase::oncePerProcess()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    const QStringList out = runChild(QStringLiteral("once"), db.name());
    QCOMPARE(out, (QStringList{QStringLiteral("names Pproject_db1 Qproject_db2"),
                               QStringLiteral("after connectOnly 0 0"), QStringLiteral("after first 1 1"),
                               QStringLiteral("after second 1 1"),
                               QStringLiteral("pool connection0 connection1 connection2"),
                               QStringLiteral("after disconnect 0")}));
    // the check ran on the database: the user tables exist, seeded once
    QCOMPARE(psql(db.name(), QStringLiteral("SELECT count(*) FROM access_rights")), QStringLiteral("128"));
}

void tst_ProjectDatabase::sequenceFixInNextProcess()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    {
        // This object only sets up the tables; its connection ends with the scope, before the
        // explicit-id insert.
        ProjectDatabase pdb(DB_PGSQL, QStringLiteral("sq"));
        pdb.setLoginInfo(pgLogin(db.name()));
        QVERIFY(pdb.connectOnlyDataBase());
        pdb.createTables();
    }
    // An explicit tag_id of 500 leaves the serial sequence behind the largest id.
    psql(db.name(), QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (500, 'T', -1)"));
    const QStringList out = runChild(QStringLiteral("seq"), db.name());
    QCOMPARE(out.size(), 1);
    // A new process's first connectDataBase must move the sequence past 500, so the child's insert
    // without an id gets a larger one.
    QVERIFY2(out[0].toInt() > 500, qPrintable(out[0]));
}

void tst_ProjectDatabase::sessionTimeZone()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    // the session follows the local zone of the process, not the server's default
    for (const QString &zone : {QStringLiteral("Europe/Berlin"), QStringLiteral("America/New_York")})
        QCOMPARE(runChild(QStringLiteral("tz"), db.name(), zone), QStringList{zone});
}

// Every column (and, on PostgreSQL, every sequence) of the project and log
// schema, as "table.column type".
static QStringList schemaColumns(const ProjectDb &db)
{
    if (!db.isPg())
        return db.rows(QStringLiteral("SELECT m.name || '.' || p.name || ' ' || lower(p.type) FROM sqlite_master m, "
                                      "pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY 1"));
    return db.rows(QStringLiteral(
        "SELECT table_schema || '.' || table_name || '.' || column_name || ' ' || data_type FROM "
        "information_schema.columns WHERE table_schema IN ('public', 'logs') AND table_name !~ '^tag_log_[0-9]' "
        "UNION ALL SELECT 'sequence ' || relnamespace::regnamespace || '.' || relname FROM pg_class WHERE relkind = "
        "'S' AND relnamespace IN ('public'::regnamespace, 'logs'::regnamespace) ORDER BY 1"));
}

// A database of an older release (old table and sequence names, columns of
// later releases missing) comes out of its first connection with the schema a
// new database gets, its rows kept and the new columns holding their defaults.
void tst_ProjectDatabase::upgradeOldRelease()
{
    QFETCH(int, type);
    if (type == DB_PGSQL)
        REQUIRE_PG();
    ProjectDb old{DatabaseType(type)};
    ProjectDb fresh{DatabaseType(type)};
    QString why;
    QVERIFY2(old.create(&why), qPrintable(why));
    // The old schema comes from a data file and is cleaned for the dialect exactly as the class's
    // own scripts are.
    QString script = QString::fromUtf8(testsupport::readFile(QStringLiteral(TEST_DATA_DIR "/oldrelease.sql")));
    ProjectDatabase::cleanScript(script, type);
    old.outside(script);
    QCOMPARE(old.tableList(), QStringLiteral("alarmlar,kanal_list,tag_list,users"));

    // the upgrade runs at the first connectDataBase of a process
    QCOMPARE(runChild(QStringLiteral("upgrade"), old.name(), QString(), DatabaseType(type)),
             QStringList{QStringLiteral("connected")});

    // fresh gets the current schema from this process's own compatibility check, giving the
    // reference for the comparison.
    QVERIFY2(fresh.open(&why), qPrintable(why));
    fresh.pdb->compatibilityCheck();
    QStringList upgraded = schemaColumns(old);
    if (!old.isPg()) {
        // SQLite cannot change a column's type; its integer affinity still keeps
        // a frequency that is no whole number as a real (checked below).
        const int at = upgraded.indexOf(QStringLiteral("tags.loggingfreq integer"));
        QVERIFY(at >= 0);
        upgraded[at] = QStringLiteral("tags.loggingfreq double precision");
    }
    QCOMPARE(upgraded, schemaColumns(fresh));

    // Rows survive the upgrade, the special -1 rows are added, and new columns hold their
    // defaults: empty texts, zero rights, enabled 1, and an empty subscriber array.
    QCOMPARE(old.rows(QStringLiteral("SELECT kanal_id, kanal_name, serverport, groupid, station, enabled, "
                                     "logicpropath, description FROM channels ORDER BY kanal_id")),
             (QStringList{QStringLiteral("-1|None|0|-1||1||"), QStringLiteral("4|Line 4|502|2||1||")}));
    QCOMPARE(old.rows(QStringLiteral("SELECT tag_id, tagname, kanal_id, loggingfreq, readright1, writeright2, "
                                     "loggingmethod, enabled, protocolobjecttype, keywords, unitname FROM tags ORDER "
                                     "BY tag_id")),
             (QStringList{QStringLiteral("-1|-1|-1|300|0|0|0|1|0||"), QStringLiteral("12|Level|4|60|0|0|0|1|0||")}));
    QCOMPARE(old.rows(QStringLiteral("SELECT alarm_id, alarm_name, tag_id, limitVal, limit_tag2_id, readright1, "
                                     "readright2, subscribers FROM alarms")),
             QStringList{QStringLiteral("3|High level|12|95.5|0|0|0|{}")});
    QCOMPARE(old.rows(QStringLiteral("SELECT user_id, username, rights, specialroles, mailnotifications FROM users")),
             QStringList{QStringLiteral("1|op|3|0|") + (old.isPg() ? QStringLiteral("false") : QStringLiteral("0"))});
    QCOMPARE(old.value(QStringLiteral("SELECT count(*) FROM access_rights")), QStringLiteral("128"));
    QCOMPARE(old.value(QStringLiteral("SELECT count(*) FROM user_groups")), QStringLiteral("128"));

    ProjectDatabase pdb(DatabaseType(type), QStringLiteral("after"));
    pdb.setLoginInfo(old.login());
    QVERIFY(pdb.connectOnlyDataBase());
    // Writes a frequency of 0.25 through the class and reads it back, showing a value that is not
    // a whole number survives on the upgraded table in both dialects.
    pdb.queryCommand(SQL_TAG_TABLE, TgIndex_LoggingFreq, 12, QStringLiteral("0.25"));
    pEtiketDef_t level;
    pdb.loadTagInfo(12, level);
    QCOMPARE(level.LoggingFreq, 0.25);
}

// A connection made from the start inside the worker thread: connect, load, disconnect and delete
// all run there.
void tst_ProjectDatabase::connectInWorkerThread()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    {
        auto pdb = openFresh(db);
        QVERIFY(pdb);
    }
    QThread worker;
    worker.start();
    auto *pdb = new ProjectDatabase(DB_SQLITE, QStringLiteral("w"));
    pdb->setLoginInfo(db.login());
    // Moved before any connection exists, so every connection is made in the worker.
    pdb->moveToThread(&worker);
    LogCapture log;
    bool connected = false;
    int tagCount = -1;
    // The blocking call waits until the lambda returns, which is why locals can be captured by
    // reference and read afterwards.
    QMetaObject::invokeMethod(
        pdb,
        [&] {
            connected = pdb->connectDataBase(false);
            QList<pEtiketDef_t *> tags = pdb->tagList(-1);
            tagCount = tags.size();
            qDeleteAll(tags);
            pdb->disconnectDataBase();
            delete pdb;
        },
        Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
    QVERIFY(connected);
    QCOMPARE(tagCount, 1);
    // Any thread complaint or "still in use" warning would show the connection was touched from
    // the wrong thread.
    QCOMPARE(log.countContaining(QStringLiteral("thread")), 0);
    QCOMPARE(log.countContaining(QStringLiteral("still in use")), 0);
}

// Port 0 is the driver's default (PGPORT here) on the first connection and on
// every later one, which registers the connection anew.
void tst_ProjectDatabase::defaultPortOnReconnect()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    LoginData login = db.login();
    // The old value is kept so the environment can be restored after the test.
    const QByteArray oldPgPort = qgetenv("PGPORT");
    qputenv("PGPORT", QByteArray::number(login.serverPort));
    // With port 0 the driver falls back to PGPORT, now set to the fixture's port.
    login.serverPort = 0;
    ProjectDatabase pdb(DB_PGSQL, QStringLiteral("port0"));
    pdb.setLoginInfo(login);
    const bool first = pdb.connectOnlyDataBase();
    pdb.disconnectDataBase();
    const bool again = pdb.connectOnlyDataBase();
    pdb.disconnectDataBase();
    // Restored before the checks, because a failing QVERIFY returns early and would otherwise
    // leave PGPORT changed.
    if (oldPgPort.isNull())
        qunsetenv("PGPORT");
    else
        qputenv("PGPORT", oldPgPort);
    QVERIFY(first);
    QVERIFY(again);
}

// The server's order: connected in the main thread, then moved to a worker.
void tst_ProjectDatabase::connectMoveQuery()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    auto *pdb = new ProjectDatabase(DB_SQLITE, QStringLiteral("mv"));
    pdb->setLoginInfo(db.login());
    QVERIFY(pdb->connectOnlyDataBase());
    pdb->createTables();
    const QString mainName = pdb->connectionName();

    QThread worker;
    worker.start();
    pdb->moveToThread(&worker);
    QStringList refusals;
    int tagsBefore = -1, tagsAfter = -1;
    bool ranBefore = true, connected = false;
    QString workerName;
    QMetaObject::invokeMethod(
        pdb,
        [&] {
            LogCapture log;
            QList<pEtiketDef_t *> tags = pdb->tagList(-1);
            tagsBefore = tags.size();
            qDeleteAll(tags);
            ranBefore = pdb->executeQuery(QStringLiteral("DELETE FROM tags"));
            refusals = log.lines();
            connected = pdb->connectDataBase(false);
            workerName = pdb->connectionName();
            tags = pdb->tagList(-1);
            tagsAfter = tags.size();
            qDeleteAll(tags);
            delete pdb;
        },
        Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();

    QCOMPARE(tagsBefore, 0);
    QVERIFY(!ranBefore);
    QCOMPARE(refusals.size(), 2);
    QVERIFY2(refusals[0].startsWith(QLatin1String("tagList refused: connection ") + mainName),
             qPrintable(refusals[0]));
    QVERIFY(refusals[1].startsWith(QLatin1String("executeQuery refused")));
    QVERIFY(connected);
    // One tag means the refused DELETE never reached the table.
    QCOMPARE(tagsAfter, 1); // the refused delete never ran
    QVERIFY(workerName != mainName);
    // Deleting the object in the worker removed the worker's connection at once.
    QVERIFY(!QSqlDatabase::contains(workerName));
    // the main thread's connection is closed by the main thread, once it runs its loop
    QVERIFY(QSqlDatabase::contains(mainName));
    // QTRY spins the main thread's event loop, which is what lets the main connection be removed.
    QTRY_VERIFY_WITH_TIMEOUT(!QSqlDatabase::contains(mainName), testsupport::HangMs);
}

// Disconnecting or destroying from a thread that did not open the connection
// leaves it to its own thread.
void tst_ProjectDatabase::foreignThreadRelease()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    QThread worker;
    worker.start();
    auto *pdb = new ProjectDatabase(DB_SQLITE, QStringLiteral("fr"));
    pdb->setLoginInfo(db.login());
    pdb->moveToThread(&worker);
    // Connects and builds the pool inside the worker, returning the names it registered.
    auto connectInWorker = [&] {
        QStringList names;
        QMetaObject::invokeMethod(
            pdb,
            [&] {
                pdb->connectOnlyDataBase();
                pdb->createDBPool();
                names << pdb->connectionName();
                for (const QSqlDatabase &d : pdb->pool())
                    names << d.connectionName();
            },
            Qt::BlockingQueuedConnection);
        return names;
    };
    // Counts how many of the given connection names are still registered.
    auto stillOpen = [](const QStringList &names) {
        int open = 0;
        for (const QString &n : names)
            open += QSqlDatabase::contains(n) ? 1 : 0;
        return open;
    };

    // Qt lets an object be used from outside its thread only while that thread
    // is not delivering events to it: the worker waits in a gate meanwhile.
    QObject gateContext;
    gateContext.moveToThread(&worker);
    QSemaphore entered, leave;
    // entered is released once the worker is inside the gate, and the worker stays there until
    // leave is released.
    auto holdWorker = [&] {
        QMetaObject::invokeMethod(
            &gateContext, [&] { entered.release(); leave.acquire(); }, Qt::QueuedConnection);
        entered.acquire();
    };

    QStringList names = connectInWorker();
    QCOMPARE(names.size(), 4);
    holdWorker();
    {
        LogCapture log;
        // The call from the main thread must only log and leave the connections registered for the
        // worker to close.
        pdb->disconnectDataBase(); // from the main thread
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines()[0].startsWith(QLatin1String("disconnectDataBase called from another thread")),
                 qPrintable(log.lines()[0]));
    }
    leave.release();
    QTRY_COMPARE_WITH_TIMEOUT(stillOpen(names), 0, testsupport::HangMs); // closed by the worker

    names = connectInWorker();
    QCOMPARE(names.size(), 4);
    holdWorker();
    {
        LogCapture log;
        // Deleting from the main thread likewise logs once and hands the connections to the
        // worker.
        delete pdb; // from the main thread
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines()[0].startsWith(QLatin1String("~ProjectDatabase called from another thread")));
    }
    leave.release();
    QTRY_COMPARE_WITH_TIMEOUT(stillOpen(names), 0, testsupport::HangMs);
    worker.quit();
    worker.wait();
}

// Registers connection0 to connection199 as SQLite connections first, so pool names must avoid
// them. Two objects each get a pool of three open connections, six distinct names in all, and the
// pre-registered entries keep their driver.
void tst_ProjectDatabase::poolNames()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    // names another part of the program registered first are never taken over
    QStringList taken;
    // Names already registered are left alone, and only free ones are added.
    for (int i = 0; i < 200; ++i) {
        taken << QStringLiteral("connection%1").arg(i);
        if (!QSqlDatabase::contains(taken.last()))
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), taken.last());
    }
    {
        ProjectDatabase a(DB_SQLITE, QStringLiteral("pa"));
        ProjectDatabase b(DB_SQLITE, QStringLiteral("pb"));
        QStringList names;
        for (ProjectDatabase *p : {&a, &b}) {
            p->setLoginInfo(db.login());
            QVERIFY(p->connectOnlyDataBase());
            p->createDBPool();
            QCOMPARE(p->pool().size(), 3);
            for (const QSqlDatabase &d : p->pool()) {
                QVERIFY(d.isOpen());
                names << d.connectionName();
            }
        }
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 6);
        for (const QString &n : qAsConst(names))
            QVERIFY2(!taken.contains(n), qPrintable(n));
        for (const QString &n : qAsConst(taken))
            QVERIFY(QSqlDatabase::database(n, false).driverName() == QLatin1String("QSQLITE"));

        // clones that do not open leave nothing behind
        const QStringList before = QSqlDatabase::connectionNames();
        // Pointing at a file in a directory that does not exist makes every clone fail to open.
        a.setDataBaseName(QStringLiteral("/no/such/dir/project.db"));
        a.closePoolDbs();
        a.createDBPool();
        QVERIFY(a.pool().isEmpty());
        QStringList after = QSqlDatabase::connectionNames();
        for (const QString &n : before)
            after.removeAll(n);
        // Any connection name registered by the failed pool and left behind would remain here
        // after subtracting the earlier list.
        QCOMPARE(after, QStringList());
    }
    // The objects are destroyed by the closing scope before the pre-registered names are removed.
    for (const QString &n : qAsConst(taken))
        QSqlDatabase::removeDatabase(n);
}

// The user name with a quote and the stored password value must match; a password made of quote
// text must not. Both calls emit authUserResponse before returning, with the result, the user data
// and the number passed in.
void tst_ProjectDatabase::authenticateUser()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY(db.create(&why));
    auto pdb = openFresh(db);
    QVERIFY(pdb);
    db.outside(QStringLiteral("INSERT INTO users (user_id, active, username, password, rights, specialroles) "
                              "VALUES (9, 1, 'op''s', 'a9644165c0f2e32161601551569ca460782fb56c', 3, 2)"));
    // The signal spy can only store the UserData_t argument once the type is registered.
    qRegisterMetaType<UserData_t>("UserData_t");
    QSignalSpy spy(pdb.get(), &ProjectDatabase::authUserResponse);
    UserData_t ud;
    ud.username = QStringLiteral("op's");
    ud.password = QStringLiteral("a9644165c0f2e32161601551569ca460782fb56c");
    pdb->authenticateUser(ud, 77);
    // The injected password must match no row, so the second response reports false.
    ud.password = QStringLiteral("' OR '1'='1");
    pdb->authenticateUser(ud, 78);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].toBool(), true);
    const UserData_t found = spy[0][1].value<UserData_t>();
    QCOMPARE(found.user_id, 9);
    QCOMPARE(found.rights, Q_INT64_C(3));
    QCOMPARE(found.specialRoles, 2);
    QCOMPARE(spy[0][2].toInt(), 77);
    QCOMPARE(spy[1][0].toBool(), false);
    QCOMPARE(spy[1][2].toInt(), 78);
}

// Called from a thread that is not the GUI thread, critical writes "title: text" to the log. With
// a handler installed, the handler receives the title and the text instead.
void tst_ProjectDatabase::errorPresenterOffGuiThread()
{
    LogCapture log;
    QThread *t = QThread::create([] { ErrorPresenter::critical(QStringLiteral("ZentriplexEditor"), QStringLiteral("x")); });
    t->start();
    t->wait();
    delete t;
    QCOMPARE(log.lines(), QStringList{QStringLiteral("ZentriplexEditor: x")});

    QStringList shown;
    ErrorPresenter::setHandler([&](const QString &title, const QString &text) { shown << title << text; });
    ErrorPresenter::critical(QStringLiteral("T"), QStringLiteral("y"));
    // Resetting the handler keeps later code from calling into the lambda, whose captured list
    // dies with this function.
    ErrorPresenter::setHandler(nullptr);
    QCOMPARE(shown, (QStringList{QStringLiteral("T"), QStringLiteral("y")}));
}

// Child scenarios, each in a process of its own.
static int childMain()
{
    const QString scenario = qEnvironmentVariable("PDB_CHILD");
    const QString dbName = qEnvironmentVariable("PDB_DB");
    LogCapture log;
    // PDB_VERBOSE=1 shows the child's debug lines when a scenario needs looking into
    struct Dump {
        LogCapture &log;
        ~Dump()
        {
            if (qEnvironmentVariableIsSet("PDB_VERBOSE"))
                std::fprintf(stderr, "%s\n", qPrintable(log.lines().join(QLatin1Char('\n'))));
        }
    } dump{log};
    // Flushing after each line hands the parent complete lines even if the child stops early.
    auto say = [](const QString &line) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    if (scenario == QLatin1String("once")) {
        auto *a = new ProjectDatabase(DB_PGSQL, QStringLiteral("P"));
        auto *b = new ProjectDatabase(DB_PGSQL, QStringLiteral("Q"));
        say(QStringLiteral("names %1 %2").arg(a->connectionName(), b->connectionName()));
        a->setLoginInfo(pgLogin(dbName));
        b->setLoginInfo(pgLogin(dbName));
        // Counts the two compatibility-check marker lines logged so far.
        auto counts = [&] {
            return QStringLiteral("%1 %2")
                .arg(log.count(QStringLiteral(">compatibilityCheck")))
                .arg(log.count(QStringLiteral("<compatibilityCheck")));
        };
        // connectOnlyDataBase must not run the check, so both counts stay 0.
        a->connectOnlyDataBase();
        say(QStringLiteral("after connectOnly ") + counts());
        a->connectDataBase(false);
        say(QStringLiteral("after first ") + counts());
        // A second object in the same process, asked for its pool: the check must not run again.
        b->connectDataBase(true);
        say(QStringLiteral("after second ") + counts());
        QStringList names;
        for (const QSqlDatabase &d : b->pool())
            names << d.connectionName() + (d.isOpen() ? QString() : QStringLiteral("(closed)"));
        say(QStringLiteral("pool ") + names.join(QLatin1Char(' ')));
        b->disconnectDataBase();
        int left = 0;
        // Counts the pool names and the second object's own name still registered; the first
        // object's connection is not counted.
        for (const QString &n : QSqlDatabase::connectionNames())
            left += (n.startsWith(QLatin1String("connection")) || n == QLatin1String("Qproject_db2")) ? 1 : 0;
        say(QStringLiteral("after disconnect %1").arg(left));
        delete a;
        delete b;
        return 0;
    }
    if (scenario == QLatin1String("seq")) {
        ProjectDatabase pdb(DB_PGSQL, QStringLiteral("seq"));
        pdb.setLoginInfo(pgLogin(dbName));
        // connectDataBase rather than connectOnlyDataBase, so the process's first-connection work
        // runs before the insert.
        if (!pdb.connectDataBase(false))
            return 1;
        // Without an explicit id the insert takes the sequence's next value, which RETURNING
        // prints.
        say(pdb.queryCustomCommand(QStringLiteral("INSERT INTO tags (tagname, kanal_id) VALUES ('n', -1) "
                                                  "RETURNING tag_id"))
                .toString());
        return 0;
    }
    if (scenario == QLatin1String("upgrade")) {
        const auto type = DatabaseType(qEnvironmentVariableIntValue("PDB_TYPE"));
        ProjectDatabase pdb(type, QStringLiteral("up"));
        LoginData l = pgLogin(dbName);
        // For SQLite only the database name is kept; the comma makes both assignments a single
        // statement under the if.
        if (type == DB_SQLITE)
            l = LoginData{}, l.dbName = dbName;
        pdb.setLoginInfo(l);
        say(pdb.connectDataBase(false) ? QStringLiteral("connected") : QStringLiteral("not connected"));
        return 0;
    }
    if (scenario == QLatin1String("tz")) {
        ProjectDatabase pdb(DB_PGSQL, QStringLiteral("tz"));
        pdb.setLoginInfo(pgLogin(dbName));
        // connectOnlyDataBase is enough here: the session zone is set when connecting.
        if (!pdb.connectOnlyDataBase())
            return 1;
        say(pdb.queryCustomCommand(QStringLiteral("SHOW timezone")).toString());
        return 0;
    }
    return 2;
}

int main(int argc, char *argv[])
{
    // Children need no GUI and run only childMain; the full test run uses a QApplication.
    if (qEnvironmentVariableIsSet("PDB_CHILD")) {
        QCoreApplication app(argc, argv);
        return childMain();
    }
    QApplication app(argc, argv);
    tst_ProjectDatabase tc;
    // Sets the source path QTest uses to resolve test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_projectdatabase.moc"
