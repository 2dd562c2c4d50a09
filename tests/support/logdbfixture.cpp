/*
 * Fixtures for a throwaway PostgreSQL log database. pgLogin turns the test cluster's settings into
 * LoginData; LogDb creates a database, connects a ProjectDatabase to it and drops it on
 * destruction, and its query helpers flatten results into strings for comparison.
 * ReportTestEnvironment sets the process time zone and home folder.
 */
#include "logdbfixture.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "testsupport.h"

#include <ctime>

namespace testsupport {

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

LogDb::~LogDb()
{
    // The connection is released first because PostgreSQL refuses to drop a database that still
    // has open sessions.
    pdb.reset();
    if (!m_name.isEmpty())
        dropPgDatabase(m_name);
}

bool LogDb::open(QString *why, bool withSchema)
{
    // An empty name marks failure, and it also makes the destructor skip the drop.
    m_name = createPgDatabase(QStringLiteral("logs"), why);
    if (m_name.isEmpty())
        return false;
    pdb = std::make_unique<ProjectDatabase>(DB_PGSQL, QStringLiteral("logdb"));
    pdb->setLoginInfo(pgLogin(m_name));
    // On a failed connect the name is already set, so the database is still dropped when the
    // fixture goes.
    if (!pdb->connectOnlyDataBase()) {
        *why = pdb->lastError();
        return false;
    }
    if (withSchema) {
        pdb->createTables();
        pdb->compatibilityCheck();
    }
    return true;
}

QStringList LogDb::rows(const QString &sql) const
{
    QStringList out;
    // Runs on the same named connection as pdb.
    QSqlQuery q(QSqlDatabase::database(pdb->connectionName()));
    if (!q.exec(sql)) {
        qWarning().noquote() << q.lastError().text() << sql;
        return {QStringLiteral("ERROR")};
    }
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.isNull(i) ? QStringLiteral("N") : q.value(i).toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

QString LogDb::one(const QString &sql) const
{
    const QStringList r = rows(sql);
    // A query that returns no rows gives a null string.
    return r.isEmpty() ? QString() : r.first();
}

bool LogDb::run(const QString &sql) const
{
    return pdb->executeQuery(sql);
}

ReportTestEnvironment::ReportTestEnvironment(const char *zone)
{
    qputenv("TZ", zone);
    // tzset makes the C library's local time conversions pick up the new TZ.
    tzset();
    qputenv("HOME", m_home.path().toLocal8Bit());
}

} // namespace testsupport
