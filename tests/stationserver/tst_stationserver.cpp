// The station's connection against a running plantserver: acceptance, login,
// macro tags, writes and the loss signal while the server is stopped.
#include "alarmhandler.h"
#include "comm.h"
#include "coreapp.h"
#include "passwordstore.h"
#include "projectsettings.h"
#include "repeatorder.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"
#include "user/filetransfermessage.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace station;
using testsupport::StationFixture;

// Test class whose slots share one plantserver fixture, started once in initTestCase and kept
// running across every test function; QtTest runs the slots in declaration order, so
// projectAlreadyOnDisk relies on the project folder that downloadRestartsAndAlarms leaves behind.
class TstStationServer : public QObject
{
    Q_OBJECT

private slots:
    // Starts the single server fixture; when start fails, the reason it writes into why becomes
    // the failure message.
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void macroTagsAndWrites();
    void unreadableTagForViewer();
    void lossSignalWhileServerStopped();
    void downloadRestartsAndAlarms();
    void projectAlreadyOnDisk();
    void projectMissingFromDisk();

private:
    // A logged-in station of its own (no state machine): the core, its Comm.
    std::unique_ptr<CoreApp> loggedIn(const QString &user, const QString &password);
    // Owned here so the fixture is destroyed only in cleanupTestCase, after all test functions
    // have run.
    std::unique_ptr<StationFixture> m_server;
    // Window recorder given to the cores built in login, loggedIn and
    // lossSignalWhileServerStopped; the state machine tests build their own recorder so their
    // recorded states start empty.
    testsupport::StationWindowRecorder m_window;
};

void TstStationServer::initTestCase()
{
    REQUIRE_PG();
    m_server = std::make_unique<StationFixture>();
    // Switched off before the server starts and before any CoreApp is built.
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
    // Stored as uint because conState() is compared against uint values, as with Accepted below.
    QTest::addColumn<uint>("state");
    QTest::newRow("right password") << "operator" << "op-Secret-1" << uint(Comm::Authenticated);
    // Differs from the right password only in the case of one letter, so this row expects the
    // password check to be case sensitive.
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
    // Login is only requested after acceptance, because the project name and path checked next are
    // already known at that point.
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), uint(Comm::Accepted), testsupport::HangMs);
    QCOMPARE(comm->getProjectName(), m_server->projectName());
    // Same folder that projectFolder builds, including the trailing slash.
    QCOMPARE(core.proInfo().projectPath, QDir::homePath() + "/ScadaProjects/" + m_server->projectName() + "/");
    // The spy exists before authRequest so the single answer cannot be missed; one signal is
    // expected whether the login is accepted or refused.
    QSignalSpy answered(comm, &Comm::authenticated);
    comm->authRequest(user, password);
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), state, testsupport::HangMs);
    QCOMPARE(answered.count(), 1);
}

// Connects and logs in, then waits for Accepted and for Authenticated; returns nullptr when either
// wait times out, so callers must check the result before use.
std::unique_ptr<CoreApp> TstStationServer::loggedIn(const QString &user, const QString &password)
{
    auto core = std::make_unique<CoreApp>(&m_window);
    Comm *comm = core->commer();
    comm->connectToHost(m_server->port(), m_server->host());
    // qWaitFor keeps processing events while it polls, which lets the socket make progress during
    // the wait.
    if (!QTest::qWaitFor([&] { return comm->conState() == Comm::Accepted; }, testsupport::HangMs))
        return nullptr;
    comm->authRequest(user, password);
    if (!QTest::qWaitFor([&] { return comm->conState() == Comm::Authenticated; }, testsupport::HangMs))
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
    // Bit 1 of the roles is set for the fixture's main user; the viewer in unreadableTagForViewer
    // must not have it.
    QCOMPARE(comm->getRoles() & 1, 1);

    // The counter arrives and keeps counting.
    QVariant value;
    // The first two reads only check the status; value holds whatever the second read filled in,
    // and must be non-zero before the counter is taken as received.
    QTRY_VERIFY_WITH_TIMEOUT(comm->bus_read_etiket_value(&value, StationFixture::CounterTag) > 0
            && comm->bus_read_etiket_value(&value, StationFixture::CounterTag) != Comm::NotYetReceived
            && value.toUInt() > 0,
        testsupport::HangMs);
    const uint first = value.toUInt();
    // The comma operator reads again on every retry and then compares, which proves the counter
    // grows beyond the first value seen.
    QTRY_VERIFY_WITH_TIMEOUT(
        (comm->bus_read_etiket_value(&value, StationFixture::CounterTag), value.toUInt() > first),
        testsupport::HangMs);
    QVERIFY(!comm->check_etiket_disconnected(StationFixture::CounterTag));

    // A tag no macro assigns keeps what the station writes.
    QTRY_VERIFY_WITH_TIMEOUT(
        comm->bus_read_etiket_value(&value, StationFixture::SetpointTag) != Comm::NotYetReceived,
        testsupport::HangMs);
    // Written only once the tag has had a first value from the server.
    QVariant written(42);
    comm->bus_write_etiket_value(&written, StationFixture::SetpointTag);
    // Compared as double, so 42 passes whether the tag comes back as an integer or a floating
    // value.
    QTRY_COMPARE_WITH_TIMEOUT(
        (comm->bus_read_etiket_value(&value, StationFixture::SetpointTag), value.toDouble()), 42.0,
        testsupport::HangMs);
}

void TstStationServer::unreadableTagForViewer()
{
    // The second entry of the fixture's user list is used as the viewer.
    const StationFixture::User viewer = m_server->users.at(1);
    std::unique_ptr<CoreApp> core = loggedIn(viewer.name, viewer.password);
    QVERIFY(core);
    Comm *comm = core->commer();
    QCOMPARE(comm->getRoles() & 1, 0);
    QVariant value;
    // The secret tag read must settle at -1 for this user; the cast makes the comparison against a
    // signed value.
    QTRY_COMPARE_WITH_TIMEOUT(
        qint32(comm->bus_read_etiket_value(&value, StationFixture::SecretTag)), -1, testsupport::HangMs);
    // A readable tag on the same channel still arrives.
    QTRY_VERIFY_WITH_TIMEOUT(
        (comm->bus_read_etiket_value(&value, StationFixture::CounterTag), value.toUInt() > 0),
        testsupport::HangMs);
}

void TstStationServer::lossSignalWhileServerStopped()
{
    CoreApp core(&m_window);
    Comm *comm = core.commer();
    // Removes every connection from serverConnectionLost to the core, so that only RepeatOrder
    // observes the signal.
    QObject::disconnect(comm, &Comm::serverConnectionLost, &core, nullptr);
    // One value is used both as the loss interval and as the spacing RepeatOrder expects between
    // losses.
    const int interval = 2000;
    comm->setConnectionLossInterval(interval);
    comm->connectToHost(m_server->port(), m_server->host());
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), uint(Comm::Accepted), testsupport::HangMs);
    // each loss after the first comes one interval after the one before
    testsupport::RepeatOrder lost(comm, &Comm::serverConnectionLost, interval);
    m_server->pause();
    // The wait ends as soon as three losses have arrived or a timing fault has been recorded.
    QTRY_VERIFY_WITH_TIMEOUT(lost.reachedOrFaulty(3), testsupport::HangMs);
    // The server resumes before the fault check, so later tests find it running even if the check
    // fails.
    m_server->resume();
    QVERIFY2(lost.faults().isEmpty(), qPrintable(lost.faults().join("; ")));
}

namespace {

QString projectFolder(const StationFixture &server)
{
    return QDir::homePath() + "/ScadaProjects/" + server.projectName() + "/";
}

// The station's own settings for the state machine: server, user, stored version.
void useServer(const StationFixture &server, quint64 storedVersion)
{
    // Writes to the ProjectSettings singleton, which the next CoreApp's state machine reads; host
    // h and port 4000 give "h:4000".
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setServerIp(QString("%1:%2").arg(server.host()).arg(server.port()));
    settings->setUserName(server.userName());
    settings->setUserPwd(server.password());
    // 0 makes the station download; the server's own version lets it use the copy on disk.
    settings->setProjectVersion(storedVersion);
}

// The alarm row of an alarm id: its state, acknowledger and message; empty without one.
QStringList alarmRow(int alarmId)
{
    // Scans the rows for the id held in column 3; with no match the empty list makes value(0) an
    // empty string.
    const QStandardItemModel *model = AlarmHandler::instance()->activeAlarmsModel();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->item(r, 3)->text().toInt() == alarmId)
            return {model->item(r, 0)->text(), model->item(r, 1)->text(), model->item(r, 2)->text()};
    return {};
}

} // namespace

// First start (stored version 0): download, load, a page file on request, the
// alarms; then two server restarts, the second with a new project version.
void TstStationServer::downloadRestartsAndAlarms()
{
    const QString folder = projectFolder(*m_server);
    // Starting from an empty folder forces a full download.
    QDir(folder).removeRecursively();
    useServer(*m_server, 0);
    testsupport::StationWindowRecorder window;
    CoreApp core(&window);
    // Reports failure when the project information cannot be loaded; on success it also loads the
    // channel and tag data.
    window.onLoadProject = [&] {
        if (!core.load_project_information(nullptr))
            return false;
        core.loadChTgData();
        return true;
    };
    Comm *comm = core.commer();
    // A loss is noticed after 6 s of silence: a restart fits in between.
    comm->setConnectionLossInterval(6000);
    // Keep-alives every second stay well inside the 6 s loss window.
    comm->setKeepAliveInterval(1000);
    // The state timer drives the state machine; state 3 is the end state that every test here
    // waits for.
    core.startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::LongHangMs);

    QList<int> numbers = window.stateNumbers();
    QCOMPARE(numbers.mid(0, 4), (QList<int>{2, 3, 5, 7}));
    const int size = m_server->archive().size();
    const int maxPart = kavo::mRti::user::FileTransferMessage::MaxPartSize;
    // Ceiling division: size 2500 with maxPart 1000 gives 2 + 1 = 3 parts.
    const int total = size / maxPart + (size % maxPart ? 1 : 0);
    // With total 3, states 4, 5 and 6 carry "1-3", "2-3" and "3-3", so the last part sits at index
    // 3 + total.
    QCOMPARE(window.states.at(4), qMakePair(12, QString("1-%1").arg(total)));
    QCOMPARE(window.states.at(3 + total), qMakePair(12, QString("%1-%1").arg(total)));
    QCOMPARE(numbers.mid(4 + total), (QList<int>{9, 10}));
    QCOMPARE(window.states.last().second, QString("Temp"));
    QCOMPARE(window.calls, QStringList{"loadProject"});
    QCOMPARE(ProjectSettings::instance()->projectVersion(), m_server->projectVersion());
    QVERIFY(QFile::exists(folder + "tags.tcf"));
    QCOMPARE(testsupport::readFile(folder + "HalvorenScada.ini"),
             testsupport::readFile(m_server->serverFolder() + "/HalvorenScada.ini"));
    QCOMPARE(core.alarms().size(), 3);
    {
        // The page descriptors arrive as the page list reads them.
        QSettings ini(folder + "HalvorenScada.ini", QSettings::IniFormat);
        // The array length returned must equal the fixture's page count.
        QCOMPARE(ini.beginReadArray("EkranDosyasi"), m_server->pages.size());
        ini.setArrayIndex(1);
        QDataStream in(ini.value("ScaData").toByteArray());
        in.setVersion(16);
        // Read in the order name, path, id.
        QString name, path;
        qint32 id = 0;
        in >> name >> path >> id;
        QCOMPARE(name, m_server->pages.at(1).name);
        QCOMPARE(id, m_server->pages.at(1).id);
        QCOMPARE(ini.value("TagIdsInUse").value<QList<int>>(), m_server->pages.at(1).tagIds);
    }

    // A page file on request lands in the folder under its number.
    QSignalSpy ready(&core, &CoreApp::fileReady);
    // The request id 4711 comes back as the first argument of fileReady.
    comm->requestFile(4711, "pages/overview.sca");
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, testsupport::HangMs);
    QCOMPARE(ready.at(0).at(0).toLongLong(), 4711);
    QCOMPARE(testsupport::readFile(folder + "pages/overview.sca"),
             testsupport::readFile(m_server->serverFolder() + "/pages/overview.sca"));

    // The counter alarm shows active; an acknowledgement comes back in a later list.
    const int alarm = StationFixture::CounterAlarm;
    QTRY_COMPARE_WITH_TIMEOUT(
        alarmRow(alarm).value(0), QString::number(ALRM_STATE_ACTIVE), testsupport::HangMs);
    // The sine alarm must have no row in the active model.
    QVERIFY(alarmRow(StationFixture::SineAlarm).isEmpty());
    // After acknowledgement the row should show the acknowledged state, the server user's name and
    // this message.
    AlarmHandler::instance()->setAlarmAckowledged(alarm, "pump reset");
    QTRY_COMPARE_WITH_TIMEOUT(alarmRow(alarm),
        (QStringList { QString::number(ALRM_STATE_ACKNOWLEDGED), m_server->userName(), "pump reset" }),
        testsupport::HangMs);

    // Restarted with the same version: lost, logged in again, nothing reloaded.
    window.states.clear();
    window.calls.clear();
    m_server->stop();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(window.stateNumbers().contains(5), testsupport::LongHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::HangMs);
    // A state list that begins at 1 and has no 7 means the connection was lost and rebuilt without
    // a download or an unload.
    QCOMPARE(window.stateNumbers().first(), 1);
    QVERIFY(!window.stateNumbers().contains(7));
    QVERIFY(!window.calls.contains("unloadProject"));

    // Restarted with a new version: downloaded, unloaded, loaded again.
    window.states.clear();
    window.calls.clear();
    m_server->stop();
    // Raising the version makes the station's stored version stale, so it downloads again, unloads
    // and loads.
    m_server->setProjectVersion(m_server->projectVersion() + 1);
    QVERIFY2(m_server->start(&why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(
        window.calls, (QStringList { "unloadProject", "loadProject" }), testsupport::LongHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::HangMs);
    QVERIFY(window.stateNumbers().contains(7));
    QCOMPARE(ProjectSettings::instance()->projectVersion(), m_server->projectVersion());
}

// Stored version equal to the server's and the project on disk: no download.
void TstStationServer::projectAlreadyOnDisk()
{
    // The folder must still be there from the download in downloadRestartsAndAlarms.
    QVERIFY(QFile::exists(projectFolder(*m_server) + "HalvorenScada.ini"));
    useServer(*m_server, m_server->projectVersion());
    testsupport::StationWindowRecorder window;
    CoreApp core(&window);
    core.startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::LongHangMs);
    // Compared with the first download, the transfer steps 7 and 12 are absent.
    QCOMPARE(window.stateNumbers(), (QList<int>{2, 3, 5, 9, 10}));
    QCOMPARE(window.states.last().second, QString("Temp"));
}

// Equal version but an empty folder: the failed load asks for the project.
void TstStationServer::projectMissingFromDisk()
{
    const QString folder = projectFolder(*m_server);
    QDir(folder).removeRecursively();
    useServer(*m_server, m_server->projectVersion());
    testsupport::StationWindowRecorder window;
    // A load succeeds only once the ini is present, so the first load fails and leads to the
    // download.
    window.onLoadProject = [&] { return QFile::exists(folder + "HalvorenScada.ini"); };
    CoreApp core(&window);
    core.startStateTimer();
    QTRY_COMPARE_WITH_TIMEOUT(core.appState(), 3, testsupport::LongHangMs);
    const QList<int> numbers = window.stateNumbers();
    // Compared with the project-on-disk run, 11 follows 9 at the failed load; 12 then appears for
    // the transfer, and the run ends in 10.
    QCOMPARE(numbers.mid(0, 5), (QList<int>{2, 3, 5, 9, 11}));
    QVERIFY(numbers.contains(12));
    QCOMPARE(numbers.last(), 10);
    QCOMPARE(window.calls, (QStringList{"loadProject", "loadProject"}));
    QVERIFY(QFile::exists(folder + "tags.tcf"));
}

// Builds the application object the CoreApp instances need and runs the slots in order.
QTEST_MAIN(TstStationServer)
#include "tst_stationserver.moc"
