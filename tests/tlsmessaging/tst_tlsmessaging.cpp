/*
 * Tests the TLS messaging layer between the server-side ClientAcceptor with its sessions and the
 * station-side Ambassador. The peers are openssl s_client, raw Qt sockets and the tlspeer helper
 * process. Each test starts a fresh acceptor through startServer with a ServerRecorder registered
 * as every listener, drives a peer, and checks what the recorder saw and what the ClientManager
 * session table holds. init hands each test a new recorder, and cleanup stops listening, drops the
 * recorder, requires an empty table and flushes deferred deletions. A message handler installed
 * once captures every log line in g_log so tests can assert on the server's messages.
 */
#include "builtinserverkey.h"
#include "messagetestsupport.h"
#include "testsupport.h"

#include "amb/ambassador.h"
#include "msg/message.h"
#include "net/iacceptorerrorlistener.h"
#include "net/iambassadorerrorlistener.h"
#include "net/iconnectionlistener.h"
#include "net/ifederateconnectedlistener.h"
#include "net/ifederatedisconnectedlistener.h"
#include "net/imessagelistener.h"
#include "net/imessagereceivedlistener.h"
#include "orvikaapi.h"
#include "socket/tlssettings.h"
#include "srvr/clientacceptor.h"
#include "srvr/clientmanager.h"
#include "srvr/serverprocess.h"
#include "srvr/zombiechecker.h"
#include "user/clockupdatemessage.h"
#include "user/connectionacceptedmessage.h"
#include "user/connectionrequestmessage.h"
#include "user/msgid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <malloc.h>
#include <memory>

using namespace kavo::mRti;
using kavo::core::socket::TlsSettings;

namespace {

// Holds every captured message of any type; tests clear it before the part whose log they inspect.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;
// Set while a test expects thousands of warnings and counts them itself.
bool g_keepWarnings = false;

// Every line is kept in g_log. Only non-debug lines are forwarded to the previous handler, and
// warnings are held back while g_keepWarnings is set, so thousands of expected warnings do not
// flood the test output.
void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log << text;
    if (type != QtDebugMsg && !(type == QtWarningMsg && g_keepWarnings) && g_previousHandler)
        g_previousHandler(type, context, text);
}

// Matches a substring in any captured line, not just the latest one.
bool logContains(const QString &text)
{
    for (const QString &line : qAsConst(g_log))
        if (line.contains(text))
            return true;
    return false;
}

// Memory figures mean nothing under the sanitizer's allocator (SCADA_SANITIZED).
#ifndef SCADA_SANITIZED
// Heap bytes handed out by malloc, mapped blocks included, whether touched or not.
qint64 heapInUse()
{
    // Adds glibc's bytes in allocated chunks to the bytes in mmap'd blocks, which together are
    // what malloc has handed out.
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Resident memory of this process in KiB, after handing freed heap back.
qint64 residentKiB()
{
    // Free heap is returned to the system first, so VmRSS reflects memory still in use rather than
    // memory the allocator kept after freeing.
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
#endif

// One frame as the server listener saw it. Id, sender, node and from are set by aggregate
// initialization; typeId and kitId are filled only for connection requests.
struct Received
{
    int id;
    int sender;
    int node;
    // A weak pointer: it reads as null once the session has been deleted.
    QPointer<srvr::ServerProcess> from;
    int receiver = 0;
    int size = 0;
    int typeId = 0;
    int kitId = 0;
};

// The server side of the tests: records what the acceptor reports and, like the
// server runtime, accepts new stations and marks clock updates as traffic.
class ServerRecorder final : public net::IFederateConnectedListener,
                       public net::IFederateDisconnectedListener,
                       public net::IMessageReceivedListener,
                       public net::IAcceptorErrorListener
{
public:
    // When set, every new session is sent a connection-accepted message at once, which is what
    // lets an Ambassador become accepted.
    bool acceptStations = false;
    // Entries go null when their session is deleted, so tests can wait for isNull and must check
    // for null before use.
    QList<QPointer<srvr::ServerProcess>> sessions;
    int disconnects = 0;
    QList<Received> received;
    QList<QAbstractSocket::SocketError> acceptorErrors;
    // Like a runtime refusing a station: its first frame makes the listener take
    // the session out of the table and delete it on the spot.
    QPointer<srvr::ServerProcess> dropOnFirstFrame;
    // When set, every frame is answered with this one (a large report answer).
    QByteArray answer;

    void onFederateConnected(srvr::ServerProcess *federate) override
    {
        sessions << federate;
        if (acceptStations) {
            user::ConnectionAcceptedMessage accepted = OrvikaApi::connectionAcceptedFor(federate, "Demo");
            federate->sendMessage(accepted);
        }
    }
    void onFederateDisconnected(srvr::ServerProcess *) override { ++disconnects; }
    void onMessageReceived(srvr::ServerProcess *federate, msg::Message &message) override
    {
        Received r{message.getMsgId(), message.getSenderId(), message.getNodeId(), federate};
        r.receiver = message.getReceiverId();
        r.size = message.getBufferSize();
        if (r.id == user::CONNECTION_REQUEST_MESSAGE) {
            user::ConnectionRequestMessage request(message);
            r.typeId = request.getFedTypeId();
            r.kitId = request.getFedKitId();
        }
        // The frame is recorded before the session may be dropped. Deleting it inside this
        // callback is what sessionDeletedByListenerMidRead relies on to show that the rest of the
        // same read is not parsed.
        received << r;
        if (dropOnFirstFrame && federate == dropOnFirstFrame) {
            srvr::ClientManager::instance()->removeKey(federate);
            delete federate;
            return;
        }
        // Like the runtime, a clock update marks the session as having traffic so the next zombie
        // check keeps it.
        if (message.getMsgId() == user::CLOCK_UPDATE_MESSAGE)
            federate->setConnectionCheck(true);
        // The stored bytes are used as a complete frame and sent back to the same session for
        // every frame received.
        if (!answer.isEmpty()) {
            msg::Message reply;
            reply.setBuffer(answer.constData(), answer.size());
            federate->sendMessage(reply);
        }
    }
    void onInitializeMessage(srvr::ServerProcess *, msg::Message &) override {}
    void onAcceptorError(QAbstractSocket::SocketError err) override { acceptorErrors << err; }

    // A linear search that skips deleted sessions and returns null when no node matches. Tests
    // pass an ambassador's federate id, which equals the node id while ids stay below 0x10000.
    srvr::ServerProcess *sessionWithNode(int node) const
    {
        for (const auto &s : sessions)
            if (s && s->getNodeId() == node)
                return s;
        return nullptr;
    }
};

// Counts station-side events. ids keeps every message id in arrival order, and federateIds keeps
// the id from each connection-accepted message, whether it led to acceptance or not.
class StationRecorder : public net::IConnectionListener,
                        public net::IMessageListener,
                        public net::IAmbassadorErrorListener
{
public:
    int connects = 0;
    int accepts = 0;
    int disconnects = 0;
    int written = 0;
    QList<int> ids;
    QList<int> federateIds;
    void onFederateConnected() override { ++connects; }
    void onFederateAccepted() override { ++accepts; }
    void onFederateDisconnected() override { ++disconnects; }
    void onMessageReceived(msg::Message &message) override
    {
        ids << message.getMsgId();
        if (message.getMsgId() == user::CONNECTION_ACCEPTED_MESSAGE)
            federateIds << user::ConnectionAcceptedMessage(message).getFedId();
    }
    void onMessageWritten(const msg::Message &) override { ++written; }
    void onMessageDataSent(int) override {}
    void onAmbassadorError(QAbstractSocket::SocketError) override {}
};

} // namespace

class TstTlsMessaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void facadeLifecycle();
    void serverCredentialsFromSettings_data();
    void serverCredentialsFromSettings();
    void opensslHandshake_data();
    void opensslHandshake();
    void framesFromOpensslReachListener();
    void sessionTable();
    void reservedFederateIdsAreSkipped_data();
    void reservedFederateIdsAreSkipped();
    void sessionDeletedByListenerMidRead();
    void zombieCheckDropsSilentStation();
    void cancelListenBoundsTheWait();
    void unfinishedHandshakeIsDropped();
    void oversizedLengthKeepsMemoryBounded();
    void quickConnectionsPinNoMemory();
    void closedSessionsHoldNoPlace();
    void stationsTogetherAreBounded();
    void stationThatNeverReadsIsDropped();
    void disconnectDoesNotWaitForTheStation();
    void ambassadorReconnectsAfterHalfFrame();
    void ambassadorHandlesFirstAndAcceptedMessages();
    void ambassadorSendsNothingUnconnected();
    void endToEndProcesses_data();
    void endToEndProcesses();

private:
    srvr::ClientAcceptor *startServer(ServerRecorder &recorder);
    std::unique_ptr<QProcess> startPeer(const QStringList &args);
    // Polls stdout until a line starts with prefix, the process stops, or time runs out, and
    // returns an empty string on failure. Lines that do not match are consumed and lost to later
    // calls.
    static QString waitForLine(QProcess &process, const QString &prefix, int timeoutMs = testsupport::HangMs);
    QString generateCertificate(const QString &name);
    QString writeIni(const QString &name, const QList<QPair<QString, QString>> &values);

    // Holds the copied built-in certificate, the generated certificates and the ini files for the
    // whole run.
    QTemporaryDir mDir;
    QString mBuiltInCertFile;
    QString mServerIniA;
    QString mPinIniA;
    QString mPinIniB;
    // Owns the current acceptor; startServer replaces it and cleanup cancels listening before
    // releasing it.
    std::unique_ptr<srvr::ClientAcceptor> mAcceptor;
    // Outlives the sessions, which keep pointers to it until cleanup() ends them.
    std::unique_ptr<ServerRecorder> mRecorder;
};

// Copies the built-in certificate out of the resources into a file so openssl can use it as
// -CAfile. It then creates two self-signed certificates and writes the server and pin ini files
// that endToEndProcesses passes to tlspeer.
void TstTlsMessaging::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(captureMessages);
    QVERIFY(QSslSocket::supportsSsl());
    QVERIFY2(!QStandardPaths::findExecutable("openssl").isEmpty(), "openssl is needed as the independent peer");
    QVERIFY(mDir.isValid());
    // The node id counter must still be at 0, with no session created in this process before the
    // tests.
    QCOMPARE(srvr::ServerProcess::lastNodeId(), 0);

    TlsSettings::initResources();
    kavo::core::socket::registerBuiltInServerKey();
    QFile builtIn(TlsSettings::builtInCertificatePath());
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    mBuiltInCertFile = mDir.filePath("builtin.crt");
    QFile out(mBuiltInCertFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(builtIn.readAll());
    out.close();

    // Two unrelated self-signed certificates whose names are not the loopback host.
    const QString certA = generateCertificate("plant-a");
    const QString certB = generateCertificate("plant-b");
    QVERIFY(!certA.isEmpty() && !certB.isEmpty());
    mServerIniA = writeIni("server-a.ini", {{QString(TlsSettings::ServerCertificateKey), certA},
                                            {QString(TlsSettings::ServerPrivateKeyKey), mDir.filePath("plant-a.key")}});
    mPinIniA = writeIni("pin-a.ini", {{QString(TlsSettings::PinnedCertificateKey), certA}});
    mPinIniB = writeIni("pin-b.ini", {{QString(TlsSettings::PinnedCertificateKey), certB}});
}

void TstTlsMessaging::init()
{
    g_keepWarnings = false;
    // A fresh recorder for each test, so every count and list starts empty.
    mRecorder.reset(new ServerRecorder);
}

void TstTlsMessaging::cleanup()
{
    // cancelListen ends every session before the acceptor goes. The recorder is released only
    // afterwards, because sessions call into it until they end.
    if (mAcceptor) {
        mAcceptor->cancelListen();
        mAcceptor.reset();
    }
    mRecorder.reset();
    // Every test must leave the session table empty.
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 0);
    // Ended sessions go with deleteLater, and their sockets after them.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TstTlsMessaging::generateCertificate(const QString &name)
{
    return testsupport::makeSelfSignedCertificate(mDir.path(), name);
}

QString TstTlsMessaging::writeIni(const QString &name, const QList<QPair<QString, QString>> &values)
{
    const QString path = mDir.filePath(name);
    QSettings settings(path, QSettings::IniFormat);
    for (const auto &kv : values)
        settings.setValue(kv.first, kv.second);
    settings.sync();
    return path;
}

srvr::ClientAcceptor *TstTlsMessaging::startServer(ServerRecorder &recorder)
{
    // All four listener kinds are registered before listening, so not even the first session can
    // be missed. Port 0 lets the system choose, and a failed listen returns null.
    mAcceptor.reset(new srvr::ClientAcceptor);
    mAcceptor->addFederateConnectedListener(&recorder);
    mAcceptor->addFederateDisconnectedListener(&recorder);
    mAcceptor->addMessageReceivedListener(&recorder);
    mAcceptor->addAcceptorErrorListener(&recorder);
    if (!mAcceptor->startListen(0, QHostAddress::LocalHost))
        return nullptr;
    return mAcceptor.get();
}

std::unique_ptr<QProcess> TstTlsMessaging::startPeer(const QStringList &args)
{
    std::unique_ptr<QProcess> peer(new QProcess);
    peer->setProcessChannelMode(QProcess::SeparateChannels);
    // TLSPEER_PATH names the helper binary. Its stdout and stderr are kept apart so that only
    // stdout lines are matched.
    peer->start(TLSPEER_PATH, args);
    peer->waitForStarted(testsupport::HangMs);
    return peer;
}

QString TstTlsMessaging::waitForLine(QProcess &process, const QString &prefix, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray seen;
    while (clock.elapsed() < timeoutMs) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        QTest::qWait(20);
    }
    return QString();
}

// Checks the facade's lifecycle. Both factories return null before initialize, and initialize
// succeeds only once. The acceptor is a single instance until removeAcceptor, after which a
// different one is made.
void TstTlsMessaging::facadeLifecycle()
{
    QVERIFY(OrvikaApi::newAmbassador() == nullptr);
    QVERIFY(OrvikaApi::newClientAcceptor() == nullptr);
    QVERIFY(OrvikaApi::initialize());
    srvr::ClientAcceptor *first = OrvikaApi::newClientAcceptor();
    QVERIFY(first);
    QVERIFY(!OrvikaApi::initialize());
    QCOMPARE(OrvikaApi::newClientAcceptor(), first);
    OrvikaApi::removeAcceptor();
    srvr::ClientAcceptor *second = OrvikaApi::newClientAcceptor();
    QVERIFY(second && second != first);

    std::unique_ptr<amb::Ambassador> station(OrvikaApi::newAmbassador());
    QVERIFY(station);
    QVERIFY(!station->isAccepted());
    QCOMPARE(station->getServerClock(), qint64(-1));

    // The version string maps to 959, the figure the station later prints as server=959 in
    // endToEndProcesses.
    QCOMPARE(OrvikaApi::serverVersionNumber("0.9.59"), 959);
    user::ConnectionAcceptedMessage bad;
    bad.setKavoApiVersion(100);
    // Api 100 is refused here and 101 accepted; endToEndProcesses shows 102 refused as well.
    QVERIFY(!OrvikaApi::isCompatible(bad));
    bad.setKavoApiVersion(101);
    QVERIFY(OrvikaApi::isCompatible(bad));
}

void TstTlsMessaging::serverCredentialsFromSettings_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("loads");
    QTest::newRow("no settings: built-in pair") << QString() << QString() << true;
    QTest::newRow("installed pair") << mDir.filePath("plant-a.crt") << mDir.filePath("plant-a.key") << true;
    QTest::newRow("missing key file") << mDir.filePath("plant-a.crt") << mDir.filePath("nothing.key") << false;
    // A certificate is no private key; the error must not quote the file's bytes.
    QTest::newRow("key path holds a certificate") << mDir.filePath("plant-a.crt") << mDir.filePath("plant-a.crt")
                                                  << false;
}

void TstTlsMessaging::serverCredentialsFromSettings()
{
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    QFETCH(bool, loads);
    QList<QPair<QString, QString>> values;
    // With no certificate row the ini is written empty, and both paths must fall back to the
    // built-in pair.
    if (!certificate.isEmpty())
        values = {{QString(TlsSettings::ServerCertificateKey), certificate},
                  {QString(TlsSettings::ServerPrivateKeyKey), key}};
    // The data tag, with spaces turned into dashes, names the ini file, so each row gets its own
    // file.
    QSettings settings(writeIni(QString("credentials-%1.ini").arg(QTest::currentDataTag()).replace(' ', '-'),
                                values),
                       QSettings::IniFormat);
    QCOMPARE(TlsSettings::serverCertificatePath(settings),
             certificate.isEmpty() ? TlsSettings::builtInCertificatePath() : certificate);
    QCOMPARE(TlsSettings::serverPrivateKeyPath(settings),
             key.isEmpty() ? TlsSettings::builtInPrivateKeyPath() : key);

    srvr::ClientAcceptor acceptor;
    QString why;
    QCOMPARE(acceptor.loadCredentials(settings, &why), loads);
    if (!loads) {
        QVERIFY(!why.isEmpty());
        QVERIFY(!why.contains("BEGIN"));
    }
}

void TstTlsMessaging::opensslHandshake_data()
{
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("tls 1.2 or later") << QStringList() << true;
    QTest::newRow("tls 1.2 only") << QStringList{"-tls1_2"} << true;
    // The client is allowed TLS 1.1 locally so that the refusal is the server's.
    QTest::newRow("tls 1.1 refused") << QStringList{"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"} << false;
}

void TstTlsMessaging::opensslHandshake()
{
    QFETCH(QStringList, extraArgs);
    QFETCH(bool, accepted);
    ServerRecorder &recorder = *mRecorder;
    srvr::ClientAcceptor *acceptor = startServer(recorder);
    QVERIFY(acceptor);
    QVERIFY(acceptor->getPort() > 0);
    g_log.clear();
    // Node ids come from a process-wide counter, so this session is expected to take the next one.
    const int lastNode = srvr::ServerProcess::lastNodeId();

    QProcess client;
    // -verify_return_error makes s_client fail unless the server certificate verifies against the
    // built-in certificate. -nocommands stops it from treating stdin lines as commands.
    client.start("openssl", QStringList{"s_client", "-connect", QString("127.0.0.1:%1").arg(acceptor->getPort()),
                                        "-CAfile", mBuiltInCertFile, "-verify_return_error", "-nocommands"}
                                + extraArgs);
    QVERIFY(client.waitForStarted(testsupport::HangMs));
    int node = -1;
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 1, testsupport::HangMs);
        node = recorder.sessions.first()->getNodeId();
        QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 1);
    }
    // Closing stdin makes s_client end the connection and exit.
    client.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, testsupport::HangMs);
    const QString out = QString::fromUtf8(client.readAllStandardOutput());

    if (accepted) {
        QCOMPARE(client.exitCode(), 0);
        QVERIFY2(out.contains("Verify return code: 0 (ok)"), qPrintable(out));
        QVERIFY(logContains("Secure connection ready"));
        QCOMPARE(node, lastNode + 1);
        // The peer left before any login: the listener is told and the session ends.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnects, 1, testsupport::HangMs);
        QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 0);
    } else {
        QVERIFY(client.exitCode() != 0);
        // The refusal is the server's own, not the local OpenSSL declining to offer 1.1.
        QVERIFY2(logContains("Handshake failed: ") && logContains("unsupported protocol"),
                 qPrintable(g_log.join('\n')));
        QVERIFY(!logContains("Secure connection ready"));
        QCOMPARE(recorder.sessions.size(), 0);
        QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 0);
    }
}

void TstTlsMessaging::framesFromOpensslReachListener()
{
    ServerRecorder &recorder = *mRecorder;
    srvr::ClientAcceptor *acceptor = startServer(recorder);
    QVERIFY(acceptor);

    QProcess client;
    // With -quiet, s_client prints no session details, and whatever is written to its stdin is
    // sent to the server as application data.
    client.start("openssl", {"s_client", "-connect", QString("127.0.0.1:%1").arg(acceptor->getPort()), "-CAfile",
                             mBuiltInCertFile, "-verify_return_error", "-nocommands", "-quiet"});
    QVERIFY(client.waitForStarted(testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 1, testsupport::HangMs);

    // A 24-byte clock update and a second frame in one write, with a foreign node id.
    user::ClockUpdateMessage clock;
    clock.setSenderId(5);
    clock.setReceiverId(0);
    clock.setNodeId(0x01020304);
    clock.setTime(1234);
    // Both frames go into one write, so the server has to split them out of a single read.
    QCOMPARE(clock.getBufferSize(), 24);
    msg::Message other;
    other.setMsgId(user::TEST_MESSAGE);
    other.setNodeId(0x01020304);
    QByteArray bytes(clock.getBuffer(), clock.getBufferSize());
    bytes.append(other.getBuffer(), other.getBufferSize());
    client.write(bytes);

    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 2, testsupport::HangMs);
    const int node = recorder.sessions.first()->getNodeId();
    QCOMPARE(recorder.received[0].id, int(user::CLOCK_UPDATE_MESSAGE));
    QCOMPARE(recorder.received[0].sender, 5);
    // The node id written into the frames (0x01020304) is not kept: the server stamps each frame
    // with the session's own node id.
    QCOMPARE(recorder.received[0].node, node);
    QCOMPARE(recorder.received[1].id, int(user::TEST_MESSAGE));
    QCOMPARE(recorder.received[1].node, node);
    client.kill();
    client.waitForFinished();
}

void TstTlsMessaging::sessionTable()
{
    srvr::ClientManager *manager = srvr::ClientManager::instance();
    // Sessions on unconnected sockets are enough to exercise node ids and the table without any
    // network.
    auto makeSession = [] { return new srvr::ServerProcess(new QSslSocket); };

    // Sessions take the next node ids; the federate id is the low 16 bits.
    const int savedSeed = srvr::ServerProcess::lastNodeId();
    // From seed 0xFFFB, s1 takes 0xFFFC, whose low 16 bits read as a short are -4. The next three
    // values would give -3, -2 and -1, so s2 takes 0x10000 (federate id 0) and s3 takes 0x10001.
    srvr::ServerProcess::setNodeIdSeed(0xFFFB);
    QPointer<srvr::ServerProcess> s1 = makeSession();
    QPointer<srvr::ServerProcess> s2 = makeSession();
    QPointer<srvr::ServerProcess> s3 = makeSession();
    srvr::ServerProcess::setNodeIdSeed(savedSeed);
    QCOMPARE(s1->getNodeId(), 0xFFFC);
    QCOMPARE(s2->getNodeId(), 0x10000);
    QCOMPARE(s3->getNodeId(), 0x10001);
    QCOMPARE(short(OrvikaApi::connectionAcceptedFor(s1, "x").getFedId()), short(-4));
    QCOMPARE(short(OrvikaApi::connectionAcceptedFor(s2, "x").getFedId()), short(0));

    // A random source that repeats itself still yields distinct keys.
    const QList<int> draws{42, 42, 42, 7, 42, 7, 9};
    int next = 0;
    manager->setRandomSource([&] { return draws[next++ % draws.size()]; });
    manager->assignKey(s1);
    manager->assignKey(s2);
    manager->assignKey(s3);
    // Null puts the manager's own random source back.
    manager->setRandomSource(nullptr);
    QCOMPARE(s1->sessionKey(), 42);
    QCOMPARE(s2->sessionKey(), 7);
    QCOMPARE(s3->sessionKey(), 9);
    QCOMPARE(manager->getFeder(7), s2.data());
    QCOMPARE(manager->connectionCount(), 3);

    manager->removeKey(s2);
    // After removeKey the session has key -1 and its old key finds nothing, just like a key that
    // was never assigned.
    QCOMPARE(manager->getKey(s2), -1);
    QVERIFY(manager->getFeder(7) == nullptr);
    QVERIFY(manager->getFeder(123456) == nullptr);
    delete s2;

    // s1 and s3 share user id 5, so both are found for it and none for 6.
    UserData_t user;
    user.user_id = 5;
    s1->setUserdat(user);
    s3->setUserdat(user);
    QCOMPARE(manager->getFedersForUid(5).size(), 2);
    QVERIFY(manager->getFedersForUid(6).isEmpty());

    // New sessions start with the traffic flag set: the first check keeps them.
    QCOMPARE(manager->killZombies(), 2);
    QVERIFY(s1 && s3);
    QVERIFY(!s1->getConnectionCheck());
    s1->setConnectionCheck(true);
    // Only s1 was marked, so s1 stays and s3 is dropped.
    QCOMPARE(manager->killZombies(), 1);
    QVERIFY(s1);
    QVERIFY(!s1->getConnectionCheck());
    // Dropped sessions leave the table at once and are deleted from the event loop.
    QVERIFY(s3 && s3->isClosed() && manager->getKey(s3) == -1);
    QTRY_VERIFY_WITH_TIMEOUT(s3.isNull(), testsupport::HangMs);
    // s1 had no traffic since the last check, so it goes too and the table ends empty.
    QCOMPARE(manager->killZombies(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(s1.isNull(), testsupport::HangMs);
}

void TstTlsMessaging::reservedFederateIdsAreSkipped_data()
{
    // The federate id is the node id's low 16 bits; -1, -2 and -3 are reserved.
    QTest::addColumn<int>("seed");
    QTest::addColumn<QList<int>>("next");
    QTest::newRow("first session") << 0 << QList<int>{1, 2};
    QTest::newRow("up to -4") << 0xFFFA << QList<int>{0xFFFB, 0xFFFC, 0x10000};
    QTest::newRow("seed on -3") << 0xFFFD << QList<int>{0x10000, 0x10001};
    QTest::newRow("seed on -2") << 0xFFFE << QList<int>{0x10000};
    QTest::newRow("seed on -1") << 0xFFFF << QList<int>{0x10000};
    QTest::newRow("any high word") << 0x2FFFC << QList<int>{0x30000};
    QTest::newRow("wrap past the int range") << 0x7FFFFFFB << QList<int>{0x7FFFFFFC, 1};
}

void TstTlsMessaging::reservedFederateIdsAreSkipped()
{
    QFETCH(int, seed);
    QFETCH(QList<int>, next);
    const int saved = srvr::ServerProcess::lastNodeId();
    srvr::ServerProcess::setNodeIdSeed(seed);
    QList<int> got;
    for (int i = 0; i < next.size(); ++i)
        got << srvr::ServerProcess::nextNodeId();
    // The seed is restored so later tests see the counter continue from where it was.
    srvr::ServerProcess::setNodeIdSeed(saved);
    QCOMPARE(got, next);
}

void TstTlsMessaging::sessionDeletedByListenerMidRead()
{
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    QVERIFY(startServer(recorder));

    QSslSocket doomed;
    QObject::connect(&doomed, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors),
                     [&doomed](const QList<QSslError> &errors) { doomed.ignoreSslErrors(errors); });
    QSignalSpy encrypted(&doomed, &QSslSocket::encrypted);
    doomed.connectToHostEncrypted("127.0.0.1", quint16(mAcceptor->getPort()));
    QVERIFY(encrypted.wait(testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 1, testsupport::HangMs);
    // The marked session belongs to a bare TLS socket that never logs in; its first frame makes
    // the recorder delete it.
    recorder.dropOnFirstFrame = recorder.sessions.first();
    const int doomedNode = recorder.dropOnFirstFrame->getNodeId();

    // A second, accepted station, used afterwards to show that the server still serves others.
    amb::Ambassador other;
    other.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_VERIFY_WITH_TIMEOUT(other.isAccepted(), testsupport::HangMs);

    // Two frames in one write arrive in one read: the second must not be parsed
    // out of the deleted session.
    user::ClockUpdateMessage first;
    first.setSenderId(1);
    msg::Message second;
    second.setMsgId(user::TEST_MESSAGE);
    QByteArray both(first.getBuffer(), first.getBufferSize());
    both.append(second.getBuffer(), second.getBufferSize());
    doomed.write(both);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.dropOnFirstFrame.isNull(), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(doomed.state(), QAbstractSocket::UnconnectedState, testsupport::HangMs);
    // Only the first frame of the write was delivered; the second was never parsed.
    QCOMPARE(recorder.received.size(), 1);
    QCOMPARE(recorder.received[0].node, doomedNode);
    QCOMPARE(recorder.received[0].id, int(user::CLOCK_UPDATE_MESSAGE));

    // The other station is still served.
    user::ClockUpdateMessage clock;
    clock.setReceiverId(OrvikaApi::SERVER_ID);
    other.sendMessage(clock);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 2, testsupport::HangMs);
    QCOMPARE(recorder.received[1].sender, other.getFederateId());
    // Only the other station's session is left in the table.
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 1);
}

void TstTlsMessaging::zombieCheckDropsSilentStation()
{
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    QVERIFY(startServer(recorder));
    const int port = mAcceptor->getPort();

    amb::Ambassador talking;
    amb::Ambassador silent;
    talking.connectToHost("127.0.0.1", port);
    QTRY_VERIFY_WITH_TIMEOUT(talking.isAccepted(), testsupport::HangMs);
    silent.connectToHost("127.0.0.1", port);
    QTRY_VERIFY_WITH_TIMEOUT(silent.isAccepted(), testsupport::HangMs);
    QPointer<srvr::ServerProcess> talkingSession = recorder.sessionWithNode(talking.getFederateId());
    QPointer<srvr::ServerProcess> silentSession = recorder.sessionWithNode(silent.getFederateId());
    QVERIFY(talkingSession && silentSession);

    // Each round the talking station's clock update reaches the server before the
    // check runs, so the outcome does not depend on how busy the machine is.
    srvr::ZombieChecker checker;
    QSignalSpy checks(&checker, &srvr::ZombieChecker::checked);
    for (int round = 1; round <= 4; ++round) {
        const int before = recorder.received.size();
        user::ClockUpdateMessage clock;
        clock.setReceiverId(OrvikaApi::SERVER_ID);
        talking.sendMessage(clock);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.received.size() > before, testsupport::HangMs);
        checker.check();
        QVERIFY(talkingSession);
        // New sessions start with the flag set: the silent one survives one check only.
        QCOMPARE(silentSession.isNull() || silentSession->isClosed(), round >= 2);
        // The checked signal carries the number of sessions kept: 2 in the first round, when the
        // silent one still has its initial flag, then 1.
        QCOMPARE(checks.last().first().toInt(), round == 1 ? 2 : 1);
        QVERIFY(!talkingSession->getConnectionCheck());
    }
    // Destroying the session is what closes the silent station's connection.
    QTRY_VERIFY_WITH_TIMEOUT(!silent.isConnected(), testsupport::HangMs);
    QVERIFY(talking.isConnected());

    // On its timer the checker drops the talking station too once it falls silent.
    checker.setPeriod(50);
    checker.start();
    QVERIFY(checker.isActive());
    QCOMPARE(checker.period(), 50); // the period the timer runs on
    QTRY_VERIFY_WITH_TIMEOUT(talkingSession.isNull(), testsupport::HangMs);
    checker.stop();
    QCOMPARE(checks.last().first().toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!talking.isConnected(), testsupport::HangMs);
}

void TstTlsMessaging::cancelListenBoundsTheWait()
{
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    QVERIFY(startServer(recorder));
    // The 1000 ms bound covers the whole cancelListen call, not each station separately.
    mAcceptor->setStopTimeout(1000);

    std::vector<std::unique_ptr<amb::Ambassador>> stations;
    for (int i = 0; i < 3; ++i) {
        stations.emplace_back(new amb::Ambassador);
        stations.back()->connectToHost("127.0.0.1", mAcceptor->getPort());
        QTRY_VERIFY_WITH_TIMEOUT(stations.back()->isAccepted(), testsupport::HangMs);
    }
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 3);

    // The stations cannot read while the server thread blocks, so a graceful close
    // can never flush this much: only the overall bound ends the wait.
    const QByteArray flood(32 * 1024 * 1024, '\0');
    // Copied first, because cancelListen deletes sessions while this list is still being checked.
    QList<QPointer<srvr::ServerProcess>> sessions = recorder.sessions;
    for (const auto &s : sessions)
        s->socket()->write(flood);

    g_log.clear();
    QElapsedTimer clock;
    clock.start();
    mAcceptor->cancelListen();
    // The duration is logged for information only; the test asserts no particular time.
    qInfo("cancelListen with three stuck stations took %lld ms", clock.elapsed());
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 0);
    for (const auto &s : sessions)
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), testsupport::HangMs);
    QVERIFY(!mAcceptor->isListening());
    // All three ran into the one overall bound and were aborted together.
    QVERIFY2(logContains("cancelListen: 3 station(s) did not close in time and were aborted"),
             qPrintable(g_log.join('\n')));
    for (auto &station : stations)
        QTRY_VERIFY_WITH_TIMEOUT(!station->isConnected(), testsupport::HangMs);

    // With nothing left it only closes the listener.
    mAcceptor->cancelListen();
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 0);
}

void TstTlsMessaging::unfinishedHandshakeIsDropped()
{
    ServerRecorder &recorder = *mRecorder;
    QVERIFY(startServer(recorder));
    g_log.clear();
    const QString created = QStringLiteral("QSslSocket created");
    const QString timedOut = QStringLiteral("Handshake timed out");

    // Each connection keeps the bound in force when it came in: one taken
    // under a bound far past the test's wait is still there when one taken
    // under a short bound is dropped.
    mAcceptor->setHandshakeTimeout(10 * testsupport::LongHangMs);
    // A plain TCP connection that never starts TLS.
    QTcpSocket patient;
    patient.connectToHost(QHostAddress::LocalHost, quint16(mAcceptor->getPort()));
    QVERIFY(patient.waitForConnected(testsupport::HangMs));
    // Waiting for the server's "QSslSocket created" line proves the long bound was applied to this
    // connection before the bound is shortened.
    QTRY_COMPARE_WITH_TIMEOUT(g_log.filter(created).size(), 1, testsupport::HangMs);
    mAcceptor->setHandshakeTimeout(300);

    // Taken under the 300 ms bound, so this connection is dropped while the patient one stays.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, quint16(mAcceptor->getPort()));
    QVERIFY(raw.waitForConnected(testsupport::HangMs));
    QTRY_COMPARE_WITH_TIMEOUT(raw.state(), QAbstractSocket::UnconnectedState, testsupport::HangMs);
    QCOMPARE(g_log.filter(timedOut).size(), 1);
    QCOMPARE(patient.state(), QAbstractSocket::ConnectedState);
    // A handshake that never finishes creates no session and leaves no table entry.
    QCOMPARE(recorder.sessions.size(), 0);
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 0);
}

void TstTlsMessaging::oversizedLengthKeepsMemoryBounded()
{
    ServerRecorder &recorder = *mRecorder;
    QVERIFY(startServer(recorder));
#ifndef SCADA_SANITIZED
    // Heap in use rather than resident size: what the server holds, not what the
    // allocator has yet to hand back after the socket's transient buffers.
    const qint64 before = heapInUse();
#endif

    std::unique_ptr<QProcess> flood =
        startPeer({"flood", "--port", QString::number(mAcceptor->getPort()), "--mb", "96"});
    // The longer timeout is for the 96 MiB to cross TLS on a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.received.isEmpty(), testsupport::LongHangMs);
    QVERIFY(!waitForLine(*flood, "DONE").isEmpty());

    // The frame after the flood still arrives: the parser gave up on the length.
    QCOMPARE(recorder.received.size(), 1);
    QCOMPARE(recorder.received[0].id, int(user::CLOCK_UPDATE_MESSAGE));
    QCOMPARE(recorder.received[0].sender, 77);
    // Waiting for a 2 GiB frame would have kept all 96 MiB (and more) in the buffer.
#ifndef SCADA_SANITIZED
    const qint64 grown = (heapInUse() - before) / 1024;
    qInfo("heap in use grew by %lld KiB", grown);
    // Heap growth must stay under 32 MiB, a third of what was sent.
    QVERIFY2(grown < 32 * 1024, qPrintable(QString("heap in use grew by %1 KiB").arg(grown)));
#endif
    flood->kill();
    flood->waitForFinished();
}

void TstTlsMessaging::quickConnectionsPinNoMemory()
{
    ServerRecorder &recorder = *mRecorder;
    QVERIFY(startServer(recorder));
    QCOMPARE(mAcceptor->maxSessions(), srvr::ClientAcceptor::DefaultMaxSessions);
    // Each connection: handshake, one frame, close, eight at a time. A session
    // that closes before it logged in ends at once and holds no place, so a
    // cap far below the number of cycles is never reached. Under the
    // sanitizer the same path runs on a smaller scale.
    const int cap = 64;
    // A cap of 64 against up to 10000 cycles; any leftover session would soon hit it and produce
    // refusals.
    mAcceptor->setMaxSessions(cap);
#ifdef SCADA_SANITIZED
    const int cycles = 300;
#else
    const int cycles = 10000;
    const qint64 heapBefore = heapInUse();
    const qint64 rssBefore = residentKiB();
#endif
    g_log.clear();
    // Each of the thousands of ended connections may log a warning, so they are kept out of the
    // test output and counted here.
    g_keepWarnings = true;
    std::unique_ptr<QProcess> churn =
        startPeer({"churn", "--port", QString::number(mAcceptor->getPort()), "--count", QString::number(cycles)});
    // Up to ten minutes for all cycles, since they run eight at a time.
    const QString done = waitForLine(*churn, "DONE", 600000);
    QVERIFY2(!done.isEmpty(), churn->readAllStandardError().constData());
    // refused=0 means every connection completed its handshake, so the cap was never reached.
    QCOMPARE(done, QString("DONE handshaken=%1 refused=0").arg(cycles));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnects, cycles, testsupport::HangMs);
    // The count drops when the session object goes, a moment after its signal.
    QTRY_COMPARE_WITH_TIMEOUT(srvr::ClientManager::instance()->connectionCount(), 0, testsupport::HangMs);
    // The server log must not report a refused connection either.
    int refusedLines = 0;
    for (const QString &line : qAsConst(g_log))
        refusedLines += line.contains("Connection refused") ? 1 : 0;
    QCOMPARE(refusedLines, 0);
    g_keepWarnings = false;

#ifndef SCADA_SANITIZED
    // Ended sessions keep nothing.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 heapGrown = heapInUse() - heapBefore;
    const qint64 rssGrown = residentKiB() - rssBefore;
    qInfo("after %d connections: heap +%lld KiB, RSS +%lld KiB", cycles, heapGrown / 1024, rssGrown);
    // Both bounds are 100 MiB: heap growth in bytes and resident growth in KiB.
    QVERIFY2(heapGrown < 100 * 1024 * 1024, qPrintable(QString("heap grew by %1 bytes").arg(heapGrown)));
    QVERIFY2(rssGrown < 100 * 1024, qPrintable(QString("RSS grew by %1 KiB").arg(rssGrown)));
#endif

    // A station gets in at once, no zombie check needed.
    amb::Ambassador station;
    recorder.acceptStations = true;
    station.connectToHost("127.0.0.1", mAcceptor->getPort());
    // After the churn a new station is accepted straight away.
    QTRY_VERIFY_WITH_TIMEOUT(station.isAccepted(), testsupport::HangMs);
}

void TstTlsMessaging::closedSessionsHoldNoPlace()
{
    // A logged-in station that left waits in the table for the zombie check,
    // but the cap counts only open connections.
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    QVERIFY(startServer(recorder));
    // A cap of one open connection.
    mAcceptor->setMaxSessions(1);
    {
        amb::Ambassador first;
        first.connectToHost("127.0.0.1", mAcceptor->getPort());
        QTRY_VERIFY_WITH_TIMEOUT(first.isAccepted(), testsupport::HangMs);
        QCOMPARE(recorder.sessions.size(), 1);
        // Marked as logged in, so after it leaves the session stays in the table until a zombie
        // check. The ambassador is destroyed at the end of the block, which closes the connection.
        recorder.sessions.first()->setIsFederateAuthOk(true);
    }
    QTRY_COMPARE_WITH_TIMEOUT(recorder.disconnects, 1, testsupport::HangMs);
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 1);
    // The closed session still counts in the table but not as an open connection, so the cap
    // leaves room for the next station.
    QCOMPARE(srvr::ClientManager::instance()->openConnectionCount(), 0);
    amb::Ambassador second;
    second.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_VERIFY_WITH_TIMEOUT(second.isAccepted(), testsupport::HangMs);
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 2);
}

void TstTlsMessaging::stationsTogetherAreBounded()
{
    // Three stations that stop reading, each well inside its own limit: past
    // the bound of all of them together the one with the most queued goes.
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    // Every request is answered with a frame whose body is 256 KiB.
    msg::Message bigAnswer = testsupport::frameWithBody(user::REPORT_RESPONSE_MESSAGE, QByteArray(256 * 1024, 'r'));
    recorder.answer = testsupport::frameOf(bigAnswer);
    QVERIFY(startServer(recorder));
    QCOMPARE(mAcceptor->maxTotalQueuedBytes(), qint64(256 * 1024 * 1024));
    // The total bound drops to 6 MiB while each station keeps its default limit of 64 MiB, so only
    // the total bound can trigger a drop.
    mAcceptor->setMaxTotalQueuedBytes(6 * 1024 * 1024);
    // The total bound lives on the shared ClientManager, so it is restored on scope exit, even
    // when a check returns early, to keep it from carrying over into later tests.
    struct Restore
    {
        ~Restore() { srvr::ClientManager::instance()->setMaxTotalQueuedBytes(256 * 1024 * 1024); }
    } restore;

    g_log.clear();
    g_keepWarnings = true;
    std::vector<std::unique_ptr<QProcess>> mutes;
    for (int i = 0; i < 3; ++i) {
        mutes.push_back(startPeer({"mute", "--port", QString::number(mAcceptor->getPort())}));
        QVERIFY(!waitForLine(*mutes.back(), "ENCRYPTED").isEmpty());
    }
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 3, testsupport::HangMs);
    // Each asks every 2 ms and reads nothing: the queues grow until one is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(
        recorder.disconnects >= 1 || srvr::ClientManager::instance()->connectionCount() < 3,
        testsupport::LongHangMs);
    int dropLines = 0;
    for (const QString &line : qAsConst(g_log))
        dropLines += line.contains("dropped: stations leave") ? 1 : 0;
    // "dropped: stations leave" is the total-bound message and "dropped: it leaves" the
    // per-station one, which must not appear here.
    QVERIFY(dropLines >= 1);
    QCOMPARE(g_log.filter("dropped: it leaves").size(), 0);
    // Whatever is left stays within the bound (a frame of slack a station).
    QVERIFY(srvr::ClientManager::instance()->totalQueuedBytes() <= 6 * 1024 * 1024 + 3 * 300 * 1024);
    g_keepWarnings = false;
    for (auto &mute : mutes) {
        mute->kill();
        mute->waitForFinished();
    }
}

void TstTlsMessaging::stationThatNeverReadsIsDropped()
{
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    msg::Message bigAnswer = testsupport::frameWithBody(user::REPORT_RESPONSE_MESSAGE, QByteArray(256 * 1024, 'r'));
    recorder.answer = testsupport::frameOf(bigAnswer);
    QVERIFY(startServer(recorder));
    QCOMPARE(mAcceptor->maxQueuedBytes(), qint64(64 * 1024 * 1024));
    // A 2 MiB limit per station, roughly eight unread answers of 256 KiB.
    mAcceptor->setMaxQueuedBytes(2 * 1024 * 1024);

    StationRecorder goodEvents;
    amb::Ambassador good;
    good.addMessageListener(&goodEvents);
    good.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_VERIFY_WITH_TIMEOUT(good.isAccepted(), testsupport::HangMs);
    // The most recent session is the one belonging to good.
    QPointer<srvr::ServerProcess> goodSession = recorder.sessions.last();

    g_log.clear();
    std::unique_ptr<QProcess> mute = startPeer({"mute", "--port", QString::number(mAcceptor->getPort())});
    QVERIFY(!waitForLine(*mute, "ENCRYPTED").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 2, testsupport::HangMs);
    QPointer<srvr::ServerProcess> muteSession = recorder.sessions.last();
    // The well-behaved station keeps asking while the other one fills its queue.
    int asked = 0;
    // Each request waits for good's own answer, so good never builds up a queue. The loop ends
    // when the mute session closes or is deleted, or after 2000 requests.
    while (muteSession && !muteSession->isClosed() && asked < 2000) {
        user::ClockUpdateMessage clock;
        good.sendMessage(clock);
        ++asked;
        QTRY_COMPARE_WITH_TIMEOUT(
            goodEvents.ids.count(user::REPORT_RESPONSE_MESSAGE), asked, testsupport::HangMs);
    }
    QVERIFY2(muteSession.isNull() || muteSession->isClosed(), "the station that never reads was not dropped");
    QVERIFY(!waitForLine(*mute, "DROPPED").isEmpty());
    int dropLines = 0;
    for (const QString &line : qAsConst(g_log))
        dropLines += line.contains("dropped: it leaves") ? 1 : 0;
    // Exactly one per-station drop was logged.
    QCOMPARE(dropLines, 1);

    // The other station is served as before and was never near its limit.
    user::ClockUpdateMessage clock;
    good.sendMessage(clock);
    QTRY_COMPARE_WITH_TIMEOUT(
        goodEvents.ids.count(user::REPORT_RESPONSE_MESSAGE), asked + 1, testsupport::HangMs);
    QVERIFY(goodSession && !goodSession->isClosed());
    QCOMPARE(srvr::ClientManager::instance()->connectionCount(), 1);
}

void TstTlsMessaging::disconnectDoesNotWaitForTheStation()
{
    ServerRecorder &recorder = *mRecorder;
    QVERIFY(startServer(recorder));
    std::unique_ptr<QProcess> mute = startPeer({"mute", "--port", QString::number(mAcceptor->getPort())});
    QVERIFY(!waitForLine(*mute, "ENCRYPTED").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 1, testsupport::HangMs);
    QPointer<srvr::ServerProcess> session = recorder.sessions.first();
    // Far more than the kernel takes: a graceful close can never flush it.
    session->socket()->write(QByteArray(32 * 1024 * 1024, '\0'));

    g_log.clear();
    QSignalSpy finished(session.data(), &srvr::ServerProcess::finished);
    // The 500 ms bound covers this one station; the call itself must return at once.
    session->disconnectFromHost(500);
    // The call returned with the station still closing: nothing waited for it.
    QCOMPARE(finished.count(), 0);
    QVERIFY(session->socket()->state() != QAbstractSocket::UnconnectedState);

    // Meanwhile the server goes on serving others.
    recorder.acceptStations = true;
    amb::Ambassador other;
    other.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_VERIFY_WITH_TIMEOUT(other.isAccepted(), testsupport::HangMs);

    // The bound still holds: the station is aborted and `finished` follows once.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, testsupport::HangMs);
    QVERIFY(logContains("did not close within 500 ms and was aborted"));
    QVERIFY(!waitForLine(*mute, "DROPPED").isEmpty());
    // It never logged in: nothing waits for the zombie check.
    QTRY_VERIFY_WITH_TIMEOUT(!session, testsupport::HangMs);
}

void TstTlsMessaging::ambassadorReconnectsAfterHalfFrame()
{
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    QVERIFY(startServer(recorder));
    StationRecorder events;
    amb::Ambassador station;
    station.addConnectionListener(&events);
    station.addMessageListener(&events);
    station.addAmbassadorErrorListener(&events);

    station.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_VERIFY_WITH_TIMEOUT(station.isAccepted(), testsupport::HangMs);
    const int firstId = station.getFederateId();
    QCOMPARE(events.accepts, 1);
    QCOMPARE(events.ids, QList<int>{user::CONNECTION_ACCEPTED_MESSAGE});

    // The server dies in the middle of a frame that announces a megabyte.
    srvr::ServerProcess *session = recorder.sessions.last();
    // A frame header followed by 100 bytes, far fewer than it announces, and then the server
    // closes.
    session->socket()->write(testsupport::fromHex("13 40 42 0F 00 04 00 00 00"));
    session->socket()->write(QByteArray(100, 'x'));
    session->socket()->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!station.isConnected(), testsupport::HangMs);
    QCOMPARE(events.disconnects, 1);
    QVERIFY(!station.isAccepted());
    // The federate id from the lost session is remembered as the previous one.
    QCOMPARE(station.getPrevFederateId(), firstId);

    station.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_VERIFY_WITH_TIMEOUT(station.isAccepted(), testsupport::HangMs);
    QCOMPARE(events.accepts, 2);
    // The new session takes a new node id, so the federate id differs.
    QVERIFY(station.getFederateId() != firstId);
}

void TstTlsMessaging::ambassadorHandlesFirstAndAcceptedMessages()
{
    ServerRecorder &recorder = *mRecorder;
    QVERIFY(startServer(recorder));
    StationRecorder events;
    amb::Ambassador station;
    station.addConnectionListener(&events);
    station.addMessageListener(&events);
    station.connectToHost("127.0.0.1", mAcceptor->getPort());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.sessions.size(), 1, testsupport::HangMs);
    srvr::ServerProcess *session = recorder.sessions.first();

    // Builds an acceptance with the given federate id and the library's own api version, so
    // compatibility cannot be the reason it is not accepted.
    auto accepted = [](short federateId) {
        user::ConnectionAcceptedMessage m;
        m.setFedId(federateId);
        m.setKavoApiVersion(short(OrvikaApi::KAVO_API_VERSION));
        return m;
    };
    // Builds a bare first message carrying only its id and the given node id.
    auto first = [](int nodeId) {
        msg::Message m;
        m.setMsgId(user::FIRST_MESSAGE);
        m.setNodeId(nodeId);
        return m;
    };

    // Federate id -1 is delivered but leaves the station not accepted.
    user::ConnectionAcceptedMessage none = accepted(-1);
    session->sendMessage(none);
    QTRY_COMPARE_WITH_TIMEOUT(events.ids.size(), 1, testsupport::HangMs);
    QVERIFY(!station.isAccepted());
    QCOMPARE(events.accepts, 0);

    // A first message sets the node id and is answered with a connection request.
    msg::Message hello = first(0x0102);
    session->sendMessage(hello);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 1, testsupport::HangMs);
    QCOMPARE(station.getNodeId(), 0x0102);
    const Received request = recorder.received.first();
    QCOMPARE(request.id, int(user::CONNECTION_REQUEST_MESSAGE));
    // The connection request is 27 bytes, sent with sender -1 before acceptance, and its type and
    // kit ids are both -1.
    QCOMPARE(request.size, 27);
    QCOMPARE(request.sender, -1);
    QCOMPARE(request.receiver, OrvikaApi::SERVER_ID);
    QCOMPARE(request.typeId, -1);
    QCOMPARE(request.kitId, -1);

    user::ConnectionAcceptedMessage seven = accepted(7);
    session->sendMessage(seven);
    QTRY_VERIFY_WITH_TIMEOUT(station.isAccepted(), testsupport::HangMs);
    QCOMPARE(station.getFederateId(), 7);
    QCOMPARE(events.accepts, 1);

    // Once accepted, ids 4 and 1 are plain messages: nothing changes, nothing is answered.
    user::ConnectionAcceptedMessage nine = accepted(9);
    session->sendMessage(nine);
    msg::Message again = first(0x0305);
    session->sendMessage(again);
    QTRY_COMPARE_WITH_TIMEOUT(events.ids.size(), 5, testsupport::HangMs);
    QCOMPARE(events.ids, (QList<int>{user::CONNECTION_ACCEPTED_MESSAGE, user::FIRST_MESSAGE,
                                     user::CONNECTION_ACCEPTED_MESSAGE, user::CONNECTION_ACCEPTED_MESSAGE,
                                     user::FIRST_MESSAGE}));
    QCOMPARE(events.federateIds, (QList<int>{-1, 7, 9}));
    QCOMPARE(station.getFederateId(), 7);
    QCOMPARE(station.getNodeId(), 0x0102);
    QCOMPARE(events.accepts, 1);

    // A clock update after the plain messages is the next thing the server sees.
    user::ClockUpdateMessage clock;
    station.sendMessage(clock);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 2, testsupport::HangMs);
    QCOMPARE(recorder.received[1].id, int(user::CLOCK_UPDATE_MESSAGE));
    // The clock update now carries federate id 7 as its sender.
    QCOMPARE(recorder.received[1].sender, 7);
}

void TstTlsMessaging::ambassadorSendsNothingUnconnected()
{
    ServerRecorder &recorder = *mRecorder;
    recorder.acceptStations = true;
    QVERIFY(startServer(recorder));
    StationRecorder events;
    amb::Ambassador station;
    station.addMessageListener(&events);

    // Never connected, and connecting (host lookup, TCP or handshake not done).
    user::ClockUpdateMessage early;
    early.setSenderId(11);
    station.sendMessage(early);
    station.connectToHost("127.0.0.1", mAcceptor->getPort());
    station.sendMessage(early);
    // Neither send was written or reported while the station was unconnected or still connecting.
    QCOMPARE(events.written, 0);
    // A send that is not written leaves the message's sender id untouched.
    QCOMPARE(early.getSenderId(), 11);

    QTRY_VERIFY_WITH_TIMEOUT(station.isAccepted(), testsupport::HangMs);
    user::ClockUpdateMessage clock;
    station.sendMessage(clock);
    // The written count rises during sendMessage itself, before the event loop runs.
    QCOMPARE(events.written, 1);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.received.size(), 1, testsupport::HangMs);
    QCOMPARE(recorder.received[0].sender, station.getFederateId());

    // After the server has gone: nothing written, nothing reported.
    recorder.sessions.last()->socket()->disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!station.isConnected(), testsupport::HangMs);
    // A send after the server has closed is neither written nor reported.
    station.sendMessage(clock);
    QCOMPARE(events.written, 1);
}

void TstTlsMessaging::endToEndProcesses_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<QStringList>("stationArgs");
    // Expected exit codes match tlspeer's station: 0 after two replies, 3 when incompatible, 4
    // when refused before acceptance.
    QTest::addColumn<int>("stationExit");
    QTest::addColumn<QStringList>("stationSays");
    QTest::addColumn<QStringList>("serverSays");

    // The station first sends with sender -1, then with its federate id 1 once accepted, and the
    // server prints both clock updates.
    QTest::newRow("accepted, sender id follows acceptance")
        << QStringList() << QStringList() << 0
        << QStringList{"SENDER -1", "ACCEPTED fed=1 api=101 server=959 project=Demo isAccepted=1", "SENDER 1",
                       "CLOCKREPLY"}
        << QStringList{"SESSION node=1", "CLOCK sender=-1 node=1", "CLOCK sender=1 node=1"};
    QTest::newRow("library 100 stops the station")
        << QStringList{"--api", "100"} << QStringList() << 3
        << QStringList{"ACCEPTED fed=1 api=100", "INCOMPATIBLE"} << QStringList{"SESSION node=1"};
    QTest::newRow("library 102 stops the station")
        << QStringList{"--api", "102"} << QStringList() << 3
        << QStringList{"ACCEPTED fed=1 api=102", "INCOMPATIBLE"} << QStringList{"SESSION node=1"};
    QTest::newRow("pinned certificate from settings, host name differs")
        << QStringList{"--settings", mServerIniA} << QStringList{"--settings", mPinIniA} << 0
        << QStringList{"ACCEPTED fed=1 api=101", "CLOCKREPLY"} << QStringList{"CLOCK sender=1 node=1"};
    // Certificate B is pinned while the server presents A, so the TLS connection fails before any
    // acceptance.
    QTest::newRow("other certificate pinned")
        << QStringList{"--settings", mServerIniA} << QStringList{"--settings", mPinIniB} << 4
        << QStringList{"REFUSED"} << QStringList();
    // Without station settings the station pins its default, which does not match certificate A.
    QTest::newRow("built-in pin against another server certificate")
        << QStringList{"--settings", mServerIniA} << QStringList() << 4 << QStringList{"REFUSED"} << QStringList();
}

void TstTlsMessaging::endToEndProcesses()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(QStringList, stationArgs);
    QFETCH(int, stationExit);
    QFETCH(QStringList, stationSays);
    QFETCH(QStringList, serverSays);

    std::unique_ptr<QProcess> server = startPeer(QStringList{"server"} + serverArgs);
    const QString portLine = waitForLine(*server, "PORT ");
    QVERIFY2(!portLine.isEmpty(), server->readAllStandardError().constData());
    // The text after "PORT " is the port number the server chose.
    const QString port = portLine.mid(5);

    std::unique_ptr<QProcess> station = startPeer(QStringList{"station", "--port", port} + stationArgs);
    // The station exits on its own with its result code; a timeout means it hung.
    QVERIFY(station->waitForFinished(testsupport::LongHangMs));
    const QString stationOut = QString::fromUtf8(station->readAllStandardOutput());
    QCOMPARE(station->exitCode(), stationExit);
    // Expected lines must appear in order: each search starts just after the previous match.
    int from = 0;
    for (const QString &line : stationSays) {
        const int at = stationOut.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(line + " missing in:\n" + stationOut));
        from = at + line.size();
    }
    if (stationExit != 0)
        QVERIFY2(!stationOut.contains("CLOCKREPLY") || stationExit == 3, qPrintable(stationOut));
    // A refusal happens at TLS, before any acceptance can arrive.
    if (stationExit == 4)
        QVERIFY(!stationOut.contains("ACCEPTED"));

    // The server has printed what it saw once the station's last message is answered.
    QString serverOut = portLine + '\n';
    // Appends whatever the server has printed since the last call and returns the whole output.
    auto drain = [&] { return serverOut += QString::fromUtf8(server->readAllStandardOutput()); };
    // GONE means the server saw the station leave, so every earlier line has already been printed.
    if (stationExit == 0)
        QTRY_VERIFY_WITH_TIMEOUT(drain().contains("GONE"), testsupport::HangMs);
    server->kill();
    server->waitForFinished();
    drain();
    for (const QString &line : serverSays)
        QVERIFY2(serverOut.contains(line), qPrintable(line + " missing in:\n" + serverOut));
    // An incompatible station stops before its second clock update.
    if (stationExit == 3)
        QVERIFY(!serverOut.contains("CLOCK sender=1"));
    // Refused at the handshake, so the server never reports a session.
    if (stationExit == 4)
        QVERIFY(!serverOut.contains("SESSION"));
}

// A test main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TstTlsMessaging)
#include "tst_tlsmessaging.moc"
