// libs: ScadaLogging Qt5::Core
// Messages per second through the installed message handler into the file
// logger, 1 and 8 threads, without buffering and with 100 messages buffered
// per thread (every 100th message a warning that writes the buffer out). The
// baseline is plain fwrite of the same formatted lines into a file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "filelogger.h"

namespace {

QTemporaryDir *workDir = nullptr;
std::unique_ptr<QSettings> settingsFor[2];
std::unique_ptr<FileLogger> loggerFor[2]; // [0] unbuffered, [1] 100 buffered

void makeLogger(int which, int bufferSize, int minLevel)
{
    const QString name = QStringLiteral("bench%1").arg(which);
    settingsFor[which].reset(new QSettings(workDir->filePath(name + ".ini"), QSettings::IniFormat));
    QSettings &s = *settingsFor[which];
    s.beginGroup(QStringLiteral("logging"));
    s.setValue(QStringLiteral("fileName"), name + ".log");
    s.setValue(QStringLiteral("bufferSize"), bufferSize);
    s.setValue(QStringLiteral("minLevel"), minLevel);
    loggerFor[which].reset(new FileLogger(&s, 0));
}

void BM_HandlerToFile(benchmark::State &state)
{
    const int which = state.range(0) ? 1 : 0;
    if (state.thread_index() == 0) {
        const QString log = workDir->filePath(QStringLiteral("bench%1.log").arg(which));
        truncate(QFile::encodeName(log).constData(), 0);
        loggerFor[which]->installMsgHandler();
    }
    int i = 0;
    for (auto _ : state) {
        if (which == 1 && ++i % 100 == 0)
            qWarning("pump 3 pressure %d bar at station %d", i, state.thread_index());
        else
            qDebug("pump 3 pressure %d bar at station %d", i, state.thread_index());
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        qInstallMessageHandler(nullptr);
        loggerFor[which]->flush();
    }
}

FILE *plainFile = nullptr;

void BM_PlainFwrite(benchmark::State &state)
{
    if (state.thread_index() == 0)
        plainFile = fopen(QFile::encodeName(workDir->filePath("plain.log")).constData(), "w");
    // the same line the logger writes, formatted beforehand
    const QByteArray line =
        QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toLocal8Bit()
        + " DEBUG pump 3 pressure 1234 bar at station 0\n";
    for (auto _ : state)
        fwrite(line.constData(), 1, size_t(line.size()), plainFile);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        fclose(plainFile);
        plainFile = nullptr;
    }
}

} // namespace

BENCHMARK(BM_PlainFwrite)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_HandlerToFile)->ArgName("buffered")->Arg(0)->Arg(1)->Threads(1)->Threads(8)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    makeLogger(0, 0, 0);
    makeLogger(1, 100, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    loggerFor[0].reset();
    loggerFor[1].reset();
    return 0;
}
