// libs: OrvikaApi Qt5::Network
// Round trip of a tag-request-sized frame and its answer over TLS on loopback,
// through Ambassador and the acceptor, next to a plain QSslSocket echo of the same
// bytes; and the set-up time of 100 stations. Both ends run in one thread, so
// both measurements pay the same event-loop costs.
#include "amb/ambassador.h"
#include "msg/message.h"
#include "net/iconnectionlistener.h"
#include "net/ifederateconnectedlistener.h"
#include "net/imessagelistener.h"
#include "net/imessagereceivedlistener.h"
#include "orvikaapi.h"
#include "socket/tlssettings.h"
#include "srvr/clientacceptor.h"
#include "srvr/clientmanager.h"
#include "srvr/serverprocess.h"
#include "user/connectionacceptedmessage.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpServer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kavo::mRti;

namespace {

// 256 tag ids as a request, 256 24-byte tag records as the answer.
const int RequestBody = 2 + 256 * 4;
const int AnswerBody = 2 + 256 * 24;
const int RequestFrame = msg::Message::SizeOfAllFrame + RequestBody;
const int AnswerFrame = msg::Message::SizeOfAllFrame + AnswerBody;

// A frame whose body is the given number of zero bytes.
QByteArray frame(int id, int body)
{
    QByteArray f(msg::Message::SizeOfAllFrame + body, '\0');
    f[0] = msg::Message::StartOfMessageCell;
    const int length = msg::Message::SizeOfMsgDataFrame + body;
    for (int i = 0; i < 4; ++i)
        f[1 + i] = char((length >> (8 * i)) & 0xFF);
    f[5] = char(id);
    f[f.size() - 1] = msg::Message::EndOfMessageCell;
    return f;
}

class Echo : public net::IFederateConnectedListener, public net::IMessageReceivedListener
{
public:
    msg::Message answer;
    void onFederateConnected(srvr::ServerProcess *federate) override
    {
        user::ConnectionAcceptedMessage accepted = OrvikaApi::connectionAcceptedFor(federate, "Bench");
        federate->sendMessage(accepted);
    }
    void onMessageReceived(srvr::ServerProcess *federate, msg::Message &) override { federate->sendMessage(answer); }
    void onInitializeMessage(srvr::ServerProcess *, msg::Message &) override {}
};

class Station : public net::IMessageListener, public net::IConnectionListener
{
public:
    QEventLoop *loop = nullptr;
    int pendingAccepts = 0;
    void onMessageReceived(msg::Message &m) override
    {
        if (m.getMsgId() == 15 && loop)
            loop->quit();
    }
    void onMessageWritten(const msg::Message &) override {}
    void onMessageDataSent(int) override {}
    void onFederateConnected() override {}
    void onFederateAccepted() override
    {
        if (--pendingAccepts == 0 && loop)
            loop->quit();
    }
    void onFederateDisconnected() override {}
};

// Echo server on bare QSslSocket: answers every request-sized chunk with an answer.
class PlainTlsServer : public QTcpServer
{
public:
    QSslCertificate cert;
    QSslKey key;
    QByteArray answer;
    std::unique_ptr<QSslSocket> socket;
    qint64 got = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        socket.reset(new QSslSocket);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(cert);
        socket->setPrivateKey(key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(socket.get(), &QSslSocket::readyRead, [this] {
            got += socket->readAll().size();
            while (got >= RequestFrame) {
                got -= RequestFrame;
                socket->write(answer);
            }
        });
        socket->startServerEncryption();
    }
};

void report(benchmark::State &state, std::vector<double> &us)
{
    std::sort(us.begin(), us.end());
    if (us.empty())
        return;
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_OrvikaRoundTrip(benchmark::State &state)
{
    Echo echo;
    const QByteArray answerBytes = frame(15, AnswerBody);
    echo.answer.setBuffer(answerBytes.constData(), answerBytes.size());
    srvr::ClientAcceptor acceptor;
    acceptor.addFederateConnectedListener(&echo);
    acceptor.addMessageReceivedListener(&echo);
    if (!acceptor.startListen(0, QHostAddress::LocalHost)) {
        state.SkipWithError("cannot listen");
        return;
    }
    QEventLoop loop;
    Station station;
    station.loop = &loop;
    station.pendingAccepts = 1;
    amb::Ambassador amb;
    amb.addMessageListener(&station);
    amb.addConnectionListener(&station);
    amb.connectToHost("127.0.0.1", acceptor.getPort());
    loop.exec();

    const QByteArray requestBytes = frame(16, RequestBody);
    msg::Message request;
    request.setBuffer(requestBytes.constData(), requestBytes.size());
    std::vector<double> us;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        amb.sendMessage(request);
        loop.exec();
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    report(state, us);
    acceptor.cancelListen();
}

// The same bytes over bare QSslSocket: the floor the library is compared with.
void BM_PlainTlsEcho(benchmark::State &state)
{
    kavo::core::socket::TlsSettings::initResources();
    const QSslCertificate cert =
        kavo::core::socket::TlsSettings::loadCertificate(kavo::core::socket::TlsSettings::builtInCertificatePath());
    const QSslKey key =
        kavo::core::socket::TlsSettings::loadPrivateKey(kavo::core::socket::TlsSettings::builtInPrivateKeyPath());
    const QByteArray answerBytes = frame(15, AnswerBody);
    const QByteArray requestBytes = frame(16, RequestBody);

    PlainTlsServer server;
    server.cert = cert;
    server.key = key;
    server.answer = answerBytes;
    server.listen(QHostAddress::LocalHost, 0);
    QEventLoop loop;
    QSslSocket client;
    QObject::connect(&client, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors),
                     [&](const QList<QSslError> &e) { client.ignoreSslErrors(e); });
    QObject::connect(&client, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    qint64 received = 0;
    QObject::connect(&client, &QSslSocket::readyRead, [&] {
        received += client.readAll().size();
        if (received >= AnswerFrame) {
            received -= AnswerFrame;
            loop.quit();
        }
    });
    client.connectToHostEncrypted("127.0.0.1", server.serverPort());
    loop.exec();

    std::vector<double> us;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        client.write(requestBytes);
        loop.exec();
        us.push_back(t.nsecsElapsed() / 1000.0);
    }
    report(state, us);
}

void BM_ConnectHundredStations(benchmark::State &state)
{
    Echo echo;
    srvr::ClientAcceptor acceptor;
    acceptor.addFederateConnectedListener(&echo);
    if (!acceptor.startListen(0, QHostAddress::LocalHost)) {
        state.SkipWithError("cannot listen");
        return;
    }
    for (auto _ : state) {
        QEventLoop loop;
        Station station;
        station.loop = &loop;
        station.pendingAccepts = 100;
        std::vector<std::unique_ptr<amb::Ambassador>> stations;
        for (int i = 0; i < 100; ++i) {
            stations.emplace_back(new amb::Ambassador);
            stations.back()->addConnectionListener(&station);
            stations.back()->connectToHost("127.0.0.1", acceptor.getPort());
        }
        loop.exec();
        state.PauseTiming();
        stations.clear();
        acceptor.cancelListen();
        acceptor.startListen(acceptor.getPort(), QHostAddress::LocalHost);
        state.ResumeTiming();
    }
    acceptor.cancelListen();
}

} // namespace

BENCHMARK(BM_OrvikaRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTlsEcho)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectHundredStations)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
