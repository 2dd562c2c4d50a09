#ifndef SCADA_LOGDBFIXTURE_H
#define SCADA_LOGDBFIXTURE_H

#include <QString>
#include <QTemporaryDir>
#include <QStringList>

#include <memory>

#include "definitions.h"
#include "projectdatabase.h"

namespace testsupport {

// Login data for a database of the PostgreSQL test cluster.
LoginData pgLogin(const QString &dbName);

// A fresh PostgreSQL database with the project tables and the whole log schema
// (or empty, for fixtures of older layouts), connected without the
// once-per-process upgrade. Dropped when the fixture goes.
class LogDb
{
public:
    LogDb() = default;
    ~LogDb();
    LogDb(const LogDb &) = delete;
    LogDb &operator=(const LogDb &) = delete;

    bool open(QString *why, bool withSchema = true);
    // Rows of a statement on the object's connection, columns joined by '|',
    // NULL as "N"; {"ERROR"} when it fails.
    QStringList rows(const QString &sql) const;
    QString one(const QString &sql) const;
    bool run(const QString &sql) const;
    QString name() const { return m_name; }

    std::unique_ptr<ProjectDatabase> pdb;

private:
    QString m_name;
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

} // namespace testsupport

#define OPEN_LOGDB(db)                                                                                                 \
    REQUIRE_PG();                                                                                                      \
    testsupport::LogDb db;                                                                                             \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(db.open(&why), qPrintable(why));                                                                      \
    }

#endif
