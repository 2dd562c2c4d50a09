// libs: PlantServerCore
// Operator stations reading tags: 50, then 200 stations on loopback, each
// sending a 256-id tag request every 500 ms, against the server's dispatcher
// with a 64,000-tag mirror. Reported: p50 and p99 answer latency and the
// server thread's CPU share, next to the plain request/answer round trip that
// bench_tlsmessaging measures, run in the same run (vs_tlsmessaging_p50: loaded
// p50 over that p50). The stations run in a thread of their own; the load lasts
// BENCH_LOAD_SECONDS (default 60) per size.
#include "appsettings.h"
#include "comm.h"
#include "coreapp.h"
#include "plainconsole.h"
#include "projectdatabase.h"
#include "recordmetatypes.h"
#include "sharedmemorylayout.h"
#include "tagchannelitemmodel.h"

#include "amb/ambassador.h"
#include "net/iconnectionlistener.h"
#include "net/imessagelistener.h"
#include "orvikaapi.h"
#include "srvr/clientmanager.h"
#include "srvr/serverprocess.h"
#include "user/msgid.h"
#include "user/tagrequestmessage.h"
#include "user/tagstatemessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <time.h>
#include <vector>

using namespace kavo::mRti;
using namespace plantserver;
using Clock = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> v, int p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Index size*p/100, clamped to the last element: 200 samples at p99 give index 198, and 4
    // samples at p50 give index 2, the upper middle.
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

// Counts CPU time of the calling thread only, so a call in the main thread measures the server and
// one run in the fleet thread measures the stations.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

user::TagRequestMessage request256(int first)
{
    QList<int> ids;
    for (int i = 0; i < 256; ++i)
        ids << (first + i * 7) % SharedMemoryLayout::NUMBER_OF_TAGS;
    user::TagRequestMessage m;
    m.setReceiverId(OrvikaApi::SERVER_ID);
    m.setTagIds(ids);
    return m;
}

// One station: a request every period, latency from send to its tag state.
class Station : public QObject, public net::IConnectionListener, public net::IMessageListener
{
public:
    // Connects at once but leaves the timer stopped until begin; each timeout stamps the send time
    // before sending, so the stamp and the request stay paired.
    Station(int index, int port, int periodMs, QObject *parent)
        : QObject(parent)
        , request(request256(index * 256))
    {
        amb.addConnectionListener(this);
        amb.addMessageListener(this);
        amb.connectToHost(QStringLiteral("127.0.0.1"), port);
        timer.setInterval(periodMs);
        connect(&timer, &QTimer::timeout, this, [this] {
            sent.push_back(Clock::now());
            amb.sendMessage(request);
        });
    }
    // The timer is the context object, so start is invoked in the timer's own thread after the
    // offset.
    void begin(int offsetMs) { QTimer::singleShot(offsetMs, &timer, QOverload<>::of(&QTimer::start)); }

    void onFederateConnected() override {}
    void onFederateAccepted() override { accepted = true; }
    void onFederateDisconnected() override {}
    void onMessageWritten(const msg::Message &) override {}
    void onMessageDataSent(int) override {}
    void onMessageReceived(msg::Message &m) override
    {
        // Answers are matched to sends in arrival order, oldest stamp first; other messages, and a
        // tag state with no send outstanding, are ignored.
        if (m.getMsgId() != user::TAG_STATE_MESSAGE || sent.empty())
            return;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent.front()).count());
        sent.pop_front();
    }

    // Left public because BM_StationLoad stops the timer and collects the samples directly, from
    // within the fleet thread.
    amb::Ambassador amb;
    user::TagRequestMessage request;
    QTimer timer;
    std::deque<Clock::time_point> sent;
    std::vector<double> ms;
    bool accepted = false;
};

// The stations, living in a thread of their own.
class Fleet : public QObject
{
public:
    std::vector<Station *> stations;
    // Stations take the fleet as parent, so they live in its thread and are deleted together with
    // it.
    void create(int count, int port)
    {
        for (int i = 0; i < count; ++i)
            stations.push_back(new Station(i, port, 500, this));
    }
    int accepted() const
    {
        return int(std::count_if(stations.begin(), stations.end(), [](Station *s) { return s->accepted; }));
    }
};

struct Server
{
    QTemporaryDir tmp;
    PlainConsole console;
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("load")};
    std::unique_ptr<CoreApp> core;
    std::unique_ptr<Comm> comm;

    bool start()
    {
        // Set before the shared memory is created, so the segments of this run are kept apart from
        // any others.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
        registerRecordMetaTypes();
        TagChannelItemModel *m = pdb.tagChannelItemModel();
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("Line");
        m->addChannel(ch);
        for (int id = 0; id < SharedMemoryLayout::NUMBER_OF_TAGS; ++id) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.Name = QStringLiteral("T%1").arg(id);
            t.ReadRight1 = id % 3 == 0 ? 1 : 0; // a third is blanked for the bench user
            m->addTag(t);
        }
        // Created only after the model is filled, so load_tag_list sees all 64,000 tags.
        core = std::make_unique<CoreApp>(&console, nullptr, QStringList{QStringLiteral("bench")});
        comm = std::make_unique<Comm>(core.get());
        core->setProDbInstance(&pdb);
        core->load_kanal_list();
        core->load_tag_list();
        comm->createSharedMemory();
        for (const pEtiketDef_t &t : core->etiketList())
            comm->bus_etiket_init(t.Id, t.VariableType);
        // Port 0 is stored here, and the actual port is read back through listeningPort() in
        // BM_StationLoad; the zombie check period is one hour, longer than the default 60-second
        // load.
        AppSettings::data()->serverPort = 0;
        AppSettings::data()->zombieCheckPeriod = 3600 * 1000;
        comm->initialize();
        return comm->startListening();
    }
};

Server *server = nullptr;

int loadSeconds()
{
    // Unset, zero or negative values fall back to 60 seconds.
    const int s = qEnvironmentVariableIntValue("BENCH_LOAD_SECONDS");
    return s > 0 ? s : 60;
}

// Serves events (blocking, not spinning) for ms milliseconds.
void runEventLoopFor(int ms)
{
    // exec blocks in the event dispatcher, so the main thread keeps serving the server's sockets
    // while it waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void loginAll()
{
    UserData_t user;
    user.username = QStringLiteral("bench");
    for (srvr::ServerProcess *s : srvr::ClientManager::instance()->sessionKeys()) {
        s->setUserdat(user);
        s->setIsFederateAuthOk(true);
    }
}

// The plain request/answer round trip of a tag-request-sized frame through the
// messaging library, as bench_tlsmessaging measures it, taken in this run.
double tlsMessagingP50Ms()
{
    // Runs the sibling binary from this binary's directory, filtered to one benchmark in JSON; a
    // five-minute timeout or an empty result returns 0, which turns vs_tlsmessaging_p50 into 0.
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_tlsmessaging"),
            {QStringLiteral("--benchmark_filter=BM_OrvikaRoundTrip"), QStringLiteral("--benchmark_format=json")});
    if (!p.waitForFinished(300000))
        return 0;
    const QJsonArray runs = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("benchmarks").toArray();
    return runs.isEmpty() ? 0 : runs.at(0).toObject().value("median_us").toDouble() / 1000.0;
}

double echoP50 = 0;

void BM_StationLoad(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QThread thread;
        thread.start();
        // Created without a parent so it can be moved; the stations built by create then belong to
        // the fleet thread.
        auto *fleet = new Fleet;
        fleet->moveToThread(&thread);
        const int port = server->comm->listeningPort();
        // The call waits until create has finished in the fleet thread, so the stations exist
        // before polling starts.
        QMetaObject::invokeMethod(fleet, [fleet, count, port] { fleet->create(count, port); }, Qt::BlockingQueuedConnection);
        // everyone greeted, then logged in the way a login leaves a session
        QElapsedTimer wait;
        wait.start();
        int accepted = 0;
        // Polls every 50 ms for up to two minutes, serving server events between polls so
        // greetings can complete.
        while (accepted < count && wait.elapsed() < 120000) {
            runEventLoopFor(50);
            QMetaObject::invokeMethod(fleet, [fleet, &accepted] { accepted = fleet->accepted(); },
                                      Qt::BlockingQueuedConnection);
        }
        loginAll();
        if (accepted < count) {
            state.SkipWithError("stations not accepted");
            return;
        }
        // Spreads the first sends over one 500 ms period: with 200 stations, station 10 starts at
        // 10*500/200 = 25 ms.
        QMetaObject::invokeMethod(fleet, [fleet] {
            int i = 0;
            for (Station *s : fleet->stations)
                s->begin(int(i++ * 500 / fleet->stations.size()));
        }, Qt::BlockingQueuedConnection);

        // The server runs in the main thread, so this thread's CPU time is the server's share.
        const double cpu0 = threadCpuSeconds();
        double fleetCpu0 = 0;
        QMetaObject::invokeMethod(fleet, [&fleetCpu0] { fleetCpu0 = threadCpuSeconds(); }, Qt::BlockingQueuedConnection);
        QElapsedTimer run;
        run.start();
        runEventLoopFor(loadSeconds() * 1000);
        const double cpu = threadCpuSeconds() - cpu0;
        const double wall = run.elapsed() / 1000.0;

        std::vector<double> ms;
        double fleetCpu = 0;
        QMetaObject::invokeMethod(fleet, [&] { fleetCpu = threadCpuSeconds() - fleetCpu0; },
                                  Qt::BlockingQueuedConnection);
        // Timers are stopped, samples gathered and the fleet deleted inside its own thread, where
        // its objects live.
        QMetaObject::invokeMethod(fleet, [fleet, &ms] {
            for (Station *s : fleet->stations) {
                s->timer.stop();
                ms.insert(ms.end(), s->ms.begin(), s->ms.end());
            }
            delete fleet;
        }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        // Lets the main thread handle events queued during the teardown before the counters are
        // filled.
        QCoreApplication::processEvents();

        state.counters["answers"] = double(ms.size());
        state.counters["p50_ms"] = percentile(ms, 50);
        state.counters["p99_ms"] = percentile(ms, 99);
        // CPU over wall time, e.g. 12 s of CPU in a 60 s run gives 20 %.
        state.counters["server_cpu_pct"] = 100.0 * cpu / wall;
        state.counters["stations_cpu_pct"] = 100.0 * fleetCpu / wall;
        state.counters["tlsmessaging_p50_ms"] = echoP50;
        state.counters["vs_tlsmessaging_p50"] = echoP50 > 0 ? percentile(ms, 50) / echoP50 : 0;
    }
}

} // namespace

BENCHMARK(BM_StationLoad)->Arg(50)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OrvikaApi::initialize();
    Server s;
    if (!s.start())
        return 1;
    server = &s;
    // Measured once before the load benchmarks, so the child process never competes with the
    // stations.
    echoP50 = tlsMessagingP50Ms();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}
