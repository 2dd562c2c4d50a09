// Test peer for tst_tlsmessaging. Modes:
//   server  [--api N] [--settings FILE]        prints "PORT n", accepts stations
//   station --port P [--settings FILE] [--host H]   connects through the facade
//   flood   --port P --mb N                    oversized length, N MiB of zeros, one frame
//   churn   --port P --count N                 N times: handshake, one frame, close
//   mute    --port P                           sends requests forever, never reads
#include "amb/ambassador.h"
#include "builtinserverkey.h"
#include "net/iacceptorerrorlistener.h"
#include "net/iambassadorerrorlistener.h"
#include "net/iconnectionlistener.h"
#include "net/ifederateconnectedlistener.h"
#include "net/ifederatedisconnectedlistener.h"
#include "net/imessagelistener.h"
#include "net/imessagereceivedlistener.h"
#include "orvikaapi.h"
#include "srvr/clientacceptor.h"
#include "srvr/serverprocess.h"
#include "user/clockupdatemessage.h"
#include "user/connectionacceptedmessage.h"
#include "user/msgid.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>
#include <QSslSocket>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace kavo::mRti;

// Prints one line and flushes stdout at once. The test reads this process through a pipe, and it
// needs each line as soon as it is written, not when the buffer fills or the process exits.
static void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Listens for the acceptor in server mode. Every session it reports is sent a connection-accepted
// message carrying the announced api version, and each clock update is answered. Each event is
// printed as a line that the test matches by prefix.
class PeerServer : public net::IFederateConnectedListener,
                   public net::IFederateDisconnectedListener,
                   public net::IMessageReceivedListener,
                   public net::IAcceptorErrorListener
{
public:
    // Overwritten from --api in main before any listener is registered. A version the station
    // finds incompatible makes the station exit with code 3.
    int api = OrvikaApi::KAVO_API_VERSION;

    void onFederateConnected(srvr::ServerProcess *federate) override
    {
        // Builds the acceptance for this session, then replaces its api version with the one this
        // peer was told to announce. This lets a test present an older or newer library to the
        // station.
        user::ConnectionAcceptedMessage accepted = OrvikaApi::connectionAcceptedFor(federate, "Demo");
        accepted.setKavoApiVersion(short(api));
        federate->sendMessage(accepted);
        say(QStringLiteral("SESSION node=%1").arg(federate->getNodeId()));
    }
    void onFederateDisconnected(srvr::ServerProcess *federate) override
    {
        say(QStringLiteral("GONE node=%1").arg(federate->getNodeId()));
    }
    void onMessageReceived(srvr::ServerProcess *federate, msg::Message &message) override
    {
        // Only clock updates are handled here; every other frame, the station's connection request
        // included, is ignored.
        if (message.getMsgId() != user::CLOCK_UPDATE_MESSAGE)
            return;
        say(QStringLiteral("CLOCK sender=%1 node=%2").arg(message.getSenderId()).arg(message.getNodeId()));
        // Marks the session as having traffic, as the server runtime does for clock updates, so a
        // zombie check would keep it.
        federate->setConnectionCheck(true);
        user::ClockUpdateMessage reply;
        reply.setSenderId(OrvikaApi::SERVER_ID);
        reply.setReceiverId(OrvikaApi::SERVER_ID);
        reply.setTime(QDateTime::currentMSecsSinceEpoch());
        federate->sendMessage(reply);
    }
    void onInitializeMessage(srvr::ServerProcess *, msg::Message &) override {}
    void onAcceptorError(QAbstractSocket::SocketError err) override
    {
        say(QStringLiteral("ACCEPTOR_ERROR %1").arg(int(err)));
    }
};

// Drives one Ambassador in station mode and ends the event loop with an exit code the test checks.
// It exits with 0 after two clock replies, 3 on an incompatible acceptance, and 4 when the
// connection ends before any acceptance.
class PeerStation : public net::IConnectionListener,
                    public net::IMessageListener,
                    public net::IAmbassadorErrorListener
{
public:
    // Created and deleted by main; the listeners use it only while app.exec runs.
    amb::Ambassador *amb = nullptr;
    // Set once the station has chosen its exit code. After that, later messages and the disconnect
    // caused by disconnectFromHost neither print nor exit again.
    bool stopped = false;
    // Counts clock replies; the second one ends the run with code 0.
    int replies = 0;

    void sendClock()
    {
        user::ClockUpdateMessage clock;
        clock.setReceiverId(OrvikaApi::SERVER_ID);
        amb->sendMessage(clock);
        // The sender id is read after sendMessage, so it shows what the ambassador put into the
        // frame. The end-to-end test expects -1 before acceptance and the federate id afterwards.
        say(QStringLiteral("SENDER %1").arg(clock.getSenderId()));
    }
    // The first clock update goes out as soon as the connection is up, before any acceptance has
    // arrived.
    void onFederateConnected() override { sendClock(); }
    void onFederateAccepted() override {}
    void onFederateDisconnected() override
    {
        // A disconnect counts as a refusal only when the station was never accepted and has no
        // earlier federate id (-1). A connection ended because the pinned certificate did not
        // match takes this path and exits with 4.
        if (!stopped && !amb->isAccepted() && amb->getPrevFederateId() == -1) {
            say(QStringLiteral("REFUSED"));
            QCoreApplication::exit(4);
        }
    }
    void onMessageReceived(msg::Message &message) override
    {
        if (stopped)
            return;
        if (message.getMsgId() == user::CONNECTION_ACCEPTED_MESSAGE) {
            user::ConnectionAcceptedMessage accepted(message);
            say(QStringLiteral("ACCEPTED fed=%1 api=%2 server=%3 project=%4 isAccepted=%5")
                    .arg(accepted.getFedId())
                    .arg(accepted.getKavoApiVersion())
                    .arg(accepted.getServerVersion())
                    .arg(accepted.getProjectName())
                    .arg(amb->isAccepted()));
            // On an incompatible version the station stops, closes and exits with 3 without
            // sending its second clock update, so the server never prints "CLOCK sender=1".
            if (!OrvikaApi::isCompatible(accepted)) {
                say(QStringLiteral("INCOMPATIBLE"));
                stopped = true;
                amb->disconnectFromHost();
                QCoreApplication::exit(3);
                return;
            }
            // The second clock update, now carrying the accepted federate id as sender.
            sendClock();
        } else if (message.getMsgId() == user::CLOCK_UPDATE_MESSAGE) {
            // Both clock updates (before and after acceptance) are answered.
            say(QStringLiteral("CLOCKREPLY"));
            // Two replies are expected: one for the update sent on connect and one for the update
            // sent after acceptance.
            if (++replies == 2) {
                stopped = true;
                QCoreApplication::exit(0);
            }
        }
    }
    void onMessageWritten(const msg::Message &) override {}
    void onMessageDataSent(int) override {}
    void onAmbassadorError(QAbstractSocket::SocketError err) override
    {
        say(QStringLiteral("ERROR %1").arg(int(err)));
    }
};

// Parses the mode and options, initializes the facade and registers the built-in server key, then
// runs one of five modes. Each mode returns its own exit code: 2 for setup failures and 1 for an
// unknown mode.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addPositionalArgument("mode", "server, station or flood");
    cli.addOption({"port", "port", "n", "0"});
    cli.addOption({"api", "announced protocol version", "n", "101"});
    cli.addOption({"settings", "ini file with the TLS paths", "file"});
    cli.addOption({"host", "server host", "h", "127.0.0.1"});
    cli.addOption({"mb", "MiB to flood", "n", "64"});
    cli.addOption({"count", "connections to make", "n", "10000"});
    cli.process(app);
    const QString mode = cli.positionalArguments().value(0);
    const int port = cli.value("port").toInt();
    // The facade factories return null until this has run, so it must come before any mode asks
    // for an acceptor or ambassador.
    OrvikaApi::initialize();
    kavo::core::socket::registerBuiltInServerKey();

    if (mode == "server") {
        // Static, so the listener outlives the acceptor, which holds a pointer to it while the
        // event loop runs.
        static PeerServer server;
        server.api = cli.value("api").toInt();
        srvr::ClientAcceptor *acceptor = OrvikaApi::newClientAcceptor();
        if (cli.isSet("settings")) {
            QSettings settings(cli.value("settings"), QSettings::IniFormat);
            QString why;
            // A credentials failure prints its reason and exits with 2 before anything listens.
            if (!acceptor->loadCredentials(settings, &why)) {
                say("CREDENTIALS " + why);
                return 2;
            }
        }
        acceptor->addFederateConnectedListener(&server);
        acceptor->addFederateDisconnectedListener(&server);
        acceptor->addMessageReceivedListener(&server);
        acceptor->addAcceptorErrorListener(&server);
        // Listens on loopback only. With the default port 0 the system picks one, and getPort
        // reports it on the PORT line the test waits for.
        if (!acceptor->startListen(port, QHostAddress::LocalHost))
            return 2;
        say(QStringLiteral("PORT %1").arg(acceptor->getPort()));
        return app.exec();
    }
    if (mode == "station") {
        // Static for the same reason as the server listener: the ambassador keeps pointers to it.
        static PeerStation station;
        station.amb = OrvikaApi::newAmbassador();
        station.amb->initialize();
        if (cli.isSet("settings")) {
            QSettings settings(cli.value("settings"), QSettings::IniFormat);
            QString why;
            // Without --settings the ambassador keeps whatever certificate it pins by default.
            if (!station.amb->loadPinnedCertificate(settings, &why)) {
                say("PIN " + why);
                return 2;
            }
        }
        station.amb->addConnectionListener(&station);
        station.amb->addMessageListener(&station);
        station.amb->addAmbassadorErrorListener(&station);
        station.amb->connectToHost(cli.value("host"), port);
        const int rc = app.exec();
        // Deleted only after the event loop has returned, so no callback can reach it afterwards.
        delete station.amb;
        return rc;
    }
    if (mode == "flood") {
        // A length field far above any frame cap, then a stream of zeros and one
        // valid clock update: the server must neither grow nor lose the frame.
        QSslSocket socket;
        // Certificate errors are ignored in flood, churn and mute. These modes exercise the
        // server's framing and limits, not the certificate check.
        QObject::connect(&socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors),
                         [&socket](const QList<QSslError> &errors) { socket.ignoreSslErrors(errors); });
        socket.connectToHostEncrypted("127.0.0.1", quint16(port));
        // a hang guard only: the server under test may be slow on a loaded machine
        if (!socket.waitForEncrypted(60000))
            return 2;
        const QByteArray head("\x13\xFF\xFF\xFF\x7F", 5);
        socket.write(head);
        const QByteArray chunk(1024 * 1024, '\0');
        const int mb = cli.value("mb").toInt();
        // Each MiB is flushed before the next is written, so this process never holds more than
        // one chunk in its write buffer.
        for (int i = 0; i < mb; ++i) {
            socket.write(chunk);
            while (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(30000);
        }
        user::ClockUpdateMessage clock;
        clock.setSenderId(77);
        clock.setReceiverId(0);
        // The clock update with sender 77 is what the test looks for among the frames the server
        // received.
        socket.write(clock.getBuffer(), clock.getBufferSize());
        while (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(30000);
        say("DONE");
        // Stay connected until the test has read the server's state.
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (mode == "churn") {
        // Several connections at a time, each: TLS handshake, one clock update,
        // close. Connections the server refuses end in an error instead.
        const int total = cli.value("count").toInt();
        int started = 0;
        int finished = 0;
        int handshaken = 0;
        user::ClockUpdateMessage clock;
        clock.setReceiverId(0);
        const QByteArray frame(clock.getBuffer(), clock.getBufferSize());
        // Starts one more connection unless total have been started. Each finished connection
        // calls it again, so after the eight initial calls about eight are open at any time.
        std::function<void()> next = [&] {
            if (started >= total)
                return;
            ++started;
            auto *socket = new QSslSocket;
            // Shared between the disconnected and errorOccurred handlers, both of which can fire
            // for one socket; only the first call counts the connection.
            auto done = std::make_shared<bool>(false);
            auto finish = [&, socket, done] {
                if (*done)
                    return;
                *done = true;
                // Signals are cut before abort so it cannot call finish again. The socket is
                // deleted later because finish runs inside one of its own signals.
                socket->disconnect();
                socket->abort();
                socket->deleteLater();
                if (++finished == total) {
                    // Connections that ended without a handshake are counted as refused.
                    say(QStringLiteral("DONE handshaken=%1 refused=%2").arg(handshaken).arg(total - handshaken));
                    QCoreApplication::quit();
                    return;
                }
                next();
            };
            QObject::connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors),
                             [socket](const QList<QSslError> &errors) { socket->ignoreSslErrors(errors); });
            QObject::connect(socket, &QSslSocket::encrypted, [&, socket] {
                // After the handshake, one clock update is written and the close is graceful, so
                // the frame is flushed before the connection ends.
                ++handshaken;
                socket->write(frame);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QSslSocket::disconnected, finish);
            QObject::connect(socket, &QAbstractSocket::errorOccurred, finish);
            socket->connectToHostEncrypted("127.0.0.1", quint16(port));
        };
        for (int i = 0; i < 8; ++i)
            next();
        return app.exec();
    }
    if (mode == "mute") {
        // A station that keeps asking but never reads what it is sent.
        QSslSocket socket;
        // A small read buffer keeps this process from draining the socket, so the server's replies
        // pile up in its own write queue.
        socket.setReadBufferSize(4096);
        QObject::connect(&socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors),
                         [&socket](const QList<QSslError> &errors) { socket.ignoreSslErrors(errors); });
        QTimer ask;
        // Requests go out every 2 ms, but the timer only starts once the handshake is done.
        ask.setInterval(2);
        user::ClockUpdateMessage clock;
        clock.setReceiverId(0);
        const QByteArray frame(clock.getBuffer(), clock.getBufferSize());
        QObject::connect(&ask, &QTimer::timeout, [&] { socket.write(frame); });
        QObject::connect(&socket, &QSslSocket::encrypted, [&] {
            say("ENCRYPTED");
            ask.start();
        });
        QObject::connect(&socket, &QSslSocket::disconnected, [&] {
            // The server dropping the connection is what the tests wait for; the process then
            // ends.
            say("DROPPED");
            QCoreApplication::quit();
        });
        socket.connectToHostEncrypted("127.0.0.1", quint16(port));
        return app.exec();
    }
    say("unknown mode");
    return 1;
}
