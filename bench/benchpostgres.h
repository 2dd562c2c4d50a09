#ifndef BENCHPOSTGRES_H
#define BENCHPOSTGRES_H

// The maintenance connection to the test cluster (`scripts/pg-test-cluster`
// exports SCADA_PG_*), through which benchmarks create and drop their
// databases. Opened once, kept under one connection name.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

inline QSqlDatabase adminDb()
{
    QSqlDatabase admin = QSqlDatabase::contains(QStringLiteral("bench_admin"))
                             ? QSqlDatabase::database(QStringLiteral("bench_admin"))
                             : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
    admin.setHostName(QString::fromLocal8Bit(qgetenv("SCADA_PG_HOST")));
    admin.setPort(qgetenv("SCADA_PG_PORT").toInt());
    admin.setUserName(QString::fromLocal8Bit(qgetenv("SCADA_PG_USER")));
    admin.setPassword(QString::fromLocal8Bit(qgetenv("SCADA_PG_PASSWORD")));
    admin.setDatabaseName(QStringLiteral("postgres"));
    admin.open();
    return admin;
}

#endif
