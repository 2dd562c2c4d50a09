// The station's connection against a running plantserver (the demo plant):
// acceptance, the project folder and the loss signal while the server is
// stopped.
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "passwordstore.h"
#include "serversegmentsstandin.h"
#include "stationwindowrecorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace station;

class TstStationServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void acceptedIntoProjectFolder();
    void lossSignalWhileServerStopped();

private:
    bool waitForConsole(const QString &text, int timeoutMs = 60000);

    QTemporaryDir m_home;
    QTemporaryDir m_project;
    QProcess m_server;
    QString m_console;
    int m_port = 0;
    testsupport::StationWindowRecorder m_window;
};

bool TstStationServer::waitForConsole(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_console.contains(text)) {
        if (deadline.hasExpired())
            return false;
        m_server.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        m_console += QString::fromLocal8Bit(m_server.readAllStandardOutput());
    }
    return true;
}

void TstStationServer::initTestCase()
{
    QVERIFY(m_home.isValid() && m_project.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    testsupport::usePrivateTmpDir();
    PasswordStore::setDisabled(true);
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    m_port = probe.serverPort();
    probe.close();

    QVERIFY(QFile::copy(SAMPLE_DIR "/HalvorenScada.ini", m_project.filePath("HalvorenScada.ini")));
    QProcess sqlite;
    sqlite.setStandardInputFile(SAMPLE_DIR "/plant.sql");
    sqlite.start("sqlite3", {m_project.filePath("demo.db")});
    QVERIFY(sqlite.waitForFinished(20000));
    QCOMPARE(sqlite.exitCode(), 0);
    plantserver::AppSettings::setProjectName("demo");
    plantserver::AppSettings::readSettings();
    plantserver::AppSettings::data()->serverPort = m_port;
    QVERIFY(plantserver::AppSettings::writeSettings());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    m_server.setProcessEnvironment(env);
    m_server.start(SCADA_BIN_DIR "/plantserver", {"-dir", m_project.path(), "-start"});
    QVERIFY(m_server.waitForStarted(10000));
    QVERIFY2(waitForConsole(QString("Halvoren Scada Server is running on port: %1 ").arg(m_port)),
             qPrintable(m_console));
}

void TstStationServer::cleanupTestCase()
{
    if (m_server.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_server.processId()), SIGCONT);
        ::kill(pid_t(m_server.processId()), SIGTERM);
        if (!m_server.waitForFinished(30000))
            m_server.kill();
    }
}

void TstStationServer::acceptedIntoProjectFolder()
{
    CoreApp core(&m_window);
    Comm *comm = core.commer();
    comm->connectToHost(m_port, "127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), 3u, 30000);
    QCOMPARE(comm->getProjectName(), QString("demo"));
    QCOMPARE(core.proInfo().projectPath, QDir::homePath() + "/ScadaProjects/demo/");
    QVERIFY(comm->getServerVersion() > 0);
}

void TstStationServer::lossSignalWhileServerStopped()
{
    CoreApp core(&m_window);
    Comm *comm = core.commer();
    QObject::disconnect(comm, &Comm::serverConnectionLost, &core, nullptr);
    comm->setConnectionLossInterval(2000);
    comm->connectToHost(m_port, "127.0.0.1");
    QTRY_COMPARE_WITH_TIMEOUT(comm->conState(), 3u, 30000);
    QSignalSpy lost(comm, &Comm::serverConnectionLost);
    ::kill(pid_t(m_server.processId()), SIGSTOP);
    QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 2, 20000);
    ::kill(pid_t(m_server.processId()), SIGCONT);
}

QTEST_MAIN(TstStationServer)
#include "tst_stationserver.moc"
