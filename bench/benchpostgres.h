#ifndef BENCHPOSTGRES_H
#define BENCHPOSTGRES_H

// The test cluster (`scripts/pg-test-cluster` exports SCADA_PG_*): the login
// to one of its databases, and the maintenance connection through which
// benchmarks create and drop their databases (opened once, kept under one
// connection name).

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "definitions.h"
#include "projectdatabase.h"

inline LoginData benchLogin(const QString &db)
{
    LoginData l;
    l.serverAdr = QString::fromLocal8Bit(qgetenv("SCADA_PG_HOST"));
    l.serverPort = qgetenv("SCADA_PG_PORT").toInt();
    l.dbUserName = QString::fromLocal8Bit(qgetenv("SCADA_PG_USER"));
    l.dbPassword = QString::fromLocal8Bit(qgetenv("SCADA_PG_PASSWORD"));
    l.dbName = db;
    l.dbType = DB_PGSQL;
    return l;
}

inline QSqlDatabase adminDb()
{
    QSqlDatabase admin = QSqlDatabase::contains(QStringLiteral("bench_admin"))
                             ? QSqlDatabase::database(QStringLiteral("bench_admin"))
                             : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
    const LoginData l = benchLogin(QStringLiteral("postgres"));
    admin.setHostName(l.serverAdr);
    admin.setPort(l.serverPort);
    admin.setUserName(l.dbUserName);
    admin.setPassword(l.dbPassword);
    admin.setDatabaseName(l.dbName);
    admin.open();
    return admin;
}

// Creates the database `name` on the cluster and connects to it; a benchmark
// without its cluster ends here.
inline std::unique_ptr<ProjectDatabase> createBenchDatabase(const QString &name)
{
    QSqlQuery(adminDb()).exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    auto pdb = std::make_unique<ProjectDatabase>(DB_PGSQL, QStringLiteral("bench"));
    pdb->setLoginInfo(benchLogin(name));
    if (!pdb->connectOnlyDataBase()) {
        std::fprintf(stderr, "no PostgreSQL: %s\n", qPrintable(pdb->lastError()));
        std::exit(1);
    }
    return pdb;
}

#endif
