// The log schema side of ProjectDatabase: the table script and its creators.
// The log writers, views, stored functions and trigger are added with the log
// writers; until then their slots accept calls and do nothing.
#include "projectdatabase.h"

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
    return false; // comes with the views script
}

bool ProjectDatabase::createFunctions()
{
    return false; // comes with the stored functions script
}

bool ProjectDatabase::createTrigger()
{
    return false; // needs the partition function of the functions script
}

void ProjectDatabase::logTagData(TagLog) {}
void ProjectDatabase::logAlarmData(AlarmLog) {}
void ProjectDatabase::logEventData(EventLog) {}
void ProjectDatabase::clearLogs(LogType, int) {}
void ProjectDatabase::updateAgrTables(qint64) {}
void ProjectDatabase::vacuumDatabase() {}
void ProjectDatabase::upsertLctData(TagLog) {}
void ProjectDatabase::initInsertLctData(TagLog) {}
void ProjectDatabase::upsertAlogData(AlarmLog) {}
void ProjectDatabase::removeAlogData(AlarmLog) {}
void ProjectDatabase::initInsertAAlogData(AlarmLog) {}
