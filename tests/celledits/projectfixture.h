#ifndef PROJECTFIXTURE_H
#define PROJECTFIXTURE_H

// A fresh project database of either dialect, a connected database object over
// it, the dialect's command-line client to look at it from outside, and a
// capture of debug lines. Shared by the cell edit and item model tests.

#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "definitions.h"
#include "projectdatabase.h"
#include "testsupport.h"

using testsupport::LogCapture;

class TestDb
{
public:
    explicit TestDb(DatabaseType type)
        : m_type(type)
    {
    }
    ~TestDb()
    {
        m_pdb.reset();
        if (isPg() && !m_name.isEmpty())
            testsupport::dropPgDatabase(m_name);
    }
    bool isPg() const { return m_type == DB_PGSQL; }

    // Creates the database with the project tables and connects an object to it.
    bool open(QString *why)
    {
        if (isPg()) {
            m_name = testsupport::createPgDatabase(QStringLiteral("models"), why);
            if (m_name.isEmpty())
                return false;
        } else {
            if (!m_dir.isValid()) {
                *why = QStringLiteral("no temporary dir");
                return false;
            }
            m_name = m_dir.filePath(QStringLiteral("project.db"));
        }
        m_pdb = std::make_unique<ProjectDatabase>(m_type, QStringLiteral("m"));
        LoginData l;
        l.dbName = m_name;
        if (isPg()) {
            const testsupport::PgServer s = testsupport::pgServer();
            l.serverAdr = s.host;
            l.serverPort = s.port;
            l.dbUserName = s.user;
            l.dbPassword = s.password;
        }
        l.dbType = m_type;
        m_pdb->setLoginInfo(l);
        if (!m_pdb->connectOnlyDataBase()) {
            *why = m_pdb->lastError();
            return false;
        }
        m_pdb->createTables();
        return true;
    }
    ProjectDatabase *pdb() const { return m_pdb.get(); }

    // Runs SQL through psql or sqlite3: what the tables hold, seen from outside.
    QString outside(const QString &sql) const
    {
        QProcess p;
        if (isPg()) {
            const testsupport::PgServer s = testsupport::pgServer();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PGPASSWORD"), s.password);
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("psql"),
                    {QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port), QStringLiteral("-U"),
                     s.user, QStringLiteral("-d"), m_name, QStringLiteral("-AtqX"), QStringLiteral("-v"),
                     QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"), sql});
        } else {
            p.start(QStringLiteral("sqlite3"), {m_name, sql});
        }
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            qWarning().noquote() << "outside SQL failed:" << p.readAllStandardError();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private:
    DatabaseType m_type;
    QTemporaryDir m_dir;
    QString m_name;
    std::unique_ptr<ProjectDatabase> m_pdb;
};

inline void addDialects()
{
    QTest::addColumn<int>("type");
    QTest::newRow("sqlite") << int(DB_SQLITE);
    QTest::newRow("postgresql") << int(DB_PGSQL);
}

// Opens a fresh database of the row's dialect as `db`, skipping PostgreSQL rows without a server.
#define OPEN_PROJECT_DB(db)                                                                                            \
    QFETCH(int, type);                                                                                                 \
    if (type == DB_PGSQL)                                                                                              \
        REQUIRE_PG();                                                                                                  \
    TestDb db{DatabaseType(type)};                                                                                     \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(db.open(&why), qPrintable(why));                                                                      \
    }

#endif
