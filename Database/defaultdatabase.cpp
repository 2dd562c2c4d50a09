/*
 * Wraps one lazily created connection to the server's "postgres" maintenance database.
 * setLoginInfo sets host, port, user and password, connectDataBase opens the connection, and the
 * checks and creates run on it while it is open. createDatabase checks the name itself and keeps
 * the reason for a refusal. lastError reports that reason ahead of the driver's error.
 */
#include "defaultdatabase.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

DefaultDatabase *DefaultDatabase::m_instance = nullptr;

// Created on the first call and then kept; the destructor clears the pointer, so a later call
// builds a new instance.
DefaultDatabase *DefaultDatabase::instance()
{
    if (!m_instance)
        m_instance = new DefaultDatabase;
    return m_instance;
}

DefaultDatabase::DefaultDatabase()
{
    // Registered under Qt's default connection name; nothing is opened until connectDataBase is
    // called.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
}

DefaultDatabase::~DefaultDatabase()
{
    if (m_db.isOpen())
        m_db.close();
    if (m_instance == this)
        m_instance = nullptr;
}

bool DefaultDatabase::setLoginInfo(LoginData loginData)
{
    // False when the QPSQL driver could not be loaded, and then no login data is set.
    if (!m_db.isValid())
        return false;
    m_db.setDatabaseName(QStringLiteral("postgres"));
    m_db.setPort(loginData.serverPort > 0 ? loginData.serverPort : -1); // 0: the driver's default
    m_db.setHostName(loginData.serverAdr);
    m_db.setUserName(loginData.dbUserName);
    m_db.setPassword(loginData.dbPassword);
    return true;
}

bool DefaultDatabase::connectDataBase()
{
    // Any earlier refusal is forgotten, so lastError from here on reports the driver's state.
    m_refused.clear();
    if (m_db.isOpen())
        return true;
    return m_db.open();
}

void DefaultDatabase::disconnectDataBase()
{
    m_db.close();
}

bool DefaultDatabase::checkIfDatabaseExists(QString dbName)
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT count(datname) FROM pg_catalog.pg_database WHERE "
                             "pg_catalog.pg_database.datname=:name"));
    q.bindValue(QStringLiteral(":name"), dbName);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        return false;
    }
    return q.next() && q.value(0).toInt() > 0;
}

bool DefaultDatabase::createDatabase(QString dbName)
{
    if (!m_db.isOpen())
        return false;
    // The name goes into the statement as an identifier: fold it as PostgreSQL
    // folds an unquoted name, and accept only a plain one.
    const QString name = dbName.toLower();
    // For example, "Plant_01" folds to "plant_01" and passes; "plant-01", "1plant" and any name
    // longer than 63 characters are refused.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch()) {
        m_refused = QStringLiteral("Refused database name: %1").arg(dbName);
        qDebug().noquote() << m_refused;
        return false;
    }
    m_refused.clear();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // An identifier cannot be bound as a parameter, so the name goes into the text; the check
    // above limits it to lowercase letters, digits and underscores.
    if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        qDebug() << "Error with the sql: " << q.lastError();
        return false;
    }
    return true;
}

bool DefaultDatabase::createUserDatabase()
{
    return createDatabase(QStringLiteral("zentriplexuser_db"));
}

// Runs the text as given on this connection; on failure both the error and the statement are
// logged.
bool DefaultDatabase::queryCustomCommand(QString query)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(query)) {
        qDebug().noquote() << q.lastError().text();
        qDebug().noquote() << query;
        return false;
    }
    return true;
}

QString DefaultDatabase::lastError()
{
    // A refused name takes precedence over the driver's error until connectDataBase or an accepted
    // name clears it.
    if (!m_refused.isEmpty())
        return m_refused;
    return m_db.lastError().text();
}
