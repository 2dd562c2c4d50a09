#ifndef SCADA_PROJECTDBFIXTURE_H
#define SCADA_PROJECTDBFIXTURE_H

// The project-database fixture of the database tests: a fresh database of
// either dialect (a PostgreSQL database on the test cluster, or an SQLite file
// in a temporary folder), a database object connected to it when asked, and
// two ways to look at the rows from outside that object: the dialect's
// command-line client and a connection of the fixture's own.

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "definitions.h"
#include "projectdatabase.h"
#include "testsupport.h"

namespace testsupport {

class ProjectDb
{
public:
    explicit ProjectDb(DatabaseType type);
    ~ProjectDb();
    ProjectDb(const ProjectDb &) = delete;
    ProjectDb &operator=(const ProjectDb &) = delete;

    DatabaseType type() const { return m_type; }
    bool isPg() const { return m_type == DB_PGSQL; }

    // Creates the empty database; false (and the reason) when it cannot.
    bool create(QString *why);
    // Creates the database and connects a database object to it, without the
    // once-per-process upgrade; with `tables` the project tables are created.
    bool open(QString *why, bool tables = true);

    LoginData login() const;
    QString name() const { return m_name; }

    // Through the command-line client (psql or sqlite3): any script, the rows
    // as the client prints them (columns joined by '|', rows by new lines).
    QString outside(const QString &sql) const;
    // The tables of the public schema, comma-separated in name order.
    QString tableList() const;

    // Through the fixture's own connection.
    // The first column of the first row; "<error>" when the statement fails.
    QString value(const QString &sql) const;
    // Every row, columns joined by '|', NULL as "N"; {"ERROR"} on failure.
    QStringList rows(const QString &sql) const;
    int count(const QString &tableAndWhere) const;
    bool exec(const QString &sql) const;

    // The object open() connected (prefix "t"); reset it to close its connection.
    std::unique_ptr<ProjectDatabase> pdb;

private:
    QString connection() const;

    DatabaseType m_type;
    QTemporaryDir m_dir;
    QString m_name;
    mutable QString m_outside;
};

// Login data for a database of the PostgreSQL test cluster.
LoginData pgLogin(const QString &dbName);

// For the tests of the log side: a PostgreSQL database with the project tables
// and the whole log schema (or empty, for fixtures of older layouts). Its rows
// are read on the object's own connection, so its session settings count.
class LogDb : public ProjectDb
{
public:
    LogDb()
        : ProjectDb(DB_PGSQL)
    {
    }
    bool open(QString *why, bool withSchema = true);
    // Rows of a statement on the object's connection, columns joined by '|',
    // NULL as "N"; {"ERROR"} when it fails.
    QStringList rows(const QString &sql) const;
    QString one(const QString &sql) const;
    bool run(const QString &sql) const { return pdb->executeQuery(sql); }
};

// For report tests: local time in a fixed zone, and a throwaway home folder for
// the statement files the log side writes there. Make it first in main().
class ReportTestEnvironment
{
public:
    explicit ReportTestEnvironment(const char *zone);

private:
    QTemporaryDir m_home;
};

// Tags (id, name) on one channel "PLC1" (id 1), then the object's channel and
// tag models loaded from the database, the placeholder tag -1 first.
void addChannelTags(ProjectDatabase *pdb, const QList<QPair<int, QString>> &tags);

// The two dialects as rows of a data-driven test (column "type").
void addDialects();

// Every row of a statement on a connection, columns joined by '|', NULL as "N";
// {"ERROR"} (and a warning) when the statement fails.
QStringList queryRows(const QSqlDatabase &db, const QString &sql);

// A script through psql on a database of the test cluster (the maintenance
// database "postgres" included), or through sqlite3 on a file; the output as
// the client prints it.
QString psql(const QString &database, const QString &sql);
QString sqlite3(const QString &file, const QString &sql);

} // namespace testsupport

// Opens a fresh database with the project tables as `db` for the row's dialect,
// skipping (locally) or failing (in CI) the PostgreSQL row without a server.
#define OPEN_PROJECT_DB(db)                                                                                            \
    QFETCH(int, type);                                                                                                 \
    if (type == DB_PGSQL)                                                                                              \
        REQUIRE_PG();                                                                                                  \
    testsupport::ProjectDb db{DatabaseType(type)};                                                                     \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(db.open(&why), qPrintable(why));                                                                      \
    }

#define OPEN_LOGDB(db)                                                                                                 \
    REQUIRE_PG();                                                                                                      \
    testsupport::LogDb db;                                                                                             \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(db.open(&why), qPrintable(why));                                                                      \
    }

#endif
