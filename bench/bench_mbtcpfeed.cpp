// libs: ScadaTestSupport Qt5::Core
// mbtcpfeed polling 1,000 one-register holding blocks from the libmodbus test
// device on loopback (FrameTimeout 0): requests per second, next to a plain
// libmodbus client reading the same blocks in the same run; the same with 500
// dense blocks of 65 one-register tags (one trace line per value); and the
// driver's CPU time while it delivers about 1,000 values per second
// (FrameTimeout 1).
#include "channelini.h"
#include "modbuspeers.h"
#include "serversegmentsstandin.h"

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <unistd.h>

using namespace testsupport;

namespace {
constexpr int BlockSpan = 65; // addresses a block spans: each block its own read request
constexpr int WindowMs = 4000;

// Sparse: one tag a block; dense: a tag on every register of the block.
struct Layout
{
    int blocks;
    int tagsPerBlock;
};
constexpr Layout Sparse{1000, 1};
constexpr Layout Dense{500, BlockSpan};

struct Rig
{
    std::unique_ptr<ServerSegmentsStandIn> segments;
    ModbusServerProcess device;
    QTemporaryDir dir;
    double libmodbusRate[2] = {0, 0}; // sparse, dense
    bool ready = false;
};

Rig &rig()
{
    static Rig r;
    if (!r.ready) {
        usePrivateTmpDir();
        r.segments.reset(new ServerSegmentsStandIn);
        r.ready = r.segments->isReady() && r.device.start();
    }
    return r;
}

QString writeIni(int frameTimeout, const Layout &layout)
{
    ChannelIni channel;
    channel.serverPort = rig().device.port();
    channel.responseTimeout = 1000;
    channel.frameTimeout = frameTimeout;
    for (int i = 0; i < layout.blocks * layout.tagsPerBlock; ++i) {
        ChannelIniTag tag;
        tag.id = i;
        tag.variableAddress = QString::number(i / layout.tagsPerBlock * BlockSpan + i % layout.tagsPerBlock);
        channel.tags << tag;
    }
    const QString path =
        rig().dir.filePath(QStringLiteral("bench%1_%2.ini").arg(frameTimeout).arg(layout.tagsPerBlock));
    writeChannelIni(path, channel);
    return path;
}

// Answers taken in: the first tag of each block counts its block.
quint64 answersDelivered(const Layout &layout)
{
    quint64 sum = 0;
    for (int b = 0; b < layout.blocks; ++b)
        sum += rig().segments->slot(b * layout.tagsPerBlock).RxCount;
    return sum;
}

qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime + stime
}

// Runs the driver, lets it settle, and measures one window.
void measureDriver(benchmark::State &state, int frameTimeout, const Layout &layout, double *rate,
                   double *cpuPercent)
{
    QProcess driver;
    driver.setStandardOutputFile(QProcess::nullDevice());
    driver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/mbtcpfeed"),
                 QStringList{writeIni(frameTimeout, layout)});
    if (!driver.waitForStarted()) {
        state.SkipWithError("mbtcpfeed did not start");
        return;
    }
    QThread::msleep(3500); // start-up wait and connection
    const quint64 values0 = answersDelivered(layout);
    const qint64 cpu0 = cpuTicks(driver.processId());
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(WindowMs);
    const double seconds = clock.elapsed() / 1000.0;
    *rate = double(answersDelivered(layout) - values0) / seconds;
    *cpuPercent = 100.0 * double(cpuTicks(driver.processId()) - cpu0) / double(sysconf(_SC_CLK_TCK)) / seconds;
    driver.kill();
    driver.waitForFinished();
}

void LibmodbusClient(benchmark::State &state, Layout layout)
{
    const bool dense = layout.tagsPerBlock > 1;
    if (!rig().ready) {
        state.SkipWithError("no Modbus device");
        return;
    }
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", rig().device.port());
    if (modbus_connect(ctx) != 0) {
        state.SkipWithError("libmodbus client could not connect");
        modbus_free(ctx);
        return;
    }
    for (auto _ : state) {
        uint16_t values[BlockSpan] = {};
        long requests = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < WindowMs) {
            for (int i = 0; i < layout.blocks; ++i)
                requests += modbus_read_registers(ctx, i * BlockSpan, layout.tagsPerBlock, values)
                    == layout.tagsPerBlock;
        }
        rig().libmodbusRate[dense] = requests / (clock.elapsed() / 1000.0);
        state.SetIterationTime(clock.elapsed() / 1000.0);
    }
    state.counters["requests_per_s"] = rig().libmodbusRate[dense];
    modbus_close(ctx);
    modbus_free(ctx);
}

// FrameTimeout 0: as fast as the device answers; 1: paced near 1,000 values/s.
void MbTcpFeed(benchmark::State &state, int frameTimeout, Layout layout)
{
    const bool dense = layout.tagsPerBlock > 1;
    if (!rig().ready) {
        state.SkipWithError("no Modbus device");
        return;
    }
    double rate = 0;
    double cpu = 0;
    for (auto _ : state) {
        measureDriver(state, frameTimeout, layout, &rate, &cpu);
        state.SetIterationTime(WindowMs / 1000.0);
    }
    state.counters["requests_per_s"] = rate;
    state.counters["cpu_percent"] = cpu;
    if (frameTimeout == 0 && rig().libmodbusRate[dense] > 0)
        state.counters["ratio_to_libmodbus"] = rate / rig().libmodbusRate[dense];
    // FrameTimeout has millisecond steps: scale to exactly 1,000 values/s.
    if (frameTimeout != 0 && rate > 0)
        state.counters["cpu_percent_at_1000_per_s"] = cpu * 1000.0 / rate;
}

BENCHMARK_CAPTURE(LibmodbusClient, sparse, Sparse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MbTcpFeed, polling, 0, Sparse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LibmodbusClient, dense, Dense)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MbTcpFeed, dense, 0, Dense)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MbTcpFeed, paced, 1, Sparse)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
