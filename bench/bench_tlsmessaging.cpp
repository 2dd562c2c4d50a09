// libs: OrvikaApi OrvikaServerKey Qt5::Network
// Round trip of a tag request and its 256-record tag-state answer over TLS on
// loopback, through Ambassador and the acceptor, next to a plain QSslSocket echo
// of the same bytes. Library and plain samples alternate, so machine drift
// cannot decide the p99; one variant also decodes each answer into its typed
// message, as a station does. Also: the set-up time of 100 stations, and the
// heap and resident memory that 200 idle sessions add (both ends in this
// process). Both ends run in one thread, so both measurements pay the same
// event-loop costs.
#include "builtinserverkey.h"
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
#include "user/tagstatemessage.h"
#include "benchmemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace kavo::mRti;

namespace {

// 256 tag ids as a request, a tag-state message of 256 records as the answer.
const int RequestBody = 4 + 256 * 4;
const int RequestFrame = msg::Message::SizeOfAllFrame + RequestBody;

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

QByteArray tagStateFrame()
{
    QList<pEtiketItem_t> records;
    for (int i = 0; i < 256; ++i) {
        pEtiketItem_t item;
        item.Id = quint32(i);
        item.Type = 0x40000007u;
        item.RxCount = quint32(i);
        item.ReadTime = 1700000000u;
        for (int b = 0; b < 8; ++b)
            item.buffer[b] = char(i + b);
        records.append(item);
    }
    user::TagStateMessage m;
    m.setTagData(records);
    return QByteArray(m.getBuffer(), m.getBufferSize());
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

// An acceptor that only greets its stations.
struct GreetingServer
{
    Echo echo;
    srvr::ClientAcceptor acceptor;
    bool listen()
    {
        acceptor.addFederateConnectedListener(&echo);
        return acceptor.startListen(0, QHostAddress::LocalHost);
    }
};

class Station : public net::IMessageListener, public net::IConnectionListener
{
public:
    QEventLoop *loop = nullptr;
    int pendingAccepts = 0;
    bool decode = false;
    int records = 0;
    void onMessageReceived(msg::Message &m) override
    {
        if (m.getMsgId() != 15)
            return;
        if (decode) {
            const user::TagStateMessage state(m);
            records += state.getTagData().size();
        }
        if (loop)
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

double percentile(std::vector<double> &us, int pct)
{
    if (us.empty())
        return 0;
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, us.size() * size_t(pct) / 100)];
}

// Library round trips and plain echoes, one of each per iteration.
void BM_OrvikaRoundTrip(benchmark::State &state)
{
    const bool decode = state.range(0) != 0;
    kavo::core::socket::TlsSettings::initResources();
    const QByteArray answerBytes = tagStateFrame();

    // the library: acceptor with an echoing listener, one station
    Echo echo;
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
    station.decode = decode;
    amb::Ambassador amb;
    amb.addMessageListener(&station);
    amb.addConnectionListener(&station);
    amb.connectToHost("127.0.0.1", acceptor.getPort());
    loop.exec();

    // the floor: the same bytes over bare QSslSocket
    PlainTlsServer server;
    server.cert = kavo::core::socket::TlsSettings::loadCertificate(
        kavo::core::socket::TlsSettings::builtInCertificatePath());
    server.key = kavo::core::socket::TlsSettings::loadPrivateKey(
        kavo::core::socket::TlsSettings::builtInPrivateKeyPath());
    server.answer = answerBytes;
    server.listen(QHostAddress::LocalHost, 0);
    QSslSocket client;
    QObject::connect(&client, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors),
                     [&](const QList<QSslError> &e) { client.ignoreSslErrors(e); });
    QObject::connect(&client, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    qint64 received = 0;
    QObject::connect(&client, &QSslSocket::readyRead, [&] {
        received += client.readAll().size();
        if (received >= answerBytes.size()) {
            received -= answerBytes.size();
            loop.quit();
        }
    });
    client.connectToHostEncrypted("127.0.0.1", server.serverPort());
    loop.exec();

    const QByteArray requestBytes = frame(16, RequestBody);
    msg::Message request;
    request.setBuffer(requestBytes.constData(), requestBytes.size());
    // warm both paths (allocator, session caches) before any sample counts
    for (int i = 0; i < 200; ++i) {
        amb.sendMessage(request);
        loop.exec();
        client.write(requestBytes);
        loop.exec();
    }
    station.records = 0;
    std::vector<double> lib, plain;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        amb.sendMessage(request);
        loop.exec();
        lib.push_back(t.nsecsElapsed() / 1000.0);
        t.start();
        client.write(requestBytes);
        loop.exec();
        plain.push_back(t.nsecsElapsed() / 1000.0);
    }
    if (decode && station.records != 256 * int(lib.size()))
        state.SkipWithError("answers not decoded whole");
    const double libMedian = percentile(lib, 50), plainMedian = percentile(plain, 50);
    const double libP99 = percentile(lib, 99), plainP99 = percentile(plain, 99);
    state.counters["median_us"] = libMedian;
    state.counters["p99_us"] = libP99;
    state.counters["plain_median_us"] = plainMedian;
    state.counters["plain_p99_us"] = plainP99;
    state.counters["vs_plain_median"] = plainMedian > 0 ? libMedian / plainMedian : 0;
    state.counters["vs_plain_p99"] = plainP99 > 0 ? libP99 / plainP99 : 0;
    acceptor.cancelListen();
}

void BM_ConnectHundredStations(benchmark::State &state)
{
    GreetingServer server;
    srvr::ClientAcceptor &acceptor = server.acceptor;
    if (!server.listen()) {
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

// Stations for BM_IdleSessions, in a process of their own so that only the
// server's side is counted: connect, wait to be greeted, say "ready", then idle
// until the benchmark closes standard input.
int runIdleStations(int count, quint16 port)
{
    QEventLoop loop;
    Station station;
    station.loop = &loop;
    station.pendingAccepts = count;
    std::vector<std::unique_ptr<amb::Ambassador>> stations;
    for (int i = 0; i < count; ++i) {
        stations.emplace_back(new amb::Ambassador);
        stations.back()->addConnectionListener(&station);
        stations.back()->connectToHost("127.0.0.1", port);
    }
    loop.exec();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

// What 200 connected, greeted and then idle stations add to the server: heap
// in use (mapped blocks counted whether touched or not) and resident size.
void BM_IdleSessions(benchmark::State &state)
{
    const int count = int(state.range(0));
    GreetingServer server;
    srvr::ClientAcceptor &acceptor = server.acceptor;
    if (!server.listen()) {
        state.SkipWithError("cannot listen");
        return;
    }
    for (auto _ : state) {
        QCoreApplication::processEvents();
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        const double rss0 = double(statusKiB("VmRSS:"));
        QProcess stations;
        stations.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--idle-stations"), QString::number(count),
                        QString::number(acceptor.getPort())});
        QElapsedTimer wait;
        wait.start();
        while (!stations.canReadLine() && wait.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // the last greetings leave this process's queue
        QCoreApplication::processEvents();
        const struct mallinfo2 after = mallinfo2();
        state.counters["heap_added_MiB"] =
            (double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd)) / (1024.0 * 1024.0);
        state.counters["rss_added_MiB"] = (double(statusKiB("VmRSS:")) - rss0) / 1024.0;
        state.counters["sessions"] = double(srvr::ClientManager::instance()->sessionKeys().size());
        state.PauseTiming();
        stations.closeWriteChannel();
        stations.waitForFinished(30000);
        acceptor.cancelListen();
        acceptor.startListen(acceptor.getPort(), QHostAddress::LocalHost);
        state.ResumeTiming();
    }
    acceptor.cancelListen();
}

} // namespace

BENCHMARK(BM_OrvikaRoundTrip)->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleSessions)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectHundredStations)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    kavo::core::socket::registerBuiltInServerKey(); // the acceptors listen on the built-in pair
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--idle-stations") == 0)
        return runIdleStations(std::atoi(argv[2]), quint16(std::atoi(argv[3])));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
