#ifndef DEFAULTDATABASE_H
#define DEFAULTDATABASE_H

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include "definitions.h"

// One connection per process to the PostgreSQL server's maintenance database
// "postgres": tests a login and creates databases before any project database
// exists. Registered under Qt's default connection name; GUI thread only.
class DefaultDatabase : public QObject
{
    Q_OBJECT
public:
    static DefaultDatabase *instance();
    ~DefaultDatabase() override;

    bool setLoginInfo(LoginData loginData);
    bool connectDataBase();
    void disconnectDataBase();
    bool checkIfDatabaseExists(QString dbName);
    bool createDatabase(QString dbName);
    bool createUserDatabase();
    bool queryCustomCommand(QString query);
    QString lastError();

private:
    DefaultDatabase();

    QSqlDatabase m_db;
    QString m_refused; // why the last database name was refused
    static DefaultDatabase *m_instance;
};

#endif // DEFAULTDATABASE_H
