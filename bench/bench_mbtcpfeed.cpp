// libs: ScadaTestSupport Qt5::Core
// mbtcpfeed polling 1,000 one-register holding blocks from the libmodbus test
// device on loopback (FrameTimeout 0): requests per second, next to a plain
// libmodbus client reading the same blocks in the same run; and the driver's
// CPU time while it delivers about 1,000 values per second (FrameTimeout 1).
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
constexpr int Blocks = 1000;
constexpr int BlockSpan = 65; // one tag per block: its own read request
constexpr int WindowMs = 4000;

struct Rig
{
    std::unique_ptr<ServerSegmentsStandIn> segments;
    ModbusServerProcess device;
    QTemporaryDir dir;
    double libmodbusRate = 0;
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

QString writeIni(int frameTimeout)
{
    ChannelIni channel;
    channel.serverPort = rig().device.port();
    channel.responseTimeout = 1000;
    channel.frameTimeout = frameTimeout;
    for (int i = 0; i < Blocks; ++i) {
        ChannelIniTag tag;
        tag.id = i;
        tag.variableAddress = QString::number(i * BlockSpan);
        channel.tags << tag;
    }
    const QString path = rig().dir.filePath(QStringLiteral("bench%1.ini").arg(frameTimeout));
    writeChannelIni(path, channel);
    return path;
}

quint64 valuesDelivered()
{
    quint64 sum = 0;
    for (int i = 0; i < Blocks; ++i)
        sum += rig().segments->slot(i).RxCount;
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
void measureDriver(benchmark::State &state, int frameTimeout, double *rate, double *cpuPercent)
{
    QProcess driver;
    driver.setStandardOutputFile(QProcess::nullDevice());
    driver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/mbtcpfeed"),
                 QStringList{writeIni(frameTimeout)});
    if (!driver.waitForStarted()) {
        state.SkipWithError("mbtcpfeed did not start");
        return;
    }
    QThread::msleep(3500); // start-up wait and connection
    const quint64 values0 = valuesDelivered();
    const qint64 cpu0 = cpuTicks(driver.processId());
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(WindowMs);
    const double seconds = clock.elapsed() / 1000.0;
    *rate = double(valuesDelivered() - values0) / seconds;
    *cpuPercent = 100.0 * double(cpuTicks(driver.processId()) - cpu0) / double(sysconf(_SC_CLK_TCK)) / seconds;
    driver.kill();
    driver.waitForFinished();
}

void LibmodbusClient(benchmark::State &state)
{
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
        uint16_t value = 0;
        long requests = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < WindowMs) {
            for (int i = 0; i < Blocks; ++i)
                requests += modbus_read_registers(ctx, i * BlockSpan, 1, &value) == 1;
        }
        rig().libmodbusRate = requests / (clock.elapsed() / 1000.0);
        state.SetIterationTime(clock.elapsed() / 1000.0);
    }
    state.counters["requests_per_s"] = rig().libmodbusRate;
    modbus_close(ctx);
    modbus_free(ctx);
}

// FrameTimeout 0: as fast as the device answers; 1: paced near 1,000 values/s.
void MbTcpFeed(benchmark::State &state, int frameTimeout)
{
    if (!rig().ready) {
        state.SkipWithError("no Modbus device");
        return;
    }
    double rate = 0;
    double cpu = 0;
    for (auto _ : state) {
        measureDriver(state, frameTimeout, &rate, &cpu);
        state.SetIterationTime(WindowMs / 1000.0);
    }
    state.counters["requests_per_s"] = rate;
    state.counters["cpu_percent"] = cpu;
    if (frameTimeout == 0 && rig().libmodbusRate > 0)
        state.counters["ratio_to_libmodbus"] = rate / rig().libmodbusRate;
    // FrameTimeout has millisecond steps: scale to exactly 1,000 values/s.
    if (frameTimeout != 0 && rate > 0)
        state.counters["cpu_percent_at_1000_per_s"] = cpu * 1000.0 / rate;
}

BENCHMARK(LibmodbusClient)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MbTcpFeed, polling, 0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MbTcpFeed, paced, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
