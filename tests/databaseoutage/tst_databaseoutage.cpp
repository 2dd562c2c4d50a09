// A running plant whose PostgreSQL goes down and comes back, with a station
// logged in: the station's writes before, during and after the outage all
// reach the event log, the server's console says when the database is lost
// and when it is back, a login during the outage is not refused but its
// connection closed, and one after it succeeds; a station that lost its
// server during the outage logs in again by itself once the database is
// back. The cluster is a private one of this test (started with the
// test-cluster script), so the shared test cluster is never stopped.
#include "comm.h"
#include "coreapp.h"
#include "latetcpproxy.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace station;
using testsupport::StationFixture;

namespace {

// pg_ctl of the newest PostgreSQL, as the cluster's owner.
bool pgCtl(const QString &clusterDir, const QStringList &args)
{
    const QString script = QStringLiteral(
        "b=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1); "
        "if [ \"$(id -u)\" = 0 ]; then runuser -u postgres -- \"$b/pg_ctl\" \"$@\"; else \"$b/pg_ctl\" \"$@\"; fi");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), script, QStringLiteral("pg_ctl"),
                                                QStringLiteral("-D"), clusterDir + QStringLiteral("/data")}
                                        + args);
    return p.waitForFinished(90000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class tst_DatabaseOutage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowsAndLoginsAcrossAnOutage();
    void stationLogsInAgainAfterTheOutage();

private:
    // A station logged in (or refused, or closed on) as the operator; its
    // state in *state.
    std::unique_ptr<CoreApp> station(uint *state);
    bool stopDatabase();
    bool startDatabase();
    QTemporaryDir m_cluster;
    bool m_clusterStarted = false;
    std::unique_ptr<StationFixture> m_server;
    testsupport::StationWindowRecorder m_window;
};

void tst_DatabaseOutage::initTestCase()
{
    REQUIRE_PG();
    QVERIFY(m_cluster.isValid());
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(QStringLiteral("bash"), {QStringLiteral(PG_TEST_CLUSTER), QStringLiteral("start"), m_cluster.path()});
    QVERIFY(start.waitForFinished(120000) && start.exitCode() == 0);
    m_clusterStarted = true;
    // every later connection of this process and of the server goes there
    for (const QByteArray &line : start.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("export "))
            continue;
        const QByteArray assignment = line.mid(7);
        const int eq = assignment.indexOf('=');
        qputenv(assignment.left(eq).constData(), assignment.mid(eq + 1));
    }
    m_server = std::make_unique<StationFixture>();
    PasswordStore::setDisabled(true);
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void tst_DatabaseOutage::cleanupTestCase()
{
    m_server.reset();
    if (m_clusterStarted)
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(PG_TEST_CLUSTER), QStringLiteral("stop"), m_cluster.path()});
}

std::unique_ptr<CoreApp> tst_DatabaseOutage::station(uint *state)
{
    auto core = std::make_unique<CoreApp>(&m_window);
    Comm *comm = core->commer();
    comm->connectToHost(m_server->port(), m_server->host());
    if (!QTest::qWaitFor([&] { return comm->conState() == Comm::Accepted; }, testsupport::HangMs)) {
        *state = comm->conState();
        return core;
    }
    comm->authRequest(m_server->userName(), m_server->password());
    QTest::qWaitFor(
        [&] {
            const uint s = comm->conState();
            return s == Comm::Authenticated || s == Comm::LoginRefused || s == Comm::Disconnected;
        },
        testsupport::HangMs);
    *state = comm->conState();
    return core;
}

bool tst_DatabaseOutage::stopDatabase()
{
    return pgCtl(m_cluster.path(), {QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                                    QStringLiteral("stop")});
}

bool tst_DatabaseOutage::startDatabase()
{
    // as the script started it: same port and socket folder
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                           "-c full_page_writes=off -c max_connections=300")
                                .arg(qEnvironmentVariable("SCADA_PG_PORT"), m_cluster.path());
    return pgCtl(m_cluster.path(), {QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                    QStringLiteral("-l"), m_cluster.filePath(QStringLiteral("server.log")),
                                    QStringLiteral("-o"), options, QStringLiteral("start")});
}

void tst_DatabaseOutage::rowsAndLoginsAcrossAnOutage()
{
    testsupport::ProjectDb &db = m_server->database();
    // the command-line client: a fresh connection for every look
    const QString setpointWrites =
        QStringLiteral("SELECT count(*) FROM logs.event_log WHERE tag_id = %1").arg(int(StationFixture::SetpointTag));
    uint state = 0;
    std::unique_ptr<CoreApp> operatorStation = station(&state);
    QCOMPARE(state, uint(Comm::Authenticated));
    Comm *comm = operatorStation->commer();
    QVariant value;
    QTRY_VERIFY_WITH_TIMEOUT(
        comm->bus_read_etiket_value(&value, StationFixture::SetpointTag) != Comm::NotYetReceived,
        testsupport::HangMs);
    auto write = [&](int v) {
        QVariant written(v);
        comm->bus_write_etiket_value(&written, StationFixture::SetpointTag);
        QTRY_COMPARE_WITH_TIMEOUT(
            (comm->bus_read_etiket_value(&value, StationFixture::SetpointTag), value.toInt()), v,
            testsupport::HangMs);
    };

    write(41); // before
    QTRY_COMPARE_WITH_TIMEOUT(db.outside(setpointWrites).trimmed(), QStringLiteral("1"), testsupport::HangMs);

    QVERIFY(stopDatabase());
    write(42); // during: waits in the logger
    QTRY_VERIFY2_WITH_TIMEOUT(m_server->console().contains(QStringLiteral("Database connection lost")),
        qPrintable(m_server->console()), testsupport::HangMs);
    // not a wrong password: no refusal, the connection is closed
    uint closed = 0;
    std::unique_ptr<CoreApp> during = station(&closed);
    QCOMPARE(closed, uint(Comm::Disconnected));
    during.reset();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server->console().contains(QStringLiteral("not checked: the project database is not reachable")),
        testsupport::HangMs); // the console pipe may lag the closed socket

    QVERIFY(startDatabase());
    QTRY_VERIFY2_WITH_TIMEOUT(m_server->console().contains(QStringLiteral("Database connection is back")),
        qPrintable(m_server->console()), testsupport::LongHangMs);
    write(43); // after
    QTRY_COMPARE_WITH_TIMEOUT(db.outside(setpointWrites).trimmed(), QStringLiteral("3"), testsupport::HangMs);
    QVERIFY(!m_server->console().contains(QStringLiteral("dropped")));

    uint after = 0;
    std::unique_ptr<CoreApp> later = station(&after);
    QCOMPARE(after, uint(Comm::Authenticated));
    // the station that stayed is still served
    write(44);
}

// A running station whose link to the server breaks while the database is
// away: its logins cannot be checked, so it is never told its password is
// wrong and keeps trying, and it is back without a hand once the database is.
void tst_DatabaseOutage::stationLogsInAgainAfterTheOutage()
{
    testsupport::LateTcpProxy link(m_server->host(), quint16(m_server->port()));
    QVERIFY(link.open());
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setServerIp(QStringLiteral("127.0.0.1:%1").arg(link.port()));
    settings->setUserName(m_server->userName());
    settings->setUserPwd(m_server->password());
    m_window = testsupport::StationWindowRecorder();
    CoreApp core(&m_window);
    // the operator's active alarm arrives every 5 s while all is well
    core.commer()->setConnectionLossInterval(10000);
    core.startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::LongHangMs);

    QVERIFY(stopDatabase());
    QTRY_VERIFY2_WITH_TIMEOUT(m_server->console().contains(QStringLiteral("Database connection lost")),
        qPrintable(m_server->console()), testsupport::HangMs);
    const int closedBefore = m_server->console().count(QStringLiteral("Login of operator from 127.0.0.1 not checked"));
    link.close(); // the station's connection breaks
    QVERIFY(link.open());
    QTRY_VERIFY_WITH_TIMEOUT(m_window.stateNumbers().contains(1), testsupport::HangMs); // connection lost
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server->console().count(QStringLiteral("Login of operator from 127.0.0.1 not checked"))
            > closedBefore,
        testsupport::HangMs);

    const int authenticated = m_window.stateNumbers().count(5);
    QVERIFY(startDatabase());
    QTRY_VERIFY2_WITH_TIMEOUT(core.commer()->conState() == Comm::Authenticated && core.appState() == 3,
        qPrintable(m_server->console().right(2000)), testsupport::LongHangMs);
    QVERIFY(m_window.stateNumbers().count(5) > authenticated);
    QVERIFY(!m_window.stateNumbers().contains(6)); // never "Login Error"
    QVERIFY(!m_server->console().contains(QStringLiteral("Login of operator from 127.0.0.1 delayed")));
    qInfo("closed while the database was away: %d",
          int(m_server->console().count(QStringLiteral("Login of operator from 127.0.0.1 not checked")) - closedBefore));
}

QTEST_MAIN(tst_DatabaseOutage)
#include "tst_databaseoutage.moc"
