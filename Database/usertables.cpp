// Users, groups and access rights, the connection pool and the upgrade of older
// project databases: the parts of ProjectDatabase that the user manager and the
// server's workers need besides the project tables.
#include "projectdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Pool connections are numbered per process: connection0, connection1, ...
std::atomic<int> poolCounter{0};
} // namespace

void ProjectDatabase::createDBPool()
{
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("connection%1").arg(poolCounter++);
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(m_db, name);
        if (clone.open())
            databasePool.append(clone);
        // a clone that does not open is left out without a message
    }
}

void ProjectDatabase::closePoolDbs()
{
    QStringList names;
    for (QSqlDatabase &db : databasePool) {
        names << db.connectionName();
        db.close();
    }
    // the handles go first, or the registry still sees the connections in use
    databasePool.clear();
    for (const QString &name : qAsConst(names))
        QSqlDatabase::removeDatabase(name);
}

bool ProjectDatabase::init_accessRightsData()
{
    // one transaction: 128 single commits are slow on SQLite files
    const bool tx = m_db.isOpen() && m_db.transaction();
    bool ok = false;
    for (int n = 1; n <= 128; ++n)
        ok = executeQuery(QStringLiteral("insert into access_rights(right_name) values('Right%1');").arg(n));
    if (tx)
        m_db.commit();
    return ok;
}

bool ProjectDatabase::init_groupsData()
{
    const bool tx = m_db.isOpen() && m_db.transaction();
    bool ok = false;
    for (int n = 1; n <= 128; ++n)
        ok = executeQuery(
            QStringLiteral("insert into user_groups(group_name, rights, rights2) values('Group%1' , 0 ,0);").arg(n));
    if (tx)
        m_db.commit();
    return ok;
}

void ProjectDatabase::authenticateUser(UserData_t ud, int seskey)
{
    if (!m_db.isOpen())
        return;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT count(username) from users WHERE username = :username AND password = :password"));
    q.bindValue(QStringLiteral(":username"), ud.username);
    q.bindValue(QStringLiteral(":password"), ud.password);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        emit authUserResponse(false, ud, seskey);
        return;
    }
    if (q.next() && q.value(0).toInt() > 0) {
        q.finish();
        const QList<UserData_t *> users = userList();
        UserData_t found;
        bool haveRow = false;
        for (UserData_t *u : users) {
            if (!haveRow && u->username == ud.username) {
                found = *u;
                haveRow = true;
            }
            delete u;
        }
        if (haveRow) {
            emit authUserResponse(true, found, seskey);
            return;
        }
    }
    emit authUserResponse(false, ud, seskey);
}

void ProjectDatabase::compatibilityCheck()
{
    const bool pg = m_dbType == DB_PGSQL;

    // 1, 2: old Turkish names
    checkIfTableNameUptoDate(QStringLiteral("kanal_list"), QStringLiteral("channels"));
    checkIfTableNameUptoDate(QStringLiteral("tag_list"), QStringLiteral("tags"));
    checkIfTableNameUptoDate(QStringLiteral("alarmlar"), QStringLiteral("alarms"));
    checkIfSequenceNameUptoDate(QStringLiteral("kanal_list_kanal_id_seq"), QStringLiteral("channels_kanal_id_seq"));
    checkIfSequenceNameUptoDate(QStringLiteral("tag_list_tag_id_seq"), QStringLiteral("tags_tag_id_seq"));
    checkIfSequenceNameUptoDate(QStringLiteral("alarmlar_alarm_id_seq"), QStringLiteral("alarms_alarm_id_seq"));

    // 3: columns added by later releases, with their defaults written; a table
    // that does not exist yet is created whole by the creators instead
    static const char *const projectColumns[][2] = {
        {"channels", "station"},       {"channels", "enabled"},         {"channels", "logicpropath"},
        {"channels", "description"},   {"alarms", "limit_tag2_id"},     {"alarms", "readright1"},
        {"alarms", "readright2"},      {"alarms", "subscribers"},       {"tags", "readright1"},
        {"tags", "readright2"},        {"tags", "writeright1"},         {"tags", "writeright2"},
        {"tags", "loggingmethod"},     {"tags", "enabled"},             {"tags", "protocolobjecttype"},
        {"tags", "keywords"},          {"tags", "description"},         {"tags", "unitname"},
        {"users", "specialroles"},     {"users", "mailnotifications"},
    };
    for (const auto &c : projectColumns) {
        if (checkIfRelationExists(QLatin1String(c[0])))
            checkIfColumnExists(QLatin1String(c[0]), QLatin1String(c[1]), true);
    }

    // The log schema lives on PostgreSQL only.
    const bool logs = pg && checkIfRelationExists(QStringLiteral("tag_log"));
    if (logs) {
        checkIfColumnExists(QStringLiteral("event_log"), QStringLiteral("ip_addr"), true);
        // 4: log-schema columns, no default
        static const char *const agr[] = {"tag_log_agrmin",  "tag_log_agrhour",  "tag_log_agrday",
                                          "tag_log_agrweek", "tag_log_agrmonth", "tag_log_agryear"};
        if (checkIfRelationExists(QStringLiteral("tag_log_agrmin"))) {
            for (const char *col : {"data_median", "median_logtime", "logdate"})
                for (const char *t : agr)
                    checkIfColumnExists(QLatin1String(t), QLatin1String(col), false);
        }
        for (const char *col : {"timesource", "qualifier", "logdate"})
            checkIfColumnExists(QStringLiteral("logs.tag_log"), QLatin1String(col), false);
    }

    // 5: the logging frequency became a real number
    if (pg && checkIfRelationExists(QStringLiteral("tags")))
        queryCustomCommand(QStringLiteral("ALTER TABLE public.tags ALTER COLUMN loggingfreq TYPE double precision"));

    // 6: tables missing in older databases
    if (!checkIfRelationExists(QStringLiteral("users")))
        createTable_users();
    if (!checkIfRelationExists(QStringLiteral("access_rights")))
        createTable_accessRights();
    if (!checkIfRelationExists(QStringLiteral("user_groups")))
        createTable_userGroups();
    if (pg) {
        if (!checkIfRelationExists(QStringLiteral("tag_log")))
            createLogTables();
        if (!checkIfRelationExists(QStringLiteral("tag_log_agrmin"))) {
            createTaglogIndexes();
            createTable_agrTables();
        }
        if (!checkIfRelationExists(QStringLiteral("lct_table")))
            createLCTTables();
        if (!checkIfRelationExists(QStringLiteral("aalm_table")))
            createAAlrmTables();

        // Older databases number tag log rows with a 32-bit sequence, which runs
        // out within weeks at plant rates. Rewriting every day table to widen it
        // is too costly; ids need only be unique within a day table, so the
        // sequence wraps instead.
        queryCustomCommand(QStringLiteral(
            "DO $$ DECLARE seq text := pg_get_serial_sequence('logs.tag_log', 'taglog_id'); BEGIN "
            "IF seq IS NOT NULL AND (SELECT data_type FROM information_schema.columns WHERE table_schema = 'logs' "
            "AND table_name = 'tag_log' AND column_name = 'taglog_id') = 'integer' THEN "
            "EXECUTE format('ALTER SEQUENCE %s CYCLE', seq); END IF; END $$"));

        // 7: active-alarm columns
        checkIfColumnExists(QStringLiteral("aalm_table"), QStringLiteral("user_name"), true);
        checkIfColumnExists(QStringLiteral("aalm_table"), QStringLiteral("ackmessage"), true);

        // 8: views, functions and trigger of the running program
        qDebug() << ">createViews";
        createViews();
        qDebug() << "<createViews";
        qDebug() << ">createFunctions";
        createFunctions();
        qDebug() << "<createFunctions";
        qDebug() << ">createTrigger";
        createTrigger();
        qDebug() << "<createTrigger";
    }
}
