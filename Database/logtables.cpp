// The log schema side of ProjectDatabase: the table, view and function scripts
// and their creators. The log writer slots come with the server's log writers;
// until then each warns once that it is not available yet.
#include "projectdatabase.h"

#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <mutex>

bool ProjectDatabase::initLogQueries()
{
    bool ok = false;
    const QStringList sections = loadScript(QStringLiteral(":/files/scripts/logdbtables.sql"), m_dbType, &ok);
    if (ok)
        m_logqueries = sections;
    return ok;
}

bool ProjectDatabase::createSchema_logs()
{
    return runSection(m_logqueries, 0);
}

bool ProjectDatabase::createTable_tagLog()
{
    return runSection(m_logqueries, 1);
}

bool ProjectDatabase::createTable_alarmLog()
{
    return runSection(m_logqueries, 2);
}

bool ProjectDatabase::createTable_event_log()
{
    return runSection(m_logqueries, 3);
}

bool ProjectDatabase::createSimpleView()
{
    return runSection(m_logqueries, 4);
}

bool ProjectDatabase::createTaglogIndexes()
{
    return runSection(m_logqueries, 5);
}

bool ProjectDatabase::createLCTTables()
{
    return runSection(m_logqueries, 6);
}

bool ProjectDatabase::createAAlrmTables()
{
    return runSection(m_logqueries, 7);
}

bool ProjectDatabase::createTable_agrTables()
{
    return runSection(m_logqueries, 8);
}

bool ProjectDatabase::createLogTables()
{
    if (!inConnectionThread("createLogTables"))
        return false;
    bool ok = createSchema_logs();
    ok = createTable_tagLog() && ok;
    ok = createTable_alarmLog() && ok;
    ok = createTable_event_log() && ok;
    ok = createSimpleView() && ok;
    ok = createTaglogIndexes() && ok;
    ok = createTable_agrTables() && ok;
    return ok;
}

bool ProjectDatabase::createViews()
{
    if (!inConnectionThread("createViews"))
        return false;
    QFile file(QStringLiteral(":/files/scripts/logdbviews.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString script = QString::fromUtf8(file.readAll());
    if (m_dbType != DB_SQLITE)
        cleanForPGSQL(script);
    else
        cleanForSQLITE(script);
    script.remove(QLatin1Char('\n'));

    bool any = false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    for (const QString &piece : script.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
        if (piece.trimmed().isEmpty())
            continue; // the tail after the last statement, or a mark on SQLite
        if (q.exec(piece)) {
            any = true;
        } else {
            qDebug().noquote() << q.lastError().text();
            qDebug().noquote() << piece;
        }
    }
    return any;
}

bool ProjectDatabase::createFunctions()
{
    if (!inConnectionThread("createFunctions"))
        return false;
    QFile file(QStringLiteral(":/files/scripts/functions.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString script = QString::fromUtf8(file.readAll());
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (q.exec(script))
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug() << "SQL Functions genereate error";
    QFile dump(QStringLiteral("queryAll.txt"));
    if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dump.write(script.toUtf8());
    return false;
}

bool ProjectDatabase::createTrigger()
{
    if (!inConnectionThread("createTrigger"))
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("DROP TRIGGER IF EXISTS taglog_master_trigger ON logs.tag_log; CREATE TRIGGER "
                              "taglog_master_trigger BEFORE INSERT ON logs.tag_log FOR EACH ROW EXECUTE PROCEDURE "
                              "logs.taglog_partition_function();")))
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug() << "SQL trigger genereate error";
    return false;
}

namespace {
// A log writer that is not there yet says so once, instead of dropping its rows
// silently.
void notAvailableYet(std::once_flag &once, const char *slot)
{
    std::call_once(once, [slot] { qWarning().noquote() << QLatin1String(slot) + QStringLiteral(": not available yet"); });
}
} // namespace

#define NOT_AVAILABLE_YET(slot)                                                                                        \
    do {                                                                                                               \
        static std::once_flag once;                                                                                    \
        notAvailableYet(once, slot);                                                                                   \
    } while (0)

void ProjectDatabase::logTagData(TagLog) { NOT_AVAILABLE_YET("logTagData"); }
void ProjectDatabase::logAlarmData(AlarmLog) { NOT_AVAILABLE_YET("logAlarmData"); }
void ProjectDatabase::logEventData(EventLog) { NOT_AVAILABLE_YET("logEventData"); }
void ProjectDatabase::clearLogs(LogType, int) { NOT_AVAILABLE_YET("clearLogs"); }
void ProjectDatabase::updateAgrTables(qint64) { NOT_AVAILABLE_YET("updateAgrTables"); }
void ProjectDatabase::vacuumDatabase() { NOT_AVAILABLE_YET("vacuumDatabase"); }
void ProjectDatabase::upsertLctData(TagLog) { NOT_AVAILABLE_YET("upsertLctData"); }
void ProjectDatabase::initInsertLctData(TagLog) { NOT_AVAILABLE_YET("initInsertLctData"); }
void ProjectDatabase::upsertAlogData(AlarmLog) { NOT_AVAILABLE_YET("upsertAlogData"); }
void ProjectDatabase::removeAlogData(AlarmLog) { NOT_AVAILABLE_YET("removeAlogData"); }
void ProjectDatabase::initInsertAAlogData(AlarmLog) { NOT_AVAILABLE_YET("initInsertAAlogData"); }
