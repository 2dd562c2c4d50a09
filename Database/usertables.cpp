// Users, groups and access rights, the connection pool and the upgrade of older
// project databases: the parts of ProjectDatabase that the user manager and the
// server's workers need besides the project tables.
#include "projectdatabase.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include "rightscheck.h"
#include "sqlquerymodel.h"

namespace {
// Pool connections are numbered per process: connection0, connection1, ...
std::atomic<int> poolCounter{0};

// The next pool name no connection of the process uses yet, so two objects
// never share (and so replace) each other's pool connections.
QString nextPoolName()
{
    // Post-increments the shared counter until it yields a name not yet registered with
    // QSqlDatabase. If "connection3" was added elsewhere, for example, the counter skips on to
    // "connection4". Because the counter is atomic, two threads never draw the same number.
    QString name;
    do
        name = QStringLiteral("connection%1").arg(poolCounter++);
    while (QSqlDatabase::contains(name));
    return name;
}
} // namespace

void ProjectDatabase::createDBPool()
{
    if (!inConnectionThread("createDBPool"))
        return;
    // Tries three clones of the main connection, each under a fresh name. Afterwards the pool
    // holds between zero and three open connections, as many as opened.
    for (int i = 0; i < 3; ++i) {
        const QString name = nextPoolName();
        QSqlDatabase clone = QSqlDatabase::cloneDatabase(m_db, name);
        if (clone.open()) {
            databasePool.append(clone);
            continue;
        }
        // a clone that does not open is left out without a message, and leaves no entry behind
        clone = QSqlDatabase();
        // The handle was emptied just before, so no QSqlDatabase object still refers to this name
        // when its registry entry goes; Qt warns that the connection is still in use otherwise.
        QSqlDatabase::removeDatabase(name);
    }
}

void ProjectDatabase::closePoolDbs()
{
    if (!inConnectionThread("closePoolDbs"))
        return;
    // Runs before any pool connection is closed.
    dropPreparedQueries();
    QStringList names;
    // Names are gathered first, because the handles are cleared before the registry entries are
    // removed.
    for (QSqlDatabase &db : databasePool) {
        names << db.connectionName();
        db.close();
    }
    // the handles go first, or the registry still sees the connections in use
    databasePool.clear();
    for (const QString &name : qAsConst(names))
        QSqlDatabase::removeDatabase(name);
}

// The seed rows go in one transaction (128 single commits are slow on SQLite
// files). Either all of them are stored or, after any failure, none: a later
// creation then seeds the table afresh.
bool ProjectDatabase::seedRows(const char *insertPattern)
{
    // A transaction starts only on an open connection; when none can start, each insert stands on
    // its own.
    const bool tx = m_db.isOpen() && m_db.transaction();
    bool ok = true;
    // Puts each number from 1 to 128 into the pattern's %1, for example 'Right1' through
    // 'Right128', and stops at the first insert that fails.
    for (int n = 1; n <= 128 && ok; ++n)
        ok = executeQuery(QString::fromLatin1(insertPattern).arg(n));
    // Without a transaction nothing can be undone, so the rows inserted before a failure stay.
    if (!tx)
        return ok;
    if (ok && !m_db.commit()) {
        qDebug() << "Error with the sql: " << m_db.lastError();
        ok = false;
    }
    // A failed insert and a failed commit both end here, so after the rollback the table holds
    // none of the 128 rows.
    if (!ok)
        m_db.rollback();
    return ok;
}

bool ProjectDatabase::init_accessRightsData()
{
    if (!inConnectionThread("init_accessRightsData"))
        return false;
    return seedRows("insert into access_rights(right_name) values('Right%1');");
}

bool ProjectDatabase::init_groupsData()
{
    if (!inConnectionThread("init_groupsData"))
        return false;
    // Each of the 128 seeded groups starts with both rights words at zero, so belonging to one
    // grants nothing until its rights are set.
    return seedRows("insert into user_groups(group_name, rights, rights2) values('Group%1' , 0 ,0);");
}

// ---------------------------------------------------------------------------
// Users, groups and access rights. Every text value is bound, never pasted into
// the statement: names and e-mail addresses may hold quotes or "%1".

namespace {

// Group (or right) id n as its word: "groups" for 1..64, "groups2" for 65..128,
// with the mask that has its bit; false outside 1..128.
bool membershipMask(int groupid, QString *column, qint64 *mask)
{
    qint64 w1 = 0;
    qint64 w2 = 0;
    RightsCheck::setRight(groupid, w1, w2);
    // With no bit set, every caller returns without touching the database.
    if (w1 == 0 && w2 == 0)
        return false;
    *column = w1 != 0 ? QStringLiteral("groups") : QStringLiteral("groups2");
    *mask = w1 != 0 ? w1 : w2;
    return true;
}

// SHA-1 as stations send it: 40 lower-case hex digits.
bool isPasswordDigest(const QString &text)
{
    // The pattern is anchored at both ends, so an upper-case digest, a 39-digit text or one with
    // spaces does not match. It is compiled once per process.
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{40}$"));
    return re.match(text).hasMatch();
}

QMutex &debugFileMutex()
{
    // A function-local static is built on first use, and that construction is thread-safe, so all
    // threads writing debug files share this one mutex.
    static QMutex m;
    return m;
}

// Membership bit layout: a group_id below 65 is bit group_id-1 of groups, and any other is bit
// group_id-65 of groups2. For example, group 3 tests mask 4 in groups and group 70 tests mask 32
// in groups2. Every group is paired with the named user's row and kept when its bit is set, in
// group_id order. An unknown user yields no rows.
const char *const kMemberStatement =
    "WITH step1 as ( SELECT group_id, CASE  WHEN group_id < 65 THEN (CAST(1 AS BIGINT)<< (group_id-1) )&groups  ELSE "
    "(CAST(1 AS BIGINT)<< (group_id-1-64) )&groups2  END AS ismember  ,group_name FROM  users,user_groups WHERE "
    "username= :username)  SELECT group_id,group_name FROM step1 WHERE ismember!=0 ORDER BY group_id";
// The same pairing as kMemberStatement, but keeping the groups whose bit is clear. For a known
// user the two lists together cover every group.
const char *const kNonMemberStatement =
    " WITH step1 as ( SELECT group_id,  CASE  WHEN group_id < 65 THEN (CAST(1 AS BIGINT)<< (group_id-1) )&groups  "
    "ELSE (CAST(1 AS BIGINT)<< (group_id-1-64) )&groups2  END AS ismember  ,group_name FROM  users,user_groups WHERE "
    "username= :username)  SELECT group_id,group_name FROM step1 WHERE ismember=0 ORDER BY group_id ";

} // namespace

// Runs a parameterized statement as the model's query. The keys of values are the placeholders,
// colon included. setQuery takes the query's error into the model's lastError, so a failed prepare
// or exec makes this return false.
bool ProjectDatabase::fillModel(SqlQueryModel *model, const QString &sql, const QVariantMap &values)
{
    if (!inConnectionThread("fillModel"))
        return false;
    if (!m_db.isOpen())
        return false; // the model keeps what it shows
    QSqlQuery q(m_db);
    if (q.prepare(sql)) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
    }
    model->setQuery(q);
    if (model->lastError().isValid()) {
        qDebug().noquote() << model->lastError().text();
        return false;
    }
    return true;
}

bool ProjectDatabase::runBound(const QString &sql, const QVariantMap &values, bool logStatement)
{
    if (!inConnectionThread("runBound"))
        return false;
    // Forward-only, as the statement runs once and no result is read back.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(it.key(), it.value());
        ok = q.exec();
    }
    // Covers both a failed prepare and a failed exec; q.lastError reports whichever failed.
    if (!ok) {
        qDebug() << "Error with the sql: " << q.lastError();
        // the statement holds placeholders only, never a password
        if (logStatement)
            qDebug().noquote() << sql;
    }
    return ok;
}

bool ProjectDatabase::initUserListModel()
{
    // Lists every user name, in whatever order the database returns them.
    return fillModel(m_userListModel, QStringLiteral("SELECT username from users"), {});
}

bool ProjectDatabase::initAccessRightsModel()
{
    return fillModel(m_accessRightsModel, QStringLiteral("SELECT right_id, right_name from access_rights ORDER BY right_id"),
                     {});
}

bool ProjectDatabase::initGroupsListModel()
{
    return fillModel(m_groupsListModel, QStringLiteral("SELECT group_id,group_name from user_groups ORDER BY group_id"),
                     {});
}

void ProjectDatabase::initUserDataModel(QString uName)
{
    fillModel(m_userDataModel,
              QStringLiteral("SELECT user_id,active,username,firstname,lastname,privilegelevel,phoneNumber,email,rights,"
                             "rights2,specialroles,project,mailNotifications  from users where username = :username"),
              {{QStringLiteral(":username"), uName}});
}

void ProjectDatabase::initGroupDataModel(int id)
{
    // The id is an int, so pasting it in with arg cannot change the shape of the statement.
    fillModel(m_groupDataModel,
              QStringLiteral("SELECT group_name, rights, rights2  from user_groups where group_id = %1").arg(id), {});
}

void ProjectDatabase::initGroupMembers(int groupid)
{
    QString column;
    qint64 mask = 0;
    // An id that membershipMask rejects leaves the model as it was.
    if (!membershipMask(groupid, &column, &mask))
        return;
    // Placeholders fill in arg order: the first arg puts the mask into %1 and the second puts the
    // column into %2. Group 70, for example, gives "(groups2 & (mask)) != 0" with that group's
    // bit. Both values come from membershipMask, never from user text.
    fillModel(m_groupMembersModel,
              QStringLiteral("SELECT username  from users where (%2 & (%1)) != 0 ").arg(mask).arg(column), {});
}

void ProjectDatabase::initGroupNonMembersModel(int groupid)
{
    QString column;
    qint64 mask = 0;
    if (!membershipMask(groupid, &column, &mask))
        return;
    // The complement of initGroupMembers: users whose bit is clear, with their ids.
    fillModel(m_groupNonMembersModel,
              QStringLiteral("SELECT user_id,username  from users where (%2 & (%1)) = 0 ").arg(mask).arg(column), {});
}

void ProjectDatabase::initUserMemberOfGroupsModel(QString uName)
{
    // The name is bound to :username inside the WITH clause.
    fillModel(m_userMemberOfGroupsModel, QLatin1String(kMemberStatement), {{QStringLiteral(":username"), uName}});
}

void ProjectDatabase::initUserNonMemberOfGroupsModel(QString uName)
{
    fillModel(m_userNonMemberOfGroupsModel, QLatin1String(kNonMemberStatement), {{QStringLiteral(":username"), uName}});
}

QSqlTableModel *ProjectDatabase::getAccessRightsModel() const
{
    return m_accessRightsModel;
}

void ProjectDatabase::addUserToGroup(QString uName, int groupid)
{
    // %1 appears twice and both copies take the column, so the word becomes itself ORed with the
    // bound mask. Adding a member twice leaves the same word.
    QString column;
    qint64 mask = 0;
    if (!membershipMask(groupid, &column, &mask))
        return;
    // run as the user data model's query, which then shows no rows until refilled
    fillModel(m_userDataModel,
              QStringLiteral(" UPDATE users  SET %1 = (%1 | (CAST(:mask AS BIGINT)) ) where username = :username ")
                  .arg(column),
              {{QStringLiteral(":mask"), mask}, {QStringLiteral(":username"), uName}});
}

void ProjectDatabase::removeUserFromGroup(QString uName, int groupid)
{
    QString column;
    qint64 mask = 0;
    if (!membershipMask(groupid, &column, &mask))
        return;
    // Clears the group's bit with AND NOT mask. A user who is not a member keeps the same word,
    // and an unknown name updates no row.
    fillModel(m_userDataModel,
              QStringLiteral(" UPDATE users  SET %1 = (%1 & ~(CAST(:mask AS BIGINT)) ) where username = :username ")
                  .arg(column),
              {{QStringLiteral(":mask"), mask}, {QStringLiteral(":username"), uName}});
}

QString ProjectDatabase::defaultUserPassword()
{
    // Read from the application's QSettings under Users/DefaultPassword, with a built-in text when
    // the key is unset.
    return QSettings().value(QStringLiteral("Users/DefaultPassword"), QStringLiteral("quendral")).toString();
}

bool ProjectDatabase::insertUser(QString uName)
{
    // A user created from a name alone is active and gets placeholder names and contact data, no
    // rights, groups or project, and the current time in seconds as its creation date. The default
    // password is stored as it stands. Unless the setting holds a 40-digit lower-case hex digest,
    // authenticateUser rejects this user until updateUserPwd stores one.
    return runBound(
        QStringLiteral("INSERT INTO users(username, active,firstname,lastname,password,privilegelevel,phoneNumber,email, "
                       "rights,rights2,groups,groups2, project , create_date, mailNotifications) VALUES (:username, "
                       ":active, 'User', 'User', :password, 0, '0-000-0000000', 'user@example.com ', 0, 0, 0, 0, 0, "
                       ":create_date, :mail)"),
        {{QStringLiteral(":username"), uName},
         {QStringLiteral(":active"), true},
         {QStringLiteral(":password"), defaultUserPassword()},
         {QStringLiteral(":create_date"), QDateTime::currentSecsSinceEpoch()},
         {QStringLiteral(":mail"), false}},
        true);
}

bool ProjectDatabase::insertUser(UserData_t uInfo)
{
    // Every field of uInfo is bound as given, create_date included. The password must already be
    // the 40-digit lower-case hex digest that authenticateUser compares, or the user cannot log
    // in.
    return runBound(
        QStringLiteral("INSERT INTO users(username, active,firstname,lastname,password,privilegelevel,phoneNumber,email, "
                       "rights,rights2,groups,groups2, project ,specialroles, create_date, mailNotifications ) VALUES ( "
                       ":username, :active, :firstname, :lastname, :password, :privilegelevel, :phone, :email, "
                       ":rights, :rights2, :groups, :groups2, :project, :specialroles, :create_date, :mail )"),
        {{QStringLiteral(":username"), uInfo.username},
         {QStringLiteral(":active"), uInfo.active},
         {QStringLiteral(":firstname"), uInfo.firstname},
         {QStringLiteral(":lastname"), uInfo.lastname},
         {QStringLiteral(":password"), uInfo.password},
         {QStringLiteral(":privilegelevel"), uInfo.privilegelevel},
         {QStringLiteral(":phone"), uInfo.phonenumber},
         {QStringLiteral(":email"), uInfo.email},
         {QStringLiteral(":rights"), uInfo.rights},
         {QStringLiteral(":rights2"), uInfo.rights2},
         {QStringLiteral(":groups"), uInfo.groups},
         {QStringLiteral(":groups2"), uInfo.groups2},
         {QStringLiteral(":project"), uInfo.project},
         {QStringLiteral(":specialroles"), uInfo.specialRoles},
         {QStringLiteral(":create_date"), uInfo.create_date},
         {QStringLiteral(":mail"), uInfo.mailNotifications}},
        true);
}

bool ProjectDatabase::updateUser(UserData_t uInfo, bool withpwd)
{
    // name, creation date and memberships are never changed here
    const QString sql =
        QStringLiteral("UPDATE users SET active=:active ,firstname=:firstname ,lastname=:lastname%1 "
                       ",privilegelevel=:privilegelevel ,phoneNumber=:phone ,email=:email ,rights= :rights  ,rights2= "
                       ":rights2  ,project= :project  ,specialroles= :specialroles  ,mailnotifications= :mail WHERE "
                       "username = :username")
            .arg(withpwd ? QStringLiteral(" ,password=:password") : QString());
    // withpwd adds both the SET clause and the :password binding, so the two always agree. Without
    // it the stored password is kept.
    QVariantMap values{{QStringLiteral(":active"), uInfo.active},
                       {QStringLiteral(":firstname"), uInfo.firstname},
                       {QStringLiteral(":lastname"), uInfo.lastname},
                       {QStringLiteral(":privilegelevel"), uInfo.privilegelevel},
                       {QStringLiteral(":phone"), uInfo.phonenumber},
                       {QStringLiteral(":email"), uInfo.email},
                       {QStringLiteral(":rights"), uInfo.rights},
                       {QStringLiteral(":rights2"), uInfo.rights2},
                       {QStringLiteral(":project"), uInfo.project},
                       {QStringLiteral(":specialroles"), uInfo.specialRoles},
                       {QStringLiteral(":mail"), uInfo.mailNotifications},
                       {QStringLiteral(":username"), uInfo.username}};
    if (withpwd)
        values.insert(QStringLiteral(":password"), uInfo.password);
    // the logged text carries placeholders, never the password digest
    qDebug().noquote() << sql;
    // Returns false when the update fails, since fillModel reports the model's lastError.
    return fillModel(m_userDataModel, sql, values);
}

bool ProjectDatabase::updateUserPwd(UserData_t uInfo)
{
    // Stores uInfo.password exactly as given; nothing here hashes it.
    return runBound(QStringLiteral("UPDATE users SET password =:password WHERE username = :username"),
                    {{QStringLiteral(":password"), uInfo.password}, {QStringLiteral(":username"), uInfo.username}},
                    true);
}

bool ProjectDatabase::checkUser(QString uName)
{
    if (!inConnectionThread("checkUser"))
        return false;
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT count(username) from users where username = :username"));
    q.bindValue(QStringLiteral(":username"), uName);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        return false;
    }
    // True only when at least one row has this name. A closed connection or a failed query also
    // gives false.
    return q.next() && q.value(0).toInt() > 0;
}

bool ProjectDatabase::insertGroup(GroupInfo gInfo)
{
    // The caller supplies the group id; the database does not assign it.
    return runBound(QStringLiteral("insert into user_groups(group_id,group_name, rights, rights2) values( :id "
                                   ",:name , :rights, :rights2);"),
                    {{QStringLiteral(":id"), gInfo.id},
                     {QStringLiteral(":name"), gInfo.groupname},
                     {QStringLiteral(":rights"), gInfo.rights},
                     {QStringLiteral(":rights2"), gInfo.rights2}},
                    true);
}

bool ProjectDatabase::updateGroup(GroupInfo gInfo)
{
    // the name stays: only the two rights words change
    const QString sql = QStringLiteral("UPDATE user_groups SET  rights= :rights ,rights2= :rights2  WHERE group_id = :id");
    qDebug().noquote() << sql;
    // Like updateUser, the update runs as the group data model's query, and its result is reported
    // through that model's lastError.
    return fillModel(m_groupDataModel, sql,
                     {{QStringLiteral(":rights"), gInfo.rights},
                      {QStringLiteral(":rights2"), gInfo.rights2},
                      {QStringLiteral(":id"), gInfo.id}});
}

bool ProjectDatabase::insertRight(RightInfo rInfo)
{
    return runBound(QStringLiteral("insert into access_rights(right_id, right_name) values(:id,:name);"),
                    {{QStringLiteral(":id"), rInfo.id}, {QStringLiteral(":name"), rInfo.rightname}}, true);
}

QList<QString> ProjectDatabase::rightsList()
{
    if (!inConnectionThread("rightsList"))
        return {};
    QList<QString> names;
    if (!m_db.isOpen())
        return names;
    // Names come from column 1 of SELECT *, so the list depends on right_name being the second
    // column of access_rights. Rows are in right_id order.
    const QString sql = QStringLiteral("SELECT * FROM access_rights ORDER BY right_id");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        qDebug() << "Error with the sql: " << q.lastError();
        qDebug().noquote() << sql;
        return names;
    }
    while (q.next())
        names.append(q.value(1).toString());
    return names;
}

void ProjectDatabase::debugQuery(QString sql, QString suffix)
{
    // the suffix names a query; it never leads out of the home folder
    if (suffix.contains(QLatin1Char('/')) || suffix.contains(QLatin1Char('\\')) || suffix.contains(QLatin1String("..")))
        return;
    // The file is DebugQuery_<suffix>.txt in the home folder. A suffix "alarms", for example,
    // writes DebugQuery_alarms.txt, and each call replaces the file's content.
    writeDebugFile(QDir::homePath() + QDir::separator() + QStringLiteral("DebugQuery_%1.txt").arg(suffix), sql);
}

void ProjectDatabase::writeDebugFile(const QString &path, const QString &text)
{
    // report queries of several threads may write the same file
    QMutexLocker lock(&debugFileMutex());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so no reader
    // sees half a query. A file that cannot be opened is skipped without a message.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << text;
    out.flush();
    file.commit();
}

// ---------------------------------------------------------------------------
// Authentication and effective rights

bool ProjectDatabase::authenticateUser(UserData_t ud, int seskey)
{
    // A login that cannot be checked is not a wrong password: the caller
    // hears that it was not checked, so the station can try again later.
    auto unchecked = [&] {
        qDebug().noquote() << QStringLiteral("Login of %1 not checked: the project database is not reachable")
                                  .arg(ud.username);
        emit authUserUnchecked(ud, seskey);
        return false;
    };
    // A call from the wrong thread and an unreachable database both end as unchecked, which emits
    // authUserUnchecked instead of a rejection.
    if (!inConnectionThread("authenticateUser"))
        return unchecked();
    // (tried again at once when a try is due)
    if (!ensureConnected(true))
        return unchecked();
    // Stations send the SHA-1 digest; anything else (such as the clear default
    // password of a new user) never opens a login.
    bool match = false;
    // Only a digest reaches the database. Any other text leaves match false and falls through to
    // the rejection below.
    if (isPasswordDigest(ud.password)) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT count(username) from users WHERE username = :username AND password = :password"));
        q.bindValue(QStringLiteral(":username"), ud.username);
        q.bindValue(QStringLiteral(":password"), ud.password);
        if (!q.exec()) {
            qDebug() << "Error with the sql: " << q.lastError();
            // A failed count is treated as unchecked only when noteFailure returns true. Otherwise
            // it counts as no match and the login is rejected.
            if (noteFailure())
                return unchecked();
        } else {
            match = q.next() && q.value(0).toInt() > 0;
        }
    }
    if (match) {
        UserData_t found;
        // getUser reads the row again with the groups' rights merged in, and the acceptance
        // carries that record rather than the one the station sent. A matching but inactive user
        // is rejected.
        if (getUser(ud.username, found)) {
            if (found.active) {
                emit authUserResponse(true, found, seskey);
                return true;
            }
            qDebug() << "User Rejected: inactive user";
        } else if (noteFailure()) {
            return unchecked();
        }
    }
    // The rejection carries the data the station sent. It covers a wrong password, an unknown or
    // inactive user, and any failure for which noteFailure returned false.
    emit authUserResponse(false, ud, seskey);
    return false;
}

bool ProjectDatabase::getUser(QString uName, UserData_t &udat)
{
    if (!inConnectionThread("getUser"))
        return false;
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Columns are read back by position below, so this list and the indexes 0 to 16 must change
    // together.
    q.prepare(QStringLiteral("SELECT user_id, active, firstname, lastname, username, password, privilegelevel, "
                             "phonenumber, email, create_date, project, rights,rights2, groups, groups2, specialroles, "
                             "mailNotifications  from users WHERE username = :username "));
    q.bindValue(QStringLiteral(":username"), uName);
    if (!q.exec()) {
        qDebug() << "Error with the sql: " << q.lastError();
        return false;
    }
    if (!q.next())
        return false;
    UserData_t u;
    u.user_id = q.value(0).toInt();
    const QVariant active = q.value(1);
    // Accepts a flag read as text: after trimming and lower-casing, "true", "t" and "1" mean
    // active. So " T " counts as active while "yes" does not. Values of other types go through
    // toBool.
    u.active = active.type() == QVariant::String
                   ? QStringList{QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1")}.contains(
                         active.toString().trimmed().toLower())
                   : active.toBool();
    u.firstname = q.value(2).toString();
    u.lastname = q.value(3).toString();
    u.username = q.value(4).toString();
    u.password = q.value(5).toString();
    u.privilegelevel = q.value(6).toInt();
    u.phonenumber = q.value(7).toString();
    u.email = q.value(8).toString();
    u.create_date = q.value(9).toLongLong();
    u.project = q.value(10).toInt();
    u.rights = q.value(11).toLongLong();
    u.rights2 = q.value(12).toLongLong();
    u.groups = q.value(13).toLongLong();
    u.groups2 = q.value(14).toLongLong();
    u.specialRoles = q.value(15).toInt();
    u.mailNotifications = q.value(16).toBool();
    // Releases the result before the group look-ups, which run queries of their own.
    q.finish();
    // the groups' rights widen the user's own
    u.rights |= rightsFromGroups(u.groups);
    // Each member group is looked up twice, once for rights and once for rights2, so a user in
    // groups 3 and 70 costs four extra queries.
    u.rights |= rightsFromGroups2(u.groups2);
    u.rights2 |= rights2FromGroups(u.groups);
    u.rights2 |= rights2FromGroups2(u.groups2);
    udat = u;
    return true;
}

qint64 ProjectDatabase::wordFromGroups(qint64 membership, int firstGroup, const char *column)
{
    qint64 word = 0;
    // Walks the 64 bits of one membership word. firstGroup 1 checks ids 1 to 64 with the word in
    // the first position of RightsCheck::hasRight; firstGroup 65 checks ids 65 to 128 with it in
    // the second.
    for (int i = 0; i < 64; ++i) {
        const int group = firstGroup + i;
        const bool member = firstGroup == 1 ? RightsCheck::hasRight(group, membership, 0)
                                            : RightsCheck::hasRight(group, 0, membership);
        // The group's word is ORed in, so the result holds every right that any member group
        // grants.
        if (member)
            word |= groupWord(group, column);
    }
    return word;
}

qint64 ProjectDatabase::rightsFromGroups(qint64 groups)
{
    return wordFromGroups(groups, 1, "rights");
}

qint64 ProjectDatabase::rightsFromGroups2(qint64 groups)
{
    return wordFromGroups(groups, 65, "rights");
}

qint64 ProjectDatabase::rights2FromGroups(qint64 groups)
{
    return wordFromGroups(groups, 1, "rights2");
}

qint64 ProjectDatabase::rights2FromGroups2(qint64 groups)
{
    return wordFromGroups(groups, 65, "rights2");
}

qint64 ProjectDatabase::groupWord(int id, const char *column)
{
    // The column is pasted in as text; only the fixed names "rights" and "rights2" are ever
    // passed. The id is an int.
    const QString sql = QStringLiteral("SELECT %1  from user_groups WHERE group_id = %2").arg(QLatin1String(column)).arg(id);
    qDebug().noquote() << sql;
    return queryCustomCommand(sql).toLongLong();
}

qint64 ProjectDatabase::getGroupRight(int id)
{
    return groupWord(id, "rights");
}

qint64 ProjectDatabase::getGroupRight2(int id)
{
    return groupWord(id, "rights2");
}

void ProjectDatabase::compatibilityCheck()
{
    if (!inConnectionThread("compatibilityCheck"))
        return;
    // Steps run in this order. Renames come first, so the column checks below see the new table
    // names. Missing tables are created after the column checks, which skip any table that does
    // not exist yet.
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
    // Only tables that already exist get their missing columns; a table created in step 6 already
    // has all of them.
    for (const auto &c : projectColumns) {
        if (checkIfRelationExists(QLatin1String(c[0])))
            checkIfColumnExists(QLatin1String(c[0]), QLatin1String(c[1]), true);
    }

    // The log schema lives on PostgreSQL only.
    const bool logs = pg && checkIfRelationExists(QStringLiteral("tag_log"));
    // Every log-schema column check depends on tag_log existing on PostgreSQL; otherwise this
    // block is skipped.
    if (logs) {
        checkIfColumnExists(QStringLiteral("event_log"), QStringLiteral("ip_addr"), true);
        // 4: log-schema columns, no default
        static const char *const agr[] = {"tag_log_agrmin",  "tag_log_agrhour",  "tag_log_agrday",
                                          "tag_log_agrweek", "tag_log_agrmonth", "tag_log_agryear"};
        // The six aggregate tables are checked only when the first of them exists.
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
    // The log tables, their sequence and index changes, and the views, functions and trigger are
    // created or changed on PostgreSQL only.
    if (pg) {
        if (!checkIfRelationExists(QStringLiteral("tag_log")))
            createLogTables();
        // When the aggregate tables are missing, the tag log indexes are made together with them.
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
        // The active-alarm columns are checked only after aalm_table has been created if it was
        // missing.
        checkIfColumnExists(QStringLiteral("aalm_table"), QStringLiteral("ackmessage"), true);
        // when the instance began and whether it was mailed survive a restart
        queryCustomCommand(QStringLiteral("ALTER TABLE logs.aalm_table ADD COLUMN IF NOT EXISTS raisetime bigint"));

        // One tag over a span (trends) reads its rows through (tag_id, logtime);
        // day tables made before that index came get it here.
        queryCustomCommand(QStringLiteral(
            "DO $$ DECLARE t record; BEGIN "
            "FOR t IN SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid "
            "WHERE i.inhparent = 'logs.tag_log'::regclass AND c.relname ~ '^tag_log_[0-9]{4}-[0-9]{2}-[0-9]{2}$' LOOP "
            "EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON logs.%I USING btree (tag_id, logtime)', "
            "t.relname || '_indx2', t.relname); END LOOP; END $$"));

        // 8: views, functions and trigger of the running program
        qDebug() << ">createViews";
        // Runs last, after every table and column above is in place.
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
