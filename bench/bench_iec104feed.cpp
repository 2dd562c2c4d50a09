// libs: ScadaTestSupport
// One general interrogation of 3,000 float points from the test outstation
// (k = 12) into the real iec104feed program: objects per second from the
// interrogation to its termination, and the driver's CPU time per object,
// with the Qt debug traces on and off (QT_LOGGING_RULES). The driver's
// standard output trace lines stay on in both: the server reads them. The
// baseline is the outstation's own send time, measured in the same run with a
// bare client that acknowledges every w (8) I-frames at once (vs_outstation);
// the figures to read are the medians of the repetitions.
#include "outstationprocess.h"
#include "serversegmentsstandin.h"
#include "sharedmemorylayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QThread>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int Points = 3000;

// User plus system CPU time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // fields from the state on: utime and stime are the 12th and 13th
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Seconds from a bare client's interrogation to its termination, the client
// doing nothing but acknowledge; negative when the station did not answer.
double bareInterrogationSeconds(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return -1;
    QByteArray in;
    auto readSome = [&] {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(10000))
            return false;
        in += socket.readAll();
        return true;
    };
    socket.write(QByteArray::fromHex("680407000000")); // STARTDT act
    while (!in.contains(QByteArray::fromHex("68040B000000")))
        if (!readSome())
            return -1;
    in.clear();
    QElapsedTimer clock;
    clock.start();
    socket.write(QByteArray::fromHex("680E0000000064010600030000000014"));
    socket.flush();
    quint16 vr = 0;
    int unacknowledged = 0;
    for (;;) {
        if (!readSome())
            return -1;
        int pos = 0;
        while (in.size() - pos >= 2 && in.size() - pos >= 2 + quint8(in[pos + 1])) {
            const int length = 2 + quint8(in[pos + 1]);
            const bool iFrame = (quint8(in[pos + 2]) & 1) == 0;
            if (iFrame) {
                vr = (vr + 1) & 0x7FFF;
                const bool terminated = length > 8 && quint8(in[pos + 6]) == 100 && (quint8(in[pos + 8]) & 0x3F) == 10;
                if (++unacknowledged >= 8 || terminated) {
                    const char s[6] = {0x68, 0x04, 0x01, 0x00, char((vr << 1) & 0xFF), char(vr >> 7)};
                    socket.write(s, 6);
                    socket.flush();
                    unacknowledged = 0;
                }
                if (terminated)
                    return clock.nsecsElapsed() / 1e9;
            }
            pos += length;
        }
        in.remove(0, pos);
    }
}

void BM_Interrogation(benchmark::State &state)
{
    const bool tracing = state.range(0) != 0;
    QTemporaryDir dir;
    testsupport::ServerSegmentsStandIn server;
    for (int id = 0; id < Points; ++id)
        server.initTag(id, E_VARIABLETYPE_FLT);

    for (auto _ : state) {
        testsupport::OutstationProcess station;
        if (!station.start({"--k", "12"}) || !station.script(QStringLiteral("points 13 1 %1 1.5").arg(Points))) {
            state.SkipWithError("outstation did not start");
            return;
        }
        const double bare = bareInterrogationSeconds(station.port());
        // its "GI" and "GI-DONE" lines are passed, so the driver's are waited for below
        if (bare <= 0 || !station.waitForEvent("GI", 10000) || !station.waitForEvent("GI-DONE", 10000)) {
            state.SkipWithError("the bare client got no interrogation");
            return;
        }
        const QString ini = dir.filePath("gi.ini");
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("Kanal/ServerIP", "127.0.0.1");
            s.setValue("Kanal/ServerPORT", station.port());
            s.setValue("Kanal/FrameTimeout", 600000);
            for (int i = 0; i < Points; ++i) {
                s.beginGroup(QStringLiteral("PollItem/%1").arg(i + 1));
                s.setValue("EtiketId", i);
                s.setValue("VariableAddress", QString::number(i + 1));
                s.setValue("VariableType", 13);
                s.endGroup();
            }
        }
        QProcess driver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!tracing)
            env.insert("QT_LOGGING_RULES", "*.debug=false");
        driver.setProcessEnvironment(env);
        driver.setStandardOutputFile(QProcess::nullDevice());
        driver.setStandardErrorFile(QProcess::nullDevice());
        driver.start(QStringLiteral(SCADA_BIN_DIR "/iec104feed"), {ini});
        if (!driver.waitForStarted(10000) || !station.waitForEvent("GI", 30000)) {
            state.SkipWithError("no interrogation");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = cpuSeconds(driver.processId());
        bool done = false;
        // spun, not slept: a millisecond's sleep is a tenth of what is measured
        while (!done && clock.elapsed() < 120000) {
            done = server.slot(Points - 1).RxCount > 0;
            if (!done)
                QThread::yieldCurrentThread();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        station.waitForEvent("GI-DONE", 10000);
        const double cpu = cpuSeconds(driver.processId()) - cpuBefore;
        state.SetIterationTime(seconds);
        state.counters["objects_per_s"] = Points / seconds;
        state.counters["cpu_us_per_object"] = cpu * 1e6 / Points;
        state.counters["outstation_ms"] = bare * 1000;
        state.counters["vs_outstation"] = seconds / bare;
        driver.kill();
        driver.waitForFinished(5000);
        for (int id = 0; id < Points; ++id)
            server.slot(id).RxCount = 0;
    }
}
// One interrogation a run, each against its own baseline; a loaded machine
// moves single runs by several times, so the medians of nine runs count.
BENCHMARK(BM_Interrogation)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("tracing")
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
