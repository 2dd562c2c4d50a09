// Users, groups, rights and logins in the project database, on SQLite and PostgreSQL.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

#include "definitions.h"
#include "projectdatabase.h"
#include "sqlquerymodel.h"
#include "testsupport.h"

using testsupport::LogCapture;

namespace {

// Only the top bit is set, which is what joining group 64 or group 128 leaves in its word. Group g
// in 1..64 sets bit g-1 of groups, and g in 65..128 sets bit g-65 of groups2, so bit 63 read as a
// signed 64-bit value is this minimum.
const qint64 kBit63 = std::numeric_limits<qint64>::min();
// A 40-hex-character password value given to every user() by default; the logging check at the end
// of userAndGroupEdits requires that it never appears in a captured line.
const char *const kDigest = "a94a8fe5ccb19ba61c4c0873d391e987982fbbd3";

// A fresh project database of either dialect with its project tables.
class UserDb
{
public:
    explicit UserDb(DatabaseType type)
        : m_type(type)
    {
    }
    // The ProjectDatabase goes first so its connection is closed before the PostgreSQL database is
    // dropped, since PostgreSQL refuses to drop a database that still has sessions.
    ~UserDb()
    {
        pdb.reset();
        if (m_type == DB_PGSQL && !m_name.isEmpty())
            testsupport::dropPgDatabase(m_name);
    }
    // On PostgreSQL each test gets a fresh database with its own name, and an empty name means
    // creation failed with why already filled in. On SQLite the file sits in the temporary folder
    // and is removed with it. why is set on every false return.
    bool open(QString *why)
    {
        LoginData l;
        if (m_type == DB_PGSQL) {
            m_name = testsupport::createPgDatabase(QStringLiteral("users"), why);
            if (m_name.isEmpty())
                return false;
            const testsupport::PgServer s = testsupport::pgServer();
            l.serverAdr = s.host;
            l.serverPort = s.port;
            l.dbUserName = s.user;
            l.dbPassword = s.password;
            l.dbName = m_name;
        } else {
            l.dbName = m_dir.filePath(QStringLiteral("users.db"));
        }
        pdb = std::make_unique<ProjectDatabase>(m_type, QStringLiteral("u"));
        pdb->setLoginInfo(l);
        if (!pdb->connectOnlyDataBase()) {
            *why = pdb->lastError();
            return false;
        }
        // The counts below (127 non-member groups, 129 rights and groups after one insert, first
        // right "Right1") rely on these tables being seeded with 128 groups and 128 rights.
        pdb->createTables();
        return true;
    }
    // Reads the raw stored row through the connection itself, bypassing ProjectDatabase. It
    // returns the first row's columns joined by '|', with SQL NULL as "N", and "ERROR" when the
    // statement fails or returns no row, so a bad query fails the comparison instead of passing.
    QString one(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(pdb->connectionName()));
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("ERROR");
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.isNull(i) ? QStringLiteral("N") : q.value(i).toString());
        return cols.join(QLatin1Char('|'));
    }
    bool run(const QString &sql) const { return pdb->executeQuery(sql); }

    // Public so the tests call ProjectDatabase directly; the destructor resets it before the
    // database is dropped.
    std::unique_ptr<ProjectDatabase> pdb;

private:
    DatabaseType m_type;
    QTemporaryDir m_dir;
    QString m_name;
};

// Collects the display text of one column over every row, so model contents compare as a plain
// list.
QStringList column(const QAbstractItemModel *m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}

// A complete active user with a fixed create_date, so updateUser can be checked for leaving the
// creation date alone.
UserData_t user(const QString &name, const QString &password = QLatin1String(kDigest))
{
    UserData_t u;
    u.username = name;
    u.password = password;
    u.active = true;
    u.firstname = QStringLiteral("Ann");
    u.lastname = QStringLiteral("Lee");
    u.phonenumber = QStringLiteral("555");
    u.email = QStringLiteral("ann@plant");
    u.create_date = 1234567890;
    return u;
}

} // namespace

class tst_UserTables : public QObject
{
    Q_OBJECT

private:
    // Every test with a _data slot runs once per dialect, under the row names "sqlite" and
    // "postgresql".
    static void addDialects()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("sqlite") << int(DB_SQLITE);
        QTest::newRow("postgresql") << int(DB_PGSQL);
    }

// db is declared in the caller's scope. QVERIFY2 returns from the test when opening fails, so no
// step runs on an unopened database. PostgreSQL rows pass REQUIRE_PG first.
#define OPEN_USERDB(db)                                                                                                \
    QFETCH(int, type);                                                                                                 \
    if (type == DB_PGSQL)                                                                                              \
        REQUIRE_PG();                                                                                                  \
    UserDb db{DatabaseType(type)};                                                                                     \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(db.open(&why), qPrintable(why));                                                                      \
    }

private slots:
    void membership_data() { addDialects(); }
    void membership();
    void userAndGroupEdits_data() { addDialects(); }
    void userAndGroupEdits();
    void effectiveRights_data() { addDialects(); }
    void effectiveRights();
    void authentication_data() { addDialects(); }
    void authentication();
    void closedConnection();
};

void tst_UserTables::membership()
{
    OPEN_USERDB(db);
    ProjectDatabase &p = *db.pdb;
    QVERIFY(p.insertUser(user(QStringLiteral("u"))));
    QVERIFY(p.insertUser(user(QStringLiteral("other"))));

    struct Case
    {
        int group;
        qint64 groups;
        qint64 groups2;
    };
    // Each group word is tested at both ends, groups 1 and 64 in groups and 65 and 128 in groups2;
    // for example 65 gives 1 << (65-65) = 1 in groups2.
    const Case cases[] = {{1, 1, 0}, {64, kBit63, 0}, {65, 0, 1}, {128, 0, kBit63}};
    for (const Case &c : cases) {
        const QString g = QString::number(c.group);
        p.addUserToGroup(QStringLiteral("u"), c.group);
        QCOMPARE(db.one(QStringLiteral("SELECT groups, groups2 FROM users WHERE username = 'u'")),
                 QStringLiteral("%1|%2").arg(c.groups).arg(c.groups2));
        // the member and non-member views agree on both sides
        p.initGroupMembers(c.group);
        QCOMPARE(column(p.getGroupMembersModel(), 0), QStringList{QStringLiteral("u")});
        p.initGroupNonMembersModel(c.group);
        // The non-member model holds the username in column 1, the member model in column 0.
        QCOMPARE(column(p.getGroupNonMembersModel(), 1), QStringList{QStringLiteral("other")});
        p.initUserMemberOfGroupsModel(QStringLiteral("u"));
        QCOMPARE(column(p.getUserMemberOfGroupsModel(), 0), QStringList{g});
        p.initUserNonMemberOfGroupsModel(QStringLiteral("u"));
        // 127 is the 128 seeded groups minus the one just joined.
        QCOMPARE(p.getUserNonMemberOfGroupsModel()->rowCount(), 127);
        QVERIFY(!column(p.getUserNonMemberOfGroupsModel(), 0).contains(g));

        // Leaving again must restore 0|0, so each case starts from a clean row.
        p.removeUserFromGroup(QStringLiteral("u"), c.group);
        QCOMPARE(db.one(QStringLiteral("SELECT groups, groups2 FROM users WHERE username = 'u'")), QStringLiteral("0|0"));
    }

    // removing a group the user is not in leaves the row as it was
    p.addUserToGroup(QStringLiteral("u"), 3);
    // Group 3 sets 1 << 2 = 4 in groups; group 100 sets 1 << (100-65) = 1 << 35 in groups2, the
    // values expected below.
    p.addUserToGroup(QStringLiteral("u"), 100);
    p.removeUserFromGroup(QStringLiteral("u"), 4);
    p.removeUserFromGroup(QStringLiteral("u"), 101);
    QCOMPARE(db.one(QStringLiteral("SELECT groups, groups2 FROM users WHERE username = 'u'")),
             QStringLiteral("4|%1").arg(Q_INT64_C(1) << 35));
    // ids outside 1..128 change nothing
    p.addUserToGroup(QStringLiteral("u"), 0);
    // Neither 0 nor 129 maps to a bit of either word, so both rows stay at 4 and 1 << 35.
    p.addUserToGroup(QStringLiteral("u"), 129);
    QCOMPARE(db.one(QStringLiteral("SELECT groups, groups2 FROM users WHERE username = 'u'")),
             QStringLiteral("4|%1").arg(Q_INT64_C(1) << 35));
}

void tst_UserTables::userAndGroupEdits()
{
    OPEN_USERDB(db);
    ProjectDatabase &p = *db.pdb;
    // Captures log lines from here on, so the end of the test can check that no password digest
    // was logged.
    LogCapture log;

    // a bare name gets the default row
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // The apostrophe checks that names are stored as given, not spliced unquoted into the SQL.
    QVERIFY(p.insertUser(QStringLiteral("O'Brien")));
    const QStringList row = db.one(QStringLiteral("SELECT username, firstname, lastname, password, privilegelevel, "
                                                  "phonenumber, email, rights, groups2, project, specialroles, "
                                                  "create_date FROM users"))
                                .split(QLatin1Char('|'));
    // The first eleven columns are the defaults a bare name gets, and the email keeps its trailing
    // space as stored. specialroles is NULL, shown as "N", while create_date is checked by range
    // below.
    QCOMPARE(row.mid(0, 11), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("User"), QStringLiteral("User"),
                                          QStringLiteral("quendral"), QStringLiteral("0"), QStringLiteral("0-000-0000000"),
                                          QStringLiteral("user@example.com "), QStringLiteral("0"), QStringLiteral("0"),
                                          QStringLiteral("0"), QStringLiteral("N")}));
    QVERIFY(row.at(11).toLongLong() >= before && row.at(11).toLongLong() <= QDateTime::currentSecsSinceEpoch());
    UserData_t stored;
    QVERIFY(p.getUser(QStringLiteral("O'Brien"), stored));
    QVERIFY(stored.active);
    QVERIFY(!stored.mailNotifications);
    // A second insert under the same name is refused.
    QVERIFY(!p.insertUser(QStringLiteral("O'Brien")));

    // checks match the name exactly
    QVERIFY(p.checkUser(QStringLiteral("O'Brien")));
    QVERIFY(!p.checkUser(QStringLiteral("o'brien")));
    // Text shaped like an SQL condition is looked up as a literal name and matches nothing.
    QVERIFY(!p.checkUser(QStringLiteral("x' OR '1'='1")));

    // The "%1" stays literal, checking that no argument substitution reaches stored names.
    UserData_t ann = user(QStringLiteral("ann %1"));
    ann.rights = kBit63;
    ann.specialRoles = 4;
    ann.mailNotifications = true;
    QVERIFY(p.insertUser(ann));
    QVERIFY(!p.insertUser(ann));
    ann.firstname = QStringLiteral("Anna");
    ann.password = QStringLiteral("0000000000000000000000000000000000000000");
    // The expected row below shows groups staying 0 and create_date staying 1234567890 despite
    // these changes.
    ann.groups = 99; // memberships and creation date are not the update's
    ann.create_date = 1;
    // With false the password column is left alone: kDigest is still stored, while firstname,
    // rights and specialroles are written.
    QVERIFY(p.updateUser(ann, false));
    QCOMPARE(db.one(QStringLiteral("SELECT firstname, password, rights, specialroles, groups, create_date FROM users "
                                   "WHERE username = 'ann %1'")),
             QStringLiteral("Anna|%1|%2|4|0|1234567890").arg(QLatin1String(kDigest)).arg(kBit63));
    // With true the new password is written.
    QVERIFY(p.updateUser(ann, true));
    QCOMPARE(db.one(QStringLiteral("SELECT password FROM users WHERE username = 'ann %1'")), ann.password);
    ann.password = QStringLiteral("1111111111111111111111111111111111111111");
    QVERIFY(p.updateUserPwd(ann));
    QCOMPARE(db.one(QStringLiteral("SELECT password FROM users WHERE username = 'ann %1'")), ann.password);
    p.initUserDataModel(QStringLiteral("ann %1"));
    QCOMPARE(p.userDataModel()->rowCount(), 1);
    // The user data model exposes 13 columns for the single matching row.
    QCOMPARE(p.userDataModel()->columnCount(), 13);
    QVERIFY(p.initUserListModel());
    QCOMPARE(p.userListModel()->rowCount(), 2);

    // groups and rights keep quotes and placeholders as typed
    GroupInfo g;
    g.id = 200;
    g.groupname = QStringLiteral("A %1 B");
    g.rights = 5;
    QVERIFY(p.insertGroup(g));
    g.groupname = QStringLiteral("renamed");
    g.rights2 = kBit63;
    // The expected row shows the name kept as "A %1 B" while rights2 becomes kBit63, so
    // updateGroup writes the rights but not the name.
    QVERIFY(p.updateGroup(g));
    QCOMPARE(db.one(QStringLiteral("SELECT group_name, rights, rights2 FROM user_groups WHERE group_id = 200")),
             QStringLiteral("A %1 B|5|") + QString::number(kBit63));
    RightInfo r;
    r.id = 300;
    r.rightname = QStringLiteral("it's");
    QVERIFY(p.insertRight(r));
    const QList<QString> rights = p.rightsList();
    // 128 seeded rights plus the one inserted, with the insert listed last.
    QCOMPARE(rights.size(), 129);
    QCOMPARE(rights.first(), QStringLiteral("Right1"));
    QCOMPARE(rights.last(), QStringLiteral("it's"));
    QVERIFY(p.initAccessRightsModel());
    QCOMPARE(p.getAccessRightsModel()->rowCount(), 129);
    QVERIFY(p.initGroupsListModel());
    QCOMPARE(p.getGroupsListModel()->rowCount(), 129);
    p.initGroupDataModel(200);
    QCOMPARE(p.getGroupDataModel()->index(0, 0).data().toString(), QStringLiteral("A %1 B"));

    // a failing update says so
    QVERIFY(db.run(QStringLiteral("DROP TABLE user_groups")));
    QVERIFY(!p.updateGroup(g));
    // Renaming the table makes the users update fail.
    QVERIFY(db.run(QStringLiteral("ALTER TABLE users RENAME TO users_gone")));
    QVERIFY(!p.updateUser(ann, true));

    // no logged line holds a password digest
    for (const QString &digest : {QString::fromLatin1(kDigest), QStringLiteral("0000000000000000000000000000000000000000"),
                                  QStringLiteral("1111111111111111111111111111111111111111")})
        QCOMPARE(log.countContaining(digest), 0);
}

void tst_UserTables::effectiveRights()
{
    OPEN_USERDB(db);
    ProjectDatabase &p = *db.pdb;
    QVERIFY(db.run(QStringLiteral("UPDATE user_groups SET rights = 5 WHERE group_id = 1")));
    QVERIFY(db.run(QStringLiteral("UPDATE user_groups SET rights = 64, rights2 = 640 WHERE group_id = 64")));
    QVERIFY(db.run(QStringLiteral("UPDATE user_groups SET rights = 7, rights2 = 70 WHERE group_id = 65")));
    QVERIFY(db.run(QStringLiteral("UPDATE user_groups SET rights2 = 1280 WHERE group_id = 128")));
    // Group 2 no longer exists, so a member of it gains nothing from it.
    QVERIFY(db.run(QStringLiteral("DELETE FROM user_groups WHERE group_id = 2")));

    struct Case
    {
        const char *name;
        qint64 rights, rights2, groups, groups2;
        qint64 effective, effective2;
        int groupStatements;
    };
    // Effective rights are the user's own OR'd with each group's. Group 1 gives 8 | 5 = 13, and
    // group 65 gives 0 | 7 = 7 and 1 | 70 = 71. The last column is the expected count of logged
    // group lookups: none without groups, two otherwise, even for a missing group.
    const Case cases[] = {
        {"own only", 3, 9, 0, 0, 3, 9, 0},
        {"group 1", 8, 0, 1, 0, 13, 0, 2},
        {"group 64", 0, 0, kBit63, 0, 64, 640, 2},
        {"group 65", 0, 1, 0, 1, 7, 71, 2},
        {"group 128", 0, 0, 0, kBit63, 0, 1280, 2},
        {"missing group 2", 1, 0, 2, 0, 1, 0, 2},
    };
    for (const Case &c : cases) {
        UserData_t u = user(QLatin1String(c.name));
        u.rights = c.rights;
        u.rights2 = c.rights2;
        u.groups = c.groups;
        u.groups2 = c.groups2;
        QVERIFY(p.insertUser(u));
        // Created after the insert so it counts only what getUser logs.
        LogCapture log;
        UserData_t got;
        QVERIFY(p.getUser(u.username, got));
        QVERIFY2(got.rights == c.effective && got.rights2 == c.effective2, c.name);
        // Effective rights are computed on read, but the membership bits come back as stored.
        QCOMPARE(got.groups, c.groups);
        QCOMPARE(log.countContaining(QStringLiteral("from user_groups WHERE group_id")), c.groupStatements);
    }
    UserData_t untouched;
    untouched.user_id = 42;
    // A failed lookup leaves the output struct untouched.
    QVERIFY(!p.getUser(QStringLiteral("nobody"), untouched));
    QCOMPARE(untouched.user_id, 42);
}

void tst_UserTables::authentication()
{
    OPEN_USERDB(db);
    ProjectDatabase &p = *db.pdb;
    // Together with op.rights = 8 this makes the accepted user's rights 13.
    QVERIFY(db.run(QStringLiteral("UPDATE user_groups SET rights = 5 WHERE group_id = 1")));
    UserData_t op = user(QStringLiteral("Operator"));
    op.rights = 8;
    op.groups = 1;
    op.specialRoles = 2;
    QVERIFY(p.insertUser(op));
    UserData_t idle = user(QStringLiteral("idle"));
    idle.active = false;
    QVERIFY(p.insertUser(idle));
    // Checks that the default password stored for a bare name is not accepted as a login.
    QVERIFY(p.insertUser(QStringLiteral("fresh"))); // clear default password

    // QSignalSpy needs the type registered to store UserData_t arguments.
    qRegisterMetaType<UserData_t>("UserData_t");
    QSignalSpy spy(&p, &ProjectDatabase::authUserResponse);
    struct Case
    {
        const char *name;
        const char *password;
        bool accepted;
    };
    // Acceptance needs an exact, case-sensitive match of both name and digest, and an active user.
    const Case cases[] = {
        {"Operator", kDigest, true},
        {"operator", kDigest, false},
        {"Operator", "b94a8fe5ccb19ba61c4c0873d391e987982fbbd3", false},
        {"Operator", "A94A8FE5CCB19BA61C4C0873D391E987982FBBD3", false},
        {"idle", kDigest, false},
        {"fresh", "quendral", false},
    };
    // A distinct key per case proves that each answer carries the key of its own request.
    int seskey = 100;
    for (const Case &c : cases) {
        UserData_t request;
        request.username = QLatin1String(c.name);
        request.password = QLatin1String(c.password);
        request.privilegelevel = 77; // comes back unchanged on a rejection
        QCOMPARE(p.authenticateUser(request, seskey), c.accepted);
        // The answer is emitted before authenticateUser returns, exactly once per call.
        QCOMPARE(spy.size(), 1);
        const QList<QVariant> answer = spy.takeFirst();
        QVERIFY2(answer.at(0).toBool() == c.accepted, c.name);
        QCOMPARE(answer.at(2).toInt(), seskey);
        const UserData_t got = answer.at(1).value<UserData_t>();
        if (c.accepted) {
            QCOMPARE(got.rights, Q_INT64_C(13));
            QCOMPARE(got.specialRoles, 2);
            QCOMPARE(got.create_date, Q_INT64_C(1234567890));
            QCOMPARE(got.email, QStringLiteral("ann@plant"));
        } else {
            QCOMPARE(got.username, request.username);
            QCOMPARE(got.privilegelevel, 77);
        }
        ++seskey;
    }
}

// No login data is set and nothing is connected, so every call below meets a closed connection.
void tst_UserTables::closedConnection()
{
    ProjectDatabase p(DB_SQLITE, QStringLiteral("closed"));
    qRegisterMetaType<UserData_t>("UserData_t");
    QSignalSpy spy(&p, &ProjectDatabase::authUserResponse);
    QSignalSpy unchecked(&p, &ProjectDatabase::authUserUnchecked);
    QVERIFY(p.rightsList().isEmpty());
    QVERIFY(!p.authenticateUser(user(QStringLiteral("a")), 1));
    // the server waits for an outcome: not checked, which is no refusal
    QCOMPARE(spy.size(), 0);
    QCOMPARE(unchecked.size(), 1);
    // The unchecked signal carries the session key at index 1.
    QCOMPARE(unchecked.at(0).at(1).toInt(), 1);
    QVERIFY(!p.checkUser(QStringLiteral("a")));
    QVERIFY(!p.updateUser(user(QStringLiteral("a")), true));
    QVERIFY(!p.initUserListModel());
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_UserTables)
#include "tst_usertables.moc"
