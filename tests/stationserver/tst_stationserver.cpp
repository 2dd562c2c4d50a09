// The station's connection against a running plantserver: acceptance, login,
// macro tags, writes and the loss signal while the server is stopped.
#include "comm.h"
#include "coreapp.h"
#include "passwordstore.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace station;
using testsupport::StationFixture;

class TstStationServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void macroTagsAndWrites();
    void unreadableTagForViewer();
    void lossSignalWhileServerStopped();

private:
    // A logged-in station of its own (no state machine): the core, its Comm.
    std::unique_ptr<CoreApp> loggedIn(const QString &user, const QString &password);
    std::unique_ptr<StationFixture> m_server;
    testsupport::StationWindowRecorder m_window;
};

void TstStationServer::initTestCase()
{
    REQUIRE_PG();
    m_server = std::make_unique<StationFixture>();
    PasswordStore::setDisabled(true);
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TstStationServer::cleanupTestCase()
{
    m_server.reset();
}

void TstStationServer::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<uint>("state");
    QTest::newRow("right password") << "operator" << "op-Secret-1" << uint(Comm::Authenticated);
    QTest::newRow("wrong password") << "operator" << "op-secret-1" << uint(Comm::LoginRefused);
    QTest::newRow("unknown user") << "nobody" << "op-Secret-1" << uint(Comm::LoginRefused);
}

void TstStationServer::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(uint, state);
    CoreApp core(&m_window);
    Comm *comm = core.commer();
    comm->connectToHost(m_server->port(), m_server->host());
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), uint(Comm::Accepted), 30000);
    QCOMPARE(comm->getProjectName(), m_server->projectName());
    QCOMPARE(core.proInfo().projectPath, QDir::homePath() + "/ScadaProjects/" + m_server->projectName() + "/");
    QSignalSpy answered(comm, &Comm::authenticated);
    comm->authRequest(user, password);
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), state, 30000);
    QCOMPARE(answered.count(), 1);
}

std::unique_ptr<CoreApp> TstStationServer::loggedIn(const QString &user, const QString &password)
{
    auto core = std::make_unique<CoreApp>(&m_window);
    Comm *comm = core->commer();
    comm->connectToHost(m_server->port(), m_server->host());
    if (!QTest::qWaitFor([&] { return comm->conState() == Comm::Accepted; }, 30000))
        return nullptr;
    comm->authRequest(user, password);
    if (!QTest::qWaitFor([&] { return comm->conState() == Comm::Authenticated; }, 30000))
        return nullptr;
    return core;
}

void TstStationServer::macroTagsAndWrites()
{
    std::unique_ptr<CoreApp> core = loggedIn(m_server->userName(), m_server->password());
    QVERIFY(core);
    Comm *comm = core->commer();
    // Nothing set in the server's ini: the station's own tab texts.
    QCOMPARE(comm->getClientAlarmsText(), QString("Alarms"));
    QCOMPARE(comm->getClientReportsText(), QString("Reports"));
    QCOMPARE(comm->getClientWebviewText(), QString("Webview"));
    QCOMPARE(comm->getRoles() & 1, 1);

    // The counter arrives and keeps counting.
    QVariant value;
    QTRY_VERIFY_WITH_TIMEOUT(comm->bus_read_etiket_value(&value, StationFixture::CounterTag) > 0
                                 && comm->bus_read_etiket_value(&value, StationFixture::CounterTag)
                                     != Comm::NotYetReceived
                                 && value.toUInt() > 0,
                             20000);
    const uint first = value.toUInt();
    QTRY_VERIFY_WITH_TIMEOUT((comm->bus_read_etiket_value(&value, StationFixture::CounterTag), value.toUInt() > first),
                             10000);
    QVERIFY(!comm->check_etiket_disconnected(StationFixture::CounterTag));

    // A tag no macro assigns keeps what the station writes.
    QTRY_VERIFY_WITH_TIMEOUT(comm->bus_read_etiket_value(&value, StationFixture::SetpointTag) != Comm::NotYetReceived,
                             10000);
    QVariant written(42);
    comm->bus_write_etiket_value(&written, StationFixture::SetpointTag);
    QTRY_COMPARE_WITH_TIMEOUT((comm->bus_read_etiket_value(&value, StationFixture::SetpointTag), value.toDouble()),
                              42.0, 10000);
}

void TstStationServer::unreadableTagForViewer()
{
    const StationFixture::User viewer = m_server->users.at(1);
    std::unique_ptr<CoreApp> core = loggedIn(viewer.name, viewer.password);
    QVERIFY(core);
    Comm *comm = core->commer();
    QCOMPARE(comm->getRoles() & 1, 0);
    QVariant value;
    QTRY_COMPARE_WITH_TIMEOUT(qint32(comm->bus_read_etiket_value(&value, StationFixture::SecretTag)), -1, 10000);
    // A readable tag on the same channel still arrives.
    QTRY_VERIFY_WITH_TIMEOUT((comm->bus_read_etiket_value(&value, StationFixture::CounterTag), value.toUInt() > 0),
                             10000);
}

void TstStationServer::lossSignalWhileServerStopped()
{
    CoreApp core(&m_window);
    Comm *comm = core.commer();
    QObject::disconnect(comm, &Comm::serverConnectionLost, &core, nullptr);
    comm->setConnectionLossInterval(2000);
    comm->connectToHost(m_server->port(), m_server->host());
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), uint(Comm::Accepted), 30000);
    QSignalSpy lost(comm, &Comm::serverConnectionLost);
    m_server->pause();
    QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 2, 20000);
    m_server->resume();
}

QTEST_MAIN(TstStationServer)
#include "tst_stationserver.moc"
