// The server's worker threads on a real PostgreSQL database: each database
// worker connects in its own thread, a refused login is asked for once, the
// records the workers are sent cross threads, and stopping them writes what
// the logger was sent, within a bound when the database hangs.
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "alarmhandler.h"
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "plainconsole.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"
#include "recordmetatypes.h"
#include "testsupport.h"

using namespace plantserver;

namespace {

// The window's login prompt: answers with a password, or declines.
class PromptConsole : public PlainConsole
{
public:
    QString answer; // empty: cancel
    int asked = 0;
    QList<WarningReason> boxes;

    bool askDatabaseLogin(LoginData *login) override
    {
        ++asked;
        if (answer.isEmpty())
            return false;
        login->dbPassword = answer;
        return true;
    }
    void showMessage(WarningReason reason) override { boxes << reason; }
};

// Runs f in the thread the object lives in and returns its result.
template <typename F>
auto inThreadOf(QObject *o, F f) -> decltype(f())
{
    decltype(f()) result{};
    QMetaObject::invokeMethod(o, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace

class tst_ServerWorkers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void correctedLoginStartsEveryWorker();
    void cancelledLoginStartsNothing();
    void stopWritesWhatTheLoggerWasSent();
    void hungDatabaseHoldsStopOnlyToTheBound();

private:
    // The workers of a core on a fresh log database, the station side beside them.
    struct Workers
    {
        testsupport::LogDb db;
        PromptConsole console;
        std::unique_ptr<CoreApp> core;
        std::unique_ptr<Comm> comm;
    };
    bool startWorkers(Workers &w);
    // Rows sent to the logger the way the server sends them.
    static void sendRows(Comm &comm, int tagRows, int eventRows, qint64 logtime);
    // A project of that database on the test cluster, and a core reading it.
    std::unique_ptr<CoreApp> core(PromptConsole &console, const QString &dbName, const QString &password);

    QTemporaryDir m_dir;
};

void tst_ServerWorkers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
}

std::unique_ptr<CoreApp> tst_ServerWorkers::core(PromptConsole &console, const QString &dbName,
                                                 const QString &password)
{
    const QString folder = m_dir.filePath(dbName);
    QDir().mkpath(folder);
    testsupport::writeFile(folder + QStringLiteral("/HalvorenScada.ini"),
                           QStringLiteral("[Proje]\nPROJECT_NAME=%1\nDB_TYPE=1\n").arg(dbName).toUtf8());
    auto c = std::make_unique<CoreApp>(&console, nullptr,
                                       QStringList{QStringLiteral("plantserver"), QStringLiteral("-dir"), folder + '/'});
    AppSettings::setProjectName(dbName);
    LoginData login = testsupport::pgLogin(dbName);
    login.dbPassword = password;
    AppSettings::data()->loginData = login;
    if (!c->load_project_information())
        return nullptr;
    return c;
}

void tst_ServerWorkers::correctedLoginStartsEveryWorker()
{
    REQUIRE_PG();
    testsupport::LogDb db;
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    // an active alarm left by the last run
    AlarmLog left;
    left.alarm_id = 1;
    left.currentState = ALRM_STATE_ACTIVE;
    left.trigertime = 1000;
    left.logtime = 1000;
    QVERIFY(db.pdb->upsertAlogData(left));

    PromptConsole console;
    console.answer = testsupport::pgServer().password;
    auto c = core(console, db.name(), QStringLiteral("wrong"));
    QVERIFY(c);
    Comm comm(c.get());
    QVERIFY(c->initDBServer());
    QCOMPARE(console.asked, 1);
    QVERIFY(console.boxes.isEmpty());
    for (const char *name : {"QVector<int>", "UserData_t", "TagLog", "EventLog", "AlarmLog", "pEtiketItem_t"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);

    // the corrected login is stored
    AppSettings::data()->loginData.dbPassword.clear();
    AppSettings::readSettings();
    QCOMPARE(AppSettings::data()->loginData.dbPassword, testsupport::pgServer().password);

    // five database workers, each in a thread of its own, connected there
    const QList<ProjectDatabase *> dbs = c->workerDatabases();
    QCOMPARE(dbs.size(), 5);
    QCOMPARE(c->workerThreads().size(), 6);
    QSet<QString> names;
    QSet<QThread *> threads;
    for (ProjectDatabase *w : dbs) {
        names << w->connectionName();
        threads << w->thread();
        QVERIFY(w->thread() != QThread::currentThread());
        QVERIFY(inThreadOf(w, [w] { return w->executeQuery(QStringLiteral("SELECT 1")); }));
    }
    QCOMPARE(names.size(), 5);
    QCOMPARE(threads.size(), 5);
    QCOMPARE(c->getProDbInstance(), dbs.at(0));
    QCOMPARE(c->getLoggerInstance(), dbs.at(1));
    QCOMPARE(c->getLoggerInstance()->pool().size(), 3);

    // the alarm handler took over the instance left active, and lives in its thread
    AlarmHandler *h = AlarmHandler::instance();
    QCOMPARE(h->activeAlarmList(-1).size(), 1);
    QCOMPARE(h->thread(), c->workerThreads().last());

    // a station's login is checked by the project-database worker
    QSignalSpy answered(c->getProDbInstance(), &ProjectDatabase::authUserResponse);
    UserData_t nobody;
    nobody.username = QStringLiteral("nobody");
    emit comm.authRequest(nobody, 5);
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, testsupport::HangMs);
    QCOMPARE(answered.at(0).at(0).toBool(), false);
    QCOMPARE(answered.at(0).at(2).toInt(), 5);

    // a clean-up request reaches the logger's thread and runs there
    ProjectDatabase *logger = c->getLoggerInstance();
    QVERIFY(inThreadOf(logger, [logger] {
        TagLog t;
        t.tag_id = 1;
        t.data_value = 1;
        t.logtime = 1000;
        return logger->logTagData(t);
    }));
    emit c->clearDbLogs(LOG_TAG, 1);
    QTRY_COMPARE_WITH_TIMEOUT(db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log")),
        QStringLiteral("0"), testsupport::HangMs);

    c->stopWorkers();
    QVERIFY(c->workerThreads().isEmpty());
}

void tst_ServerWorkers::cancelledLoginStartsNothing()
{
    REQUIRE_PG();
    testsupport::LogDb db;
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    PromptConsole console; // declines
    auto c = core(console, db.name(), QStringLiteral("wrong"));
    QVERIFY(c);
    QVERIFY(!c->initDBServer());
    QCOMPARE(console.asked, 1);
    QCOMPARE(console.boxes, QList<WarningReason>{ERROR_DBCONNECT});
    QVERIFY(c->workerThreads().isEmpty());
    QVERIFY(c->workerDatabases().isEmpty());
    QVERIFY(!c->getProDbInstance());
}

bool tst_ServerWorkers::startWorkers(Workers &w)
{
    QString why;
    if (!w.db.open(&why)) {
        qWarning().noquote() << why;
        return false;
    }
    w.core = core(w.console, w.db.name(), testsupport::pgServer().password);
    if (!w.core)
        return false;
    w.comm = std::make_unique<Comm>(w.core.get());
    return w.core->initDBServer();
}

void tst_ServerWorkers::sendRows(Comm &comm, int tagRows, int eventRows, qint64 logtime)
{
    for (int i = 0; i < tagRows; ++i) {
        TagLog t;
        t.tag_id = 1 + i % 50;
        t.data_value = i;
        t.logtime = logtime + i;
        emit comm.logTagData(t);
    }
    for (int i = 0; i < eventRows; ++i) {
        EventLog e;
        e.tag_id = -1;
        e.user_name = QStringLiteral("op");
        e.logtime = logtime + i;
        e.event_desc = QStringLiteral("UserAuthentication");
        emit comm.logEventData(e);
    }
}

void tst_ServerWorkers::stopWritesWhatTheLoggerWasSent()
{
    REQUIRE_PG();
    Workers w;
    QVERIFY(startWorkers(w));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    // Stop: what was sent so far is written once the drain returns
    sendRows(*w.comm, 1500, 2, now); // one full batch, the rest gathered
    QVERIFY(w.core->drainLogger(testsupport::HangMs));
    QCOMPARE(w.db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log")), QStringLiteral("1500"));

    // Shutdown: rows sent just before the workers end are not lost
    sendRows(*w.comm, 2500, 3, now + 10000);
    QVERIFY(w.core->stopWorkers(testsupport::HangMs));
    QVERIFY(w.core->workerThreads().isEmpty());
    QVERIFY(w.core->strandedThreads().isEmpty());
    QCOMPARE(w.db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log")), QStringLiteral("4000"));
    QCOMPARE(w.db.one(QStringLiteral("SELECT count(*) FROM logs.event_log")), QStringLiteral("5"));
}

void tst_ServerWorkers::hungDatabaseHoldsStopOnlyToTheBound()
{
    REQUIRE_PG();
    Workers w;
    QVERIFY(startWorkers(w));
    const QList<QThread *> threads = w.core->workerThreads();
    QThread *loggerThread = w.core->getLoggerInstance()->thread();

    // another session holds the log table: inserts wait for it
    QSqlDatabase holder = QSqlDatabase::database(w.db.pdb->connectionName());
    QVERIFY(holder.transaction());
    QVERIFY(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE logs.tag_log IN ACCESS EXCLUSIVE MODE")));

    sendRows(*w.comm, 20, 0, QDateTime::currentMSecsSinceEpoch());
    QVERIFY(!w.core->drainLogger(300));
    // the bound is shared: the plant's own leaves the idle workers room to
    // end on a loaded machine while the logger holds it
    QVERIFY(!w.core->stopWorkers(CoreApp::WorkerStopBoundMs));
    // only the logger is left, running; the others ended
    QCOMPARE(w.core->strandedThreads(), QList<QThread *>{loggerThread});
    QVERIFY(loggerThread->isRunning());
    QVERIFY(w.core->workerThreads().isEmpty());
    QVERIFY(!w.core->getLoggerInstance());
    QVERIFY(threads.contains(loggerThread));

    // once the database answers, the logger writes its rows and ends
    QVERIFY(holder.rollback());
    QVERIFY(loggerThread->wait(testsupport::HangMs));
    QCOMPARE(w.db.one(QStringLiteral("SELECT count(*) FROM logs.tag_log")), QStringLiteral("20"));
    w.comm.reset();
    w.core.reset(); // deletes the late thread
}

QTEST_GUILESS_MAIN(tst_ServerWorkers)
#include "tst_serverworkers.moc"
