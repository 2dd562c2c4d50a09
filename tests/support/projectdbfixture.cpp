/*
 * Sets up a throwaway project database of either dialect and reads it back for the tests. The
 * database object under test connects to it. Rows are checked through the psql or sqlite3 client,
 * or through a second Qt connection of the fixture's own, opened lazily under a per-process unique
 * name. The destructor runs in reverse: it closes the object's connection, then the fixture's own
 * connection, and only then drops a PostgreSQL database. LogDb reuses this but reads on the
 * object's own connection. Free helpers supply the PostgreSQL login, a test channel with its tags,
 * dialect rows, and the environment for report tests.
 */
#include "projectdbfixture.h"

#include <QAtomicInt>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <ctime>

namespace testsupport {

ProjectDb::ProjectDb(DatabaseType type)
    : m_type(type)
{
}

ProjectDb::~ProjectDb()
{
    // Both connections are closed before the drop, because PostgreSQL refuses to drop a database
    // that still has open sessions.
    pdb.reset();
    if (!m_outside.isEmpty()) {
        // The QSqlDatabase handle here is a temporary that dies at the end of the statement,
        // before removeDatabase() runs.
        QSqlDatabase::database(m_outside, false).close();
        QSqlDatabase::removeDatabase(m_outside);
    }
    if (isPg() && !m_name.isEmpty())
        dropPgDatabase(m_name);
}

bool ProjectDb::create(QString *why)
{
    if (isPg()) {
        m_name = createPgDatabase(QStringLiteral("pdb"), why);
        // An empty name marks failure; for SQLite only a file path is chosen, with nothing created
        // yet.
        return !m_name.isEmpty();
    }
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary dir");
        return false;
    }
    m_name = m_dir.filePath(QStringLiteral("project.db"));
    return true;
}

bool ProjectDb::open(QString *why, bool tables)
{
    if (!create(why))
        return false;
    pdb = std::make_unique<ProjectDatabase>(m_type, QStringLiteral("t"));
    pdb->setLoginInfo(login());
    // On failure pdb stays set; the destructor resets it.
    if (!pdb->connectOnlyDataBase()) {
        *why = pdb->lastError();
        return false;
    }
    if (tables)
        pdb->createTables();
    return true;
}

void addChannelTags(ProjectDatabase *pdb, const QList<QPair<int, QString>> &tags)
{
    pKanalDef_t ch;
    ch.Id = 1;
    ch.Name = QStringLiteral("PLC1");
    pdb->insertChannelWithId(&ch);
    for (const auto &tag : tags) {
        pEtiketDef_t t;
        t.Id = tag.first;
        t.Kanal_Id = 1;
        t.Name = tag.second;
        pdb->insertTagWithId(&t);
    }
    pdb->initTagChannelItemModel();
}

LoginData pgLogin(const QString &dbName)
{
    const PgServer s = pgServer();
    LoginData l;
    l.serverAdr = s.host;
    l.serverPort = s.port;
    l.dbName = dbName;
    l.dbUserName = s.user;
    l.dbPassword = s.password;
    l.dbType = DB_PGSQL;
    return l;
}

LoginData ProjectDb::login() const
{
    if (isPg())
        return pgLogin(m_name);
    LoginData l;
    l.dbName = m_name;
    l.dbType = m_type;
    return l;
}

namespace {
QString runClient(const QString &program, const QStringList &args, const QString &password = QString())
{
    QProcess p;
    QProcessEnvironment env = utf8Environment(); // rows with text outside ASCII
    // A null password leaves PGPASSWORD unset; an empty but non-null one still sets it.
    if (!password.isNull())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        qWarning().noquote() << program << "failed:" << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
} // namespace

QString psql(const QString &database, const QString &sql)
{
    const PgServer s = pgServer();
    // -AtqX prints bare rows without psqlrc, and ON_ERROR_STOP makes the first error end psql with
    // a non-zero code, so runClient warns.
    return runClient(QStringLiteral("psql"),
                     {QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"),
                      s.user, QStringLiteral("-d"), database, QStringLiteral("-AtqX"), QStringLiteral("-v"),
                      QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql},
                     s.password);
}

QString sqlite3(const QString &file, const QString &sql)
{
    return runClient(QStringLiteral("sqlite3"), {file, sql});
}

QString ProjectDb::outside(const QString &sql) const
{
    return isPg() ? psql(m_name, sql) : sqlite3(m_name, sql);
}

QString ProjectDb::tableList() const
{
    // Both statements give one line of names in order: tables "b" and "a" give "a,b".
    const QString sql = isPg() ? QStringLiteral("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables "
                                                "WHERE schemaname='public'")
                               : QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                                "WHERE type='table' ORDER BY name)");
    return outside(sql);
}

QString ProjectDb::connection() const
{
    if (!m_outside.isEmpty())
        return m_outside;
    // The counter is shared by all fixtures, so two live ones get "fixture_outside0" and
    // "fixture_outside1" rather than one name.
    static QAtomicInt counter;
    m_outside = QStringLiteral("fixture_outside%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase o = QSqlDatabase::addDatabase(isPg() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_outside);
    const LoginData l = login();
    o.setDatabaseName(l.dbName);
    o.setHostName(l.serverAdr);
    o.setPort(l.serverPort);
    o.setUserName(l.dbUserName);
    o.setPassword(l.dbPassword);
    // The name is returned even when opening fails; later statements then fail and warn.
    if (!o.open())
        qWarning().noquote() << "outside connection failed:" << o.lastError().text();
    return m_outside;
}

QString ProjectDb::value(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    if (!q.exec(sql)) {
        qWarning().noquote() << "outside statement failed:" << q.lastError().text() << sql;
        return QStringLiteral("<error>");
    }
    // No row gives a null string, which is distinct from "<error>".
    return q.next() ? q.value(0).toString() : QString();
}

QStringList queryRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning().noquote() << "statement failed:" << q.lastError().text() << sql;
        return {QStringLiteral("ERROR")};
    }
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.isNull(i) ? QStringLiteral("N") : q.value(i).toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

QStringList ProjectDb::rows(const QString &sql) const
{
    return queryRows(QSqlDatabase::database(connection(), false), sql);
}

int ProjectDb::count(const QString &tableAndWhere) const
{
    // count("tags WHERE id > 2") runs "SELECT count(*) FROM tags WHERE id > 2"; a failure yields
    // "<error>", which toInt() reads as 0.
    return value(QStringLiteral("SELECT count(*) FROM ") + tableAndWhere).toInt();
}

bool ProjectDb::exec(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    if (q.exec(sql))
        return true;
    qWarning().noquote() << "outside statement failed:" << q.lastError().text() << sql;
    return false;
}

bool LogDb::open(QString *why, bool withSchema)
{
    if (!ProjectDb::open(why, withSchema))
        return false;
    if (withSchema)
        pdb->compatibilityCheck();
    return true;
}

QStringList LogDb::rows(const QString &sql) const
{
    // Here the database is looked up by pdb's connection name, not the fixture's own.
    return queryRows(QSqlDatabase::database(pdb->connectionName()), sql);
}

QString LogDb::one(const QString &sql) const
{
    const QStringList r = rows(sql);
    // No rows gives a null string; a failure gives "ERROR".
    return r.isEmpty() ? QString() : r.first();
}

ReportTestEnvironment::ReportTestEnvironment(const char *zone)
{
    qputenv("TZ", zone);
    // tzset() makes the C library apply the new TZ to local-time calls at once.
    tzset();
    qputenv("HOME", m_home.path().toLocal8Bit());
}

void addDialects()
{
    QTest::addColumn<int>("type");
    QTest::newRow("sqlite") << int(DB_SQLITE);
    QTest::newRow("postgresql") << int(DB_PGSQL);
}

} // namespace testsupport
