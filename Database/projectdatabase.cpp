/*
 * Manages one project database connection per object. The constructor picks a Qt SQL driver from
 * the database type and registers a uniquely named connection in the calling thread; the login
 * fields are kept in m_login as well as on the handle. Almost every operation first checks with
 * inConnectionThread that it runs in that registering thread, and refuses with a warning
 * otherwise. Schema work loads a resource script, rewrites its placeholders for the dialect,
 * splits it into indexed sections and runs each section as one transaction, with ownership changes
 * run after the commit. connectDataBase opens the connection, sets the session time zone and, once
 * per process under a mutex, runs the compatibility check and the sequence fix; releaseConnections
 * undoes the registration, either at once or by handing the close to the owning thread.
 */
#include "projectdatabase.h"

#include <QMutexLocker>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>

#include <mutex>

#include "databaseresources.h"
#include "projectrows.h"

// Shared by all instances; each constructor pre-increments it, so the first object gets 1 and
// every base connection name carries a different number.
std::atomic<int> ProjectDatabase::m_uid{0};
std::atomic<int> ProjectDatabase::curRunDB{0};
std::atomic<int> ProjectDatabase::countToLog{0};

namespace {

// The script's sections are separated by "<=>" and are addressed by position, 0 to 6, by the
// createTable_ methods.
const char *const kProjectScript = ":/files/scripts/prodbtables.sql";

// Any other type gives an empty name, which registerConnection and openConnection take to mean
// that no connection can be made.
QString driverFor(int dbType)
{
    switch (dbType) {
    case DB_SQLITE:
        return QStringLiteral("QSQLITE");
    case DB_PGSQL:
        return QStringLiteral("QPSQL");
    default:
        return QString();
    }
}

// Owner changes need a superuser; they run apart so a plain role still gets its tables.
bool isOwnerStatement(const QString &sql)
{
    // Matches a statement such as "alter table tags owner to admin" in any letter case; the
    // pattern needs whitespace after TO.
    static const QRegularExpression re(
        QStringLiteral("^\\s*ALTER\\s+(TABLE|VIEW|SCHEMA|SEQUENCE|FUNCTION)\\s+\\S+\\s+OWNER\\s+TO\\s"),
        QRegularExpression::CaseInsensitiveOption);
    // The appended space lets a statement that ends right after TO still meet the trailing \s of
    // the pattern.
    return re.match(sql + QLatin1Char(' ')).hasMatch();
}

// The upgrade check and the sequence fix run once per process, and never two at a time.
std::mutex &upgradeMutex()
{
    // A function-local static is built once, thread-safely, on first use, so every instance in
    // every thread locks the same mutex.
    static std::mutex m;
    return m;
}

} // namespace

// No connection is opened here. The calling thread becomes the connection thread. Example: proName
// "plant" on the third object gives the base name "plantproject_db3". If the script cannot be
// loaded, m_queries stays as it was and later sections run empty.
ProjectDatabase::ProjectDatabase(DatabaseType dbType, const QString &proName, QObject *parent)
    : QObject(parent)
    , m_dbType(dbType)
{
    initDatabaseResources();
    const int uid = ++m_uid;
    m_baseName = proName + QStringLiteral("project_db%1").arg(uid);
    m_connectionName = m_baseName;
    m_login.dbType = dbType;
    registerConnection();
    initQueries();
    initLogQueries();
    createModels();
}

ProjectDatabase::~ProjectDatabase()
{
    if (waitingRows() > 0)
        qWarning().noquote() << QStringLiteral("%1 rows not written: the database was away").arg(waitingRows());
    // The destructor may run outside the connection thread; releaseConnections then leaves an
    // opened connection to that thread instead of closing it here.
    releaseConnections("~ProjectDatabase");
}

namespace {
// Closes and unregisters connections; runs in the thread that opened them.
void closeConnections(const QStringList &names)
{
    for (const QString &name : names) {
        {
            // The handle lives in its own block so it is gone before removeDatabase, which
            // otherwise reports the connection as still in use; the false argument looks it up
            // without opening it.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}
} // namespace

void ProjectDatabase::registerConnection()
{
    const QString driver = driverFor(m_dbType);
    if (driver.isEmpty())
        return; // no usable dialect: m_db stays invalid
    // A connection left to another thread keeps its name until that thread lets it go.
    QString name = m_baseName;
    // Example: if "plantproject_db3" is still registered because another thread holds it, the loop
    // tries "plantproject_db3_1", then "plantproject_db3_2", until a free name turns up.
    for (int n = 1; QSqlDatabase::contains(name); ++n)
        name = QStringLiteral("%1_%2").arg(m_baseName).arg(n);
    m_connectionName = name;
    m_db = QSqlDatabase::addDatabase(driver, name);
    // inConnectionThread, openConnection and releaseConnections compare the current thread against
    // this one.
    m_connectionThread = QThread::currentThread();
    // A parentless QObject created here belongs to this thread, so a call queued on it later runs
    // in this thread's event loop.
    m_ownerContext = new QObject;
    // The values come from m_login, so a connection registered again after a thread change keeps
    // what setLoginInfo and the setters stored.
    m_db.setDatabaseName(m_login.dbName);
    // 0 means the driver's default, as setLoginInfo maps it
    m_db.setPort(m_login.serverPort > 0 ? m_login.serverPort : -1);
    m_db.setHostName(m_login.serverAdr);
    m_db.setUserName(m_login.dbUserName);
    m_db.setPassword(m_login.dbPassword);
}

// Lets go of the main connection and the pool. In the thread that opened them
// they are closed and unregistered at once. From any other thread an opened
// connection is never touched: it is handed to its own thread, which closes it
// the next time that thread runs its event loop.
void ProjectDatabase::releaseConnections(const char *operation)
{
    releaseModels(); // results filled on a connection must not outlive it
    // kept statements are released on their connection's thread, with it
    QHash<QString, QSqlQuery> prepared;
    // The swap leaves m_prepared empty on every path, while the statements live on until they can
    // be dropped in the right thread.
    prepared.swap(m_prepared);
    m_wantOpen = false;
    QStringList names;
    // Any pool connection counts as possibly opened without asking it.
    bool opened = !databasePool.isEmpty();
    if (m_db.isValid()) {
        names << m_db.connectionName();
        opened = opened || m_db.isOpen();
    }
    for (const QSqlDatabase &db : qAsConst(databasePool))
        names << db.connectionName();
    // A connection that was never opened holds nothing of its thread's.
    const bool here = m_connectionThread == QThread::currentThread() || !opened;
    if (here) {
        prepared.clear();
        m_db.close();
        for (QSqlDatabase &db : databasePool)
            db.close();
    }
    // the handles go first, or the registry still sees the connections in use
    m_db = QSqlDatabase();
    databasePool.clear();
    QObject *context = m_ownerContext;
    m_ownerContext = nullptr;

    if (here) {
        for (const QString &name : qAsConst(names))
            QSqlDatabase::removeDatabase(name);
        delete context;
        return;
    }
    qWarning().noquote() << QStringLiteral("%1 called from another thread: %2 left to the thread that opened it")
                                .arg(QLatin1String(operation), names.join(QStringLiteral(", ")));
    // Without a context nothing is queued, and the names stay in the registry.
    if (context) {
        QMetaObject::invokeMethod(
            context,
            [names, context, prepared = std::move(prepared)]() mutable {
                prepared.clear();
                closeConnections(names);
                delete context;
            },
            Qt::QueuedConnection);
    }
}

// The key joins connection name and SQL with a newline, so the same SQL on two pool connections
// gives two entries, e.g. "plantproject_db3\nSELECT ...". A failed prepare returns the unprepared
// query and caches nothing, so the next call prepares again.
QSqlQuery ProjectDatabase::preparedQuery(const QString &sql, const QSqlDatabase *db)
{
    const QSqlDatabase &on = db ? *db : m_db;
    const QString key = on.connectionName() + QLatin1Char('\n') + sql;
    auto kept = m_prepared.constFind(key);
    if (kept != m_prepared.cend())
        return *kept; // a copy shares the prepared statement
    QSqlQuery q(on);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return q;
    m_prepared.insert(key, q);
    return q;
}

bool ProjectDatabase::inConnectionThread(const char *operation) const
{
    // An invalid connection passes the check; callers then fail on their own isOpen tests rather
    // than with a thread warning.
    if (!m_db.isValid() || m_connectionThread == QThread::currentThread())
        return true;
    qWarning().noquote()
        << QStringLiteral("%1 refused: connection %2 belongs to another thread; connect in this thread first")
               .arg(QLatin1String(operation), m_connectionName);
    return false;
}

// Each field is stored in m_login as well as on the live handle, so registerConnection can rebuild
// the connection with the same values.
void ProjectDatabase::setLoginInfo(const LoginData &loginData)
{
    m_login.dbName = loginData.dbName;
    m_login.serverPort = loginData.serverPort;
    m_login.serverAdr = loginData.serverAdr;
    m_login.dbUserName = loginData.dbUserName;
    m_login.dbPassword = loginData.dbPassword;
    m_db.setDatabaseName(loginData.dbName);
    // no port (0) is the driver's default, 5432 for PostgreSQL; the driver
    // would hand a 0 on to the server address
    m_db.setPort(loginData.serverPort > 0 ? loginData.serverPort : -1);
    m_db.setHostName(loginData.serverAdr);
    m_db.setUserName(loginData.dbUserName);
    m_db.setPassword(loginData.dbPassword);
}

void ProjectDatabase::setDataBaseName(const QString &name)
{
    m_login.dbName = name;
    m_db.setDatabaseName(name);
}

void ProjectDatabase::setUserName(const QString &uname)
{
    m_login.dbUserName = uname;
    m_db.setUserName(uname);
}

void ProjectDatabase::setPassword(const QString &pwd)
{
    m_login.dbPassword = pwd;
    m_db.setPassword(pwd);
}

DatabaseType ProjectDatabase::getDbType() const
{
    return m_dbType;
}

bool ProjectDatabase::dbIsValid()
{
    return m_db.isValid();
}

QString ProjectDatabase::lastError()
{
    return m_db.lastError().text();
}

bool ProjectDatabase::openConnection()
{
    // An object moved to a worker (or reconnected after disconnectDataBase)
    // registers a connection of its own in the calling thread.
    if (!driverFor(m_dbType).isEmpty() && (!m_db.isValid() || m_connectionThread != QThread::currentThread())) {
        // Drops the connection registered elsewhere (handing it to its own thread if it was
        // opened) and registers a fresh one here.
        releaseConnections("connectDataBase");
        registerConnection();
    }
    // The assignment inside the return records that the connection is wanted open and yields true.
    if (m_db.isOpen())
        return m_wantOpen = true;
    dropPreparedQueries(); // prepared on a connection since closed
    if (!m_db.open()) {
        qDebug().noquote() << m_db.lastError().text();
        return false;
    }
    return m_wantOpen = true;
}

void ProjectDatabase::setSessionTimeZone()
{
    // SQLite has no session time zone.
    if (m_dbType == DB_SQLITE)
        return;
    // Uses the id of the local system zone; a zone with no id leaves the session zone as the
    // server set it.
    QString zone = QString::fromUtf8(QDateTime::currentDateTime().timeZone().id());
    if (zone.isEmpty())
        return;
    // Doubled quotes keep an id that contains a quote inside one quoted value of the SET command.
    zone.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    queryCustomCommand(QStringLiteral("set timezone=\"%1\"").arg(zone));
}

bool ProjectDatabase::connectDataBase(bool withDbPool)
{
    if (!openConnection())
        return false;
    setSessionTimeZone();
    {
        // Serializes the one-time upgrade across all instances and threads.
        std::lock_guard<std::mutex> lock(upgradeMutex());
        // The static flag makes only the first successful connectDataBase in the process run
        // compatibilityCheck and fixTagIdSequence; it is set before the sequence fix, so a failing
        // fix is not tried again. connectOnlyDataBase never runs either.
        static bool compatCheckDone = false;
        if (!compatCheckDone) {
            qDebug() << ">compatibilityCheck";
            compatibilityCheck();
            qDebug() << "<compatibilityCheck";
            compatCheckDone = true;
            fixTagIdSequence();
        }
    }
    if (withDbPool)
        createDBPool();
    return true;
}

bool ProjectDatabase::connectOnlyDataBase()
{
    if (!openConnection())
        return false;
    setSessionTimeZone();
    return true;
}

void ProjectDatabase::disconnectDataBase()
{
    flushTagLogs(); // gathered rows are written before the connection goes
    if (waitingRows() > 0)
        qWarning().noquote() << QStringLiteral("%1 rows not written: the database was away").arg(waitingRows());
    {
        // The buffer is cleared under m_tagLogMutex, the same lock it is taken with elsewhere in
        // this object.
        QMutexLocker lock(&m_tagLogMutex);
        m_tagLogBuffer.clear();
        m_droppedRows = 0;
        m_dropSaid = false;
    }
    m_pendingWrites.clear();
    m_pendingCount = 0;
    m_lost = false; // closed on purpose: no more attempts
    m_wantOpen = false;
    releaseConnections("disconnectDataBase");
}

void ProjectDatabase::logSqlError(const QSqlQuery &q, const QString &sql)
{
    qDebug() << "Error with the sql: " << q.lastError();
    qDebug().noquote() << sql;
}

bool ProjectDatabase::executeQuery(const QString &sql)
{
    // The && stops before runSqlOnDB when the thread check fails, so nothing runs on another
    // thread's connection.
    return inConnectionThread("executeQuery") && runSqlOnDB(m_db, sql);
}

bool ProjectDatabase::executeQuery(const QString &sql, const QVariantMap &values)
{
    return runBound(sql, values, true);
}

// Gives the first column of the first row only for a SELECT with at least one row; a failed
// statement, a non-SELECT, an empty result, a closed connection or a wrong thread all give a null
// QVariant, just as a NULL value would.
QVariant ProjectDatabase::queryCustomCommand(const QString &query)
{
    if (!inConnectionThread("queryCustomCommand"))
        return QVariant();
    if (!m_db.isOpen())
        return QVariant();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(query)) {
        qDebug().noquote() << q.lastError().text();
        qDebug().noquote() << query;
        return QVariant();
    }
    if (q.isSelect() && q.next())
        return q.value(0);
    return QVariant();
}

// *value is cleared first and *error is only written on failure; a refusal by the thread check
// leaves *error untouched. Value means the statement ran, Refused that the database rejected it as
// a write, Failed anything else.
ProjectDatabase::ReadOnlyResult ProjectDatabase::queryReadOnlyValue(const QString &sql, QVariant *value,
                                                                   QString *error)
{
    *value = QVariant();
    if (!inConnectionThread("queryReadOnlyValue"))
        return ReadOnlyResult::Failed;
    if (!m_db.isOpen()) {
        *error = QStringLiteral("not connected");
        return ReadOnlyResult::Failed;
    }
    const bool sqlite = m_dbType == DB_SQLITE;
    ReadOnlyResult result = ReadOnlyResult::Failed;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // SQLite knows no read-only transaction: the connection is made read-only meanwhile.
        const bool guarded = sqlite ? q.exec(QStringLiteral("PRAGMA query_only = ON"))
                                    : m_db.transaction() && q.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        if (!guarded) {
            *error = (q.lastError().isValid() ? q.lastError() : m_db.lastError()).text();
        } else if (!q.prepare(sql) || !q.exec()) {
            const QSqlError e = q.lastError();
            *error = e.text();
            // 25006: read_only_sql_transaction; SQLITE_READONLY is 8
            const QString code = e.nativeErrorCode();
            // Only the read-only code gives Refused; a syntax error, for example, stays Failed.
            if (code == QLatin1String(sqlite ? "8" : "25006"))
                result = ReadOnlyResult::Refused;
        } else {
            // A statement that returns no row still counts as Value with a null result.
            if (q.isSelect() && q.next())
                *value = q.value(0);
            result = ReadOnlyResult::Value;
        }
    }
    if (sqlite)
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA query_only = OFF"));
    else if (m_db.isOpen())
        m_db.rollback();
    return result;
}

// Collects column col from every row; a col past the last column gives an invalid QVariant for
// each row.
QVariantList ProjectDatabase::queryCustomCommandForColumn(const QString &query, int col)
{
    if (!inConnectionThread("queryCustomCommandForColumn"))
        return QVariantList();
    QVariantList values;
    if (!m_db.isOpen())
        return values;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(query)) {
        qDebug().noquote() << q.lastError().text();
        qDebug().noquote() << query;
        return values;
    }
    while (q.next())
        values.append(q.value(col));
    return values;
}

// ---------------------------------------------------------------------------
// Schema script

void ProjectDatabase::cleanForSQLITE(QString &script)
{
    // Each pair of marks, with the text between them, becomes one ";". Example: "A#####x#####B"
    // becomes "A;B", so text held between marks is left out for SQLite.
    const QString mark = QStringLiteral("#####");
    for (;;) {
        const int first = script.indexOf(mark);
        if (first < 0)
            break;
        const int second = script.indexOf(mark, first + mark.size());
        if (second < 0)
            break; // a mark without a partner stays
        script.replace(first, second + mark.size() - first, QStringLiteral(";"));
    }
    script.replace(QStringLiteral("%SERIAL_VAR"), QStringLiteral("INTEGER"));
    // the longer placeholder first: it begins with the shorter one
    script.replace(QStringLiteral("%MSECTODATE_COMP"),
                   QStringLiteral("datetime(tag_log.logtime,'unixepoch','localtime')"));
    script.replace(QStringLiteral("%MSECTODATE"),
                   QStringLiteral("datetime(logtime/1000,'unixepoch','localtime')"));
}

void ProjectDatabase::cleanForPGSQL(QString &script)
{
    // PostgreSQL keeps the text between the marks; only the marks themselves go.
    script.remove(QStringLiteral("#####"));
    script.replace(QStringLiteral("%SERIAL_VAR"), QStringLiteral("serial"));
    script.replace(QStringLiteral("%MSECTODATE_COMP"), QStringLiteral("to_timestamp(tag_log_complete.logtime)"));
    script.replace(QStringLiteral("%MSECTODATE"), QStringLiteral("to_timestamp(logtime/1000)"));
}

void ProjectDatabase::cleanScript(QString &script, int dbType)
{
    if (dbType == DB_SQLITE)
        cleanForSQLITE(script);
    else if (dbType == DB_PGSQL)
        cleanForPGSQL(script);
}

// On an unreadable file *ok is false and the list is empty.
QStringList ProjectDatabase::loadScript(const QString &path, int dbType, bool *ok)
{
    QFile file(path);
    // binary read: the carriage returns stay and count as blanks in the statements
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QStringList();
    }
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte order mark would otherwise stay glued to the first statement.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    cleanScript(text, dbType);
    text.remove(QLatin1Char('\n'));
    *ok = true;
    // KeepEmptyParts keeps the section indices stable: an empty section between two separators
    // still holds its position.
    return text.split(QStringLiteral("<=>"), Qt::KeepEmptyParts);
}

// On failure m_queries keeps its previous content and false is returned.
bool ProjectDatabase::initQueries()
{
    bool ok = false;
    const QStringList sections = loadScript(QLatin1String(kProjectScript), m_dbType, &ok);
    if (ok)
        m_queries = sections;
    return ok;
}

// Splits on semicolons outside single- or double-quoted runs; quote characters stay in the text
// and each piece is trimmed, empty pieces dropped. Example: "CREATE TABLE a(x text DEFAULT 'a;b');
// INSERT ..." gives two statements. A doubled quote as in 'it''s' closes and reopens the run, so
// the count still comes out right.
QStringList ProjectDatabase::splitStatements(const QString &section)
{
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            // continue keeps the ";" itself out of the next statement.
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

bool ProjectDatabase::runStatement(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    qDebug().noquote() << q.lastError().text();
    qDebug().noquote() << sql;
    return false;
}

bool ProjectDatabase::runSection(const QStringList &sections, int index)
{
    if (!inConnectionThread("runSection"))
        return false;
    // An index past the last section gives an empty section.
    const QString section = index < sections.size() ? sections.at(index) : QString();
    const QStringList statements = splitStatements(section);
    if (statements.isEmpty())
        return executeQuery(section); // fails and is logged like any empty statement

    QStringList work;
    QStringList owners;
    for (const QString &s : statements)
        (isOwnerStatement(s) ? owners : work) << s;

    // One transaction per section: a failed CREATE leaves no half table and no
    // duplicate special row behind.
    const bool tx = m_db.isOpen() && m_db.driver()->hasFeature(QSqlDriver::Transactions) && m_db.transaction();
    bool ok = true;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        for (const QString &s : work) {
            if (!runStatement(q, s)) {
                ok = false;
                break;
            }
        }
        // Releases the active result so none is left on the connection when commit or rollback
        // runs.
        q.finish();
    }
    if (tx) {
        if (ok)
            ok = m_db.commit();
        else
            m_db.rollback();
    }
    // Ownership changes run only after the section succeeded and outside its transaction, so a
    // refused change cannot undo the tables; their failures are logged and do not alter the
    // result.
    if (ok) {
        QSqlQuery q(m_db);
        for (const QString &s : owners) {
            if (!runStatement(q, s))
                qDebug() << "Owner not changed; the tables stay with the connecting role";
        }
    }
    return ok;
}

bool ProjectDatabase::tableIsEmpty(const QString &table)
{
    // The name goes into the SQL text, so only plain identifiers are accepted; a closed
    // connection, an odd name or a failed count all give false.
    if (!m_db.isOpen() || !isPlainName(table))
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table)) && q.next() && q.value(0).toInt() == 0;
}

bool ProjectDatabase::createTable_kanalList()
{
    return runSection(m_queries, 0);
}

bool ProjectDatabase::createTable_tagList()
{
    return runSection(m_queries, 1);
}

bool ProjectDatabase::createTable_alarmlar()
{
    return runSection(m_queries, 2);
}

bool ProjectDatabase::createTable_users()
{
    return runSection(m_queries, 3);
}

bool ProjectDatabase::createTable_accessRights()
{
    // When the section fails and the table already has rows, seeding is skipped and false is
    // returned even though nothing may be wrong.
    const bool created = runSection(m_queries, 4);
    // seed a new (or still empty) table only, so a second run adds no duplicates
    if (created || tableIsEmpty(QStringLiteral("access_rights")))
        return init_accessRightsData();
    return false;
}

bool ProjectDatabase::createTable_userGroups()
{
    const bool created = runSection(m_queries, 5);
    if (created || tableIsEmpty(QStringLiteral("user_groups")))
        return init_groupsData();
    return false;
}

bool ProjectDatabase::createTable_projectStats()
{
    return runSection(m_queries, 6);
}

// Runs sections 0 to 5 in order; the results of the first five are ignored and only the user
// groups step decides the return. Section 6, project stats, is not run here.
bool ProjectDatabase::createTables()
{
    if (!inConnectionThread("createTables"))
        return false;
    createTable_kanalList();
    createTable_tagList();
    createTable_alarmlar();
    createTable_users();
    createTable_accessRights();
    return createTable_userGroups();
}

void ProjectDatabase::dropPublicTables()
{
    if (!inConnectionThread("dropPublicTables"))
        return;
    // SQLite knows no CASCADE
    const QString tail = m_dbType == DB_PGSQL ? QStringLiteral(" CASCADE;") : QStringLiteral(";");
    // Each drop goes through queryCustomCommand, so a failure is logged and the next table is
    // still tried.
    for (const char *table : {"access_rights", "alarms", "channels", "tags", "user_groups", "users"})
        queryCustomCommand(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(QLatin1String(table), tail));
}

void ProjectDatabase::removeAllTagChannels()
{
    if (!inConnectionThread("removeAllTagChannels"))
        return;
    // Each delete runs on its own with no surrounding transaction; VACUUM then reclaims the freed
    // space.
    queryCustomCommand(QStringLiteral("DELETE FROM tags;"));
    queryCustomCommand(QStringLiteral("DELETE FROM channels;"));
    queryCustomCommand(QStringLiteral("DELETE FROM alarms;"));
    queryCustomCommand(QStringLiteral("VACUUM"));
}

void ProjectDatabase::removeAllUserData()
{
    if (!inConnectionThread("removeAllUserData"))
        return;
    queryCustomCommand(QStringLiteral("DELETE FROM user_groups;"));
    queryCustomCommand(QStringLiteral("DELETE FROM users;"));
    queryCustomCommand(QStringLiteral("DELETE FROM access_rights;"));
    queryCustomCommand(QStringLiteral("VACUUM"));
}

// setval to MAX+1 makes the next id one past that value: with MAX(tag_id) = 41 the sequence is set
// to 42 and the next insert gets 43.
void ProjectDatabase::fixTagIdSequence()
{
    if (!inConnectionThread("fixTagIdSequence"))
        return;
    // SQLite numbers past the largest id by itself; only PostgreSQL has sequences.
    if (m_dbType != DB_PGSQL)
        return;
    queryCustomCommand(QStringLiteral("SELECT setval('tags_tag_id_seq', (SELECT MAX(tag_id) FROM tags)+1);"));
    queryCustomCommand(
        QStringLiteral("SELECT setval('channels_kanal_id_seq', (SELECT MAX(kanal_id) FROM channels)+1);"));
    queryCustomCommand(QStringLiteral("SELECT setval('alarms_alarm_id_seq', (SELECT MAX(alarm_id) FROM alarms)+1);"));
}

// Accepts an identifier or schema.identifier: "logs.tag_log" passes, "1abc" and "tags;drop" fail.
bool ProjectDatabase::isPlainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

// The name is bound, not spliced. SQLite looks only at tables; PostgreSQL's pg_class holds any
// relation in any schema, sequences included, which checkIfSequenceNameUptoDate relies on.
bool ProjectDatabase::checkIfRelationExists(const QString &tab)
{
    if (!inConnectionThread("checkIfRelationExists"))
        return false;
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (m_dbType == DB_SQLITE)
        q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=:name;"));
    else if (m_dbType == DB_PGSQL)
        q.prepare(QStringLiteral("SELECT relname FROM pg_class WHERE relname = :name "));
    else
        return false;
    q.bindValue(QStringLiteral(":name"), tab);
    return q.exec() && q.next();
}

// No thread or open check here: on a closed connection exec fails and the result is false.
// Example: "logs.tag_log" is looked up as schema "logs", table "tag_log" on PostgreSQL, and as
// plain "tag_log" on SQLite, where the schema part is dropped.
bool ProjectDatabase::columnPresent(const QString &table, const QString &column)
{
    // "logs.tag_log": the catalogue knows the table by its bare name
    const int dot = table.indexOf(QLatin1Char('.'));
    const QString schema = dot > 0 ? table.left(dot) : QString();
    const QString bare = dot > 0 ? table.mid(dot + 1) : table;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // COLLATE NOCASE makes the SQLite test ignore letter case; the PostgreSQL test matches the
    // stored name exactly.
    if (m_dbType == DB_SQLITE) {
        // PRAGMA sees the column of an empty table too
        q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(:table) WHERE name = :column COLLATE NOCASE;"));
    } else if (m_dbType == DB_PGSQL) {
        if (schema.isEmpty())
            q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name=:table and "
                                     "column_name=:column;"));
        else
            q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema=:schema "
                                     "and table_name=:table and column_name=:column;"));
    } else {
        return false;
    }
    if (!schema.isEmpty() && m_dbType == DB_PGSQL)
        q.bindValue(QStringLiteral(":schema"), schema);
    q.bindValue(QStringLiteral(":table"), bare);
    q.bindValue(QStringLiteral(":column"), column);
    return q.exec() && q.next();
}

bool ProjectDatabase::checkIfColumnExists(const QString &table, const QString &column, bool init)
{
    if (!inConnectionThread("checkIfColumnExists"))
        return false;
    qDebug().noquote() << QStringLiteral("checking db compatibility %1.%2").arg(table, column);
    if (!m_db.isOpen())
        return false;
    if (columnPresent(table, column))
        return true;
    // Both names are spliced into ALTER and UPDATE text below, so only plain identifiers go on.
    if (!isPlainName(table) || !isPlainName(column)) {
        qDebug().noquote() << QStringLiteral("Refused to add a column with an unusual name: %1.%2").arg(table, column);
        return false;
    }

    // Without a match the column is an integer defaulting to 0. Example: "subscribers" becomes
    // integer[] with '{}', "keywords" text with ''.
    QString type = QStringLiteral("integer");
    QString def = QStringLiteral("0");
    static const QStringList bigints = {QStringLiteral("rights"),      QStringLiteral("groups"),
                                        QStringLiteral("readright1"),  QStringLiteral("readright2"),
                                        QStringLiteral("writeright1"), QStringLiteral("writeright2")};
    static const QStringList texts = {QStringLiteral("keywords"),     QStringLiteral("station"),
                                      QStringLiteral("ip_addr"),      QStringLiteral("logicpropath"),
                                      QStringLiteral("description"),  QStringLiteral("unitname"),
                                      QStringLiteral("user_name"),    QStringLiteral("ackmessage")};
    if (bigints.contains(column)) {
        type = QStringLiteral("bigint");
    } else if (texts.contains(column)) {
        type = QStringLiteral("text");
        def = QStringLiteral("''");
    } else if (column == QLatin1String("enabled")) {
        def = QStringLiteral("1");
    } else if (column == QLatin1String("subscribers")) {
        type = QStringLiteral("integer[]");
        def = QStringLiteral("'{}'");
    } else if (column == QLatin1String("mailnotifications")) {
        type = QStringLiteral("boolean");
        def = QStringLiteral("false");
    } else if (column == QLatin1String("data_median")) {
        type = QStringLiteral("double precision");
    } else if (column == QLatin1String("median_logtime")) {
        type = QStringLiteral("bigint");
    } else if (column == QLatin1String("logdate")) {
        type = QStringLiteral("timestamp with time zone");
    }

    // event_log, aalm_table and every name containing "tag_log_" are addressed in schema logs:
    // "tag_log_daily" becomes "logs.tag_log_daily".
    QString target = table;
    if (table == QLatin1String("event_log") || table == QLatin1String("aalm_table")
        || table.contains(QLatin1String("tag_log_")))
        target.prepend(QStringLiteral("logs."));

    QString alter = QStringLiteral("ALTER TABLE %1 ADD %2 %3;").arg(target, column, type);
    cleanScript(alter, m_dbType);
    // After a failed ALTER the column is either missing, or there under a
    // spelling the test did not see: writing the default would then overwrite
    // the stored values.
    if (!executeQuery(alter))
        return false;
    // With init, every existing row gets the default, since the ALTER itself adds the column with
    // no DEFAULT clause.
    if (init)
        return executeQuery(QStringLiteral("UPDATE %1 SET %2 = %3 ;").arg(target, column, def));
    return true;
}

bool ProjectDatabase::renameTableTo(const QString &table_oldname, const QString &table_newname)
{
    if (!inConnectionThread("renameTableTo"))
        return false;
    // Names are spliced into the statement, so both must be plain identifiers.
    if (!m_db.isOpen() || !isPlainName(table_oldname) || !isPlainName(table_newname))
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // a rename returns no row: success is that it ran
    return q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(table_oldname, table_newname));
}

bool ProjectDatabase::renameSequenceTo(const QString &seq_oldname, const QString &seq_newname)
{
    if (!inConnectionThread("renameSequenceTo"))
        return false;
    // Only PostgreSQL has sequences; any other type returns false without running anything.
    if (!m_db.isOpen() || m_dbType != DB_PGSQL || !isPlainName(seq_oldname) || !isPlainName(seq_newname))
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("ALTER SEQUENCE %1 RENAME TO %2;").arg(seq_oldname, seq_newname));
}

bool ProjectDatabase::checkIfTableNameUptoDate(const QString &table_oldname, const QString &table_newname)
{
    if (!inConnectionThread("checkIfTableNameUptoDate"))
        return false;
    // An existing new name ends the check even if the old one is still there too; otherwise the
    // rename runs and fails when the old table is missing.
    if (checkIfRelationExists(table_newname))
        return true;
    return renameTableTo(table_oldname, table_newname);
}

bool ProjectDatabase::checkIfSequenceNameUptoDate(const QString &seq_oldname, const QString &seq_newname)
{
    if (!inConnectionThread("checkIfSequenceNameUptoDate"))
        return false;
    // SQLite numbers rows without sequences: nothing to rename
    if (m_dbType == DB_SQLITE)
        return true;
    if (checkIfRelationExists(seq_newname))
        return true;
    return renameSequenceTo(seq_oldname, seq_newname);
}

// ---------------------------------------------------------------------------
// List loaders

namespace {
// The rows of a prepared and bound statement as new records, in result order.
template <typename Record, typename Read>
QList<Record *> newRecords(QSqlQuery &q, Read read)
{
    // Each row is read and copied into a record allocated with new, which the caller receives; a
    // failed exec gives an empty list, the same as no rows.
    QList<Record *> list;
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote() << q.lastQuery();
        return list;
    }
    while (q.next())
        list.append(new Record(read(q)));
    return list;
}
} // namespace

QList<pEtiketDef_t *> ProjectDatabase::tagList(int chId)
{
    if (!inConnectionThread("tagList") || !m_db.isOpen())
        return {};
    QString sql = projectrows::selectStatement(SQL_TAG_TABLE);
    // -1 means all tags; any other value filters on kanal_id, bound rather than spliced.
    if (chId != -1)
        sql += QStringLiteral(" WHERE kanal_id = :kanal_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A failed prepare is not checked here; it surfaces as the exec failure logged in newRecords.
    q.prepare(sql);
    if (chId != -1)
        q.bindValue(QStringLiteral(":kanal_id"), chId);
    return newRecords<pEtiketDef_t>(q, [](const QSqlQuery &row) { return projectrows::readTag(row); });
}

QList<pKanalDef_t *> ProjectDatabase::kanalList()
{
    if (!inConnectionThread("kanalList") || !m_db.isOpen())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(projectrows::selectStatement(SQL_CHANNEL_TABLE));
    return newRecords<pKanalDef_t>(q, projectrows::readChannel);
}

QList<pAlarmItem_t *> ProjectDatabase::alarmList(const QString &classname)
{
    if (!inConnectionThread("alarmList") || !m_db.isOpen())
        return {};
    QString sql = projectrows::selectStatement(SQL_ALARM_TABLE);
    // A null classname lists all alarms, while an empty but non-null one filters for alarm_class =
    // ''.
    if (!classname.isNull())
        sql += QStringLiteral(" WHERE alarm_class = :alarm_class ");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!classname.isNull())
        q.bindValue(QStringLiteral(":alarm_class"), classname);
    return newRecords<pAlarmItem_t>(q, projectrows::readAlarm);
}

using namespace projectrows;

QList<UserData_t *> ProjectDatabase::userList()
{
    if (!inConnectionThread("userList"))
        return {};
    QList<UserData_t *> list;
    if (!m_db.isOpen())
        return list;
    // Older databases may lack specialroles; the guest role then reads as none.
    const bool withRoles = columnPresent(QStringLiteral("users"), QStringLiteral("specialroles"));
    // Columns are read by position below, so this order and the indices passed to toInt, toText
    // and the rest must change together; specialroles comes last so it is index 16 only when
    // present.
    const QString sql =
        QStringLiteral("SELECT user_id, active, firstname, lastname, username, password, privilegelevel, "
                       "phonenumber, email, create_date, project, rights,rights2, groups, groups2, "
                       "mailnotifications%1  from users ")
            .arg(withRoles ? QStringLiteral(", specialroles") : QString());
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A failed query is logged and gives an empty list, the same as a table without users.
    if (!q.exec(sql)) {
        logSqlError(q, sql);
        return list;
    }
    while (q.next()) {
        auto *u = new UserData_t;
        u->user_id = toInt(q, 0);
        u->active = toBool(q, 1, false);
        u->firstname = toText(q, 2);
        u->lastname = toText(q, 3);
        u->username = toText(q, 4);
        u->password = toText(q, 5);
        u->privilegelevel = toInt(q, 6);
        u->phonenumber = toText(q, 7);
        u->email = toText(q, 8);
        u->create_date = toInt64(q, 9);
        u->project = toInt(q, 10);
        u->rights = toInt64(q, 11);
        u->rights2 = toInt64(q, 12);
        u->groups = toInt64(q, 13);
        u->groups2 = toInt64(q, 14);
        u->mailNotifications = toBool(q, 15, false);
        u->specialRoles = withRoles ? toInt(q, 16) : 0;
        list.append(u);
    }
    return list;
}

QList<GroupInfo *> ProjectDatabase::groupList()
{
    if (!inConnectionThread("groupList"))
        return {};
    QList<GroupInfo *> list;
    if (!m_db.isOpen())
        return list;
    // Rows come back in the database's order, as no ORDER BY is given.
    const QString sql = QStringLiteral("SELECT group_id ,group_name, rights, rights2  from user_groups ");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logSqlError(q, sql);
        return list;
    }
    while (q.next()) {
        auto *g = new GroupInfo;
        g->id = toInt(q, 0);
        g->groupname = toText(q, 1);
        g->rights = toInt64(q, 2);
        g->rights2 = toInt64(q, 3);
        list.append(g);
    }
    return list;
}

QList<RightInfo *> ProjectDatabase::rightsDataList()
{
    if (!inConnectionThread("rightsDataList"))
        return {};
    QList<RightInfo *> list;
    if (!m_db.isOpen())
        return list;
    // ORDER BY makes the list follow right_id.
    const QString sql = QStringLiteral("SELECT right_id ,right_name  from access_rights ORDER BY right_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        logSqlError(q, sql);
        return list;
    }
    while (q.next()) {
        auto *r = new RightInfo;
        r->id = toInt(q, 0);
        r->rightname = toText(q, 1);
        list.append(r);
    }
    return list;
}

// Cell edits are in celledits.cpp; the model set and its loaders in modelloaders.cpp.
