// libs: StationCore
// The station core where data flows: joining, checking and unpacking a
// project archive of 1,600 parts (baseline: memcpy plus qChecksum of the same
// bytes), applying active alarm lists and tag look-ups of page items
// (baseline: plain QHash look-ups), and loading a 64,000-tag project file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>
#include <sys/resource.h>

#include "alarmhandler.h"
#include "comm.h"
#include "coreapp.h"
#include "foldercompressor.h"
#include "passwordstore.h"
#include "tagchannelitemmodel.h"
#include "tgchfileprocessor.h"
#include "user/filetransfermessage.h"

using namespace station;
using namespace kavo::mRti;

namespace {

// Installed in main to drop every Qt message of every type, so logging from the code under test
// does not mix with the benchmark output.
void quietHandler(QtMsgType, const QMessageLogContext &, const QString &) {}

// ru_maxrss is the peak resident size, which Linux reports in kilobytes, so dividing by 1024 gives
// MiB; being a peak, it only rises, so a difference of two readings shows only growth above the
// earlier high.
double peakMiB()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// Built once on first call and never deleted, so every benchmark here shares one CoreApp and its
// tag model: BM_LoadChTgData64000 clears the same model that fillAlarmProject fills.
CoreApp *core()
{
    static CoreApp *c = [] {
        auto *app = new CoreApp(nullptr);
        app->initPaths("bench");
        return app;
    }();
    return c;
}

// The compressed blob, its split into transfer parts, and its checksum, all computed once so the
// timed loops only feed them.
struct Archive
{
    QByteArray bytes;
    QList<QByteArray> parts;
    quint16 checksum = 0;
};

// About 100 MB of incompressible pages in 1,600 transfer parts.
const Archive &archive()
{
    // A function-local static is initialised on first use only, so the roughly 100 MB build
    // happens once and BM_MemcpyAndChecksum reuses the very same bytes.
    static Archive a = [] {
        Archive out;
        QList<QPair<QString, QByteArray>> files;
        // A fixed seed makes the pages, and so the archive, identical from run to run.
        QRandomGenerator gen(7);
        for (int i = 0; i < 100; ++i) {
            // 1,048,000 is divisible by 4, so fillRange's 262,000 words cover each page exactly;
            // random content leaves the compressor little to remove.
            QByteArray page(1048000, Qt::Uninitialized);
            gen.fillRange(reinterpret_cast<quint32 *>(page.data()), page.size() / 4);
            files << qMakePair(QString("pages/p%1.sca").arg(i), page);
        }
        out.bytes = FolderCompressor::compressFiles(files);
        out.checksum = user::FileTransferMessage::checksum(out.bytes);
        // mid clips the last slice to whatever remains, so only the final part may be shorter than
        // MaxPartSize.
        for (int off = 0; off < out.bytes.size(); off += user::FileTransferMessage::MaxPartSize)
            out.parts << out.bytes.mid(off, user::FileTransferMessage::MaxPartSize);
        return out;
    }();
    return a;
}

void BM_ProjectDownload(benchmark::State &state)
{
    const Archive &a = archive();
    // Taken after archive() has built the data, so peak_rise_MiB excludes the generation and
    // counts only growth during the downloads.
    const double before = peakMiB();
    for (auto _ : state) {
        for (int i = 0; i < a.parts.size(); ++i)
            core()->getProjectDataPart(a.parts.at(i), i, a.parts.size(), a.checksum);
        benchmark::DoNotOptimize(core()->commer()->prodatReceived());
        // Clearing the flag lets the next iteration start a fresh download.
        core()->commer()->setProdatReceived(false);
    }
    state.counters["parts"] = a.parts.size();
    state.counters["archive_MiB"] = a.bytes.size() / 1048576.0;
    state.counters["peak_rise_MiB"] = peakMiB() - before;
    // Counting archive bytes per iteration makes the throughput directly comparable with
    // BM_MemcpyAndChecksum.
    state.SetBytesProcessed(state.iterations() * a.bytes.size());
}
BENCHMARK(BM_ProjectDownload)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MemcpyAndChecksum(benchmark::State &state)
{
    const Archive &a = archive();
    // Allocated outside the loop so only the copy and the checksum are timed.
    QByteArray copy(a.bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), a.bytes.constData(), size_t(a.bytes.size()));
        benchmark::DoNotOptimize(qChecksum(copy.constData(), uint(copy.size())));
    }
    state.SetBytesProcessed(state.iterations() * a.bytes.size());
}
BENCHMARK(BM_MemcpyAndChecksum)->Unit(benchmark::kMillisecond)->Iterations(3);

// 64,000 tags on 100 channels and 5,000 alarm definitions in the model.
void fillAlarmProject()
{
    // Both alarm benchmarks call this; the flag keeps the 64,000 tags and 5,000 alarms from being
    // added twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    TagChannelItemModel *model = core()->getTagChannelItemModel();
    for (int c = 1; c <= 100; ++c) {
        pKanalDef_t ch;
        ch.Id = c;
        ch.Name = QString("Ch%1").arg(c);
        model->addChannel(ch);
    }
    for (int t = 0; t < 64000; ++t) {
        pEtiketDef_t tag;
        tag.Id = t;
        tag.Name = QString("Tag%1").arg(t);
        // t % 100 + 1 spreads the tags over channel ids 1..100, e.g. tag 250 goes to channel 51.
        tag.Kanal_Id = t % 100 + 1;
        model->addTag(tag);
    }
    for (int a = 1; a <= 5000; ++a) {
        pAlarmItem_t alarm;
        alarm.Id = a;
        alarm.alarm_name = QString("Alarm%1").arg(a);
        // Alarm a watches tag a*12, so alarm 1 watches tag 12 and alarm 5000 tag 60,000; the
        // modulo never wraps and the tags are distinct.
        alarm.tagID = (a * 12) % 64000;
        model->addAlarm(alarm, false);
    }
}

QList<AlarmLog> alarmList(int n, int stateOffset)
{
    QList<AlarmLog> list;
    for (int i = 0; i < n; ++i) {
        AlarmLog a;
        // Ids 1, 6, 11, …; with n = 1000 the highest is 4996, so every entry names a defined
        // alarm; the state alternates between the values 1 and 2.
        a.alarm_id = i * 5 + 1;
        a.currentState = AlarmState((i + stateOffset) % 2 + 1);
        a.trigertime = 1000 + i;
        list << a;
    }
    return list;
}

// Arg 0: first apply (rows added); 1: an identical list again.
void BM_ApplyAlarms1000(benchmark::State &state)
{
    fillAlarmProject();
    AlarmHandler *h = AlarmHandler::instance();
    const QList<AlarmLog> list = alarmList(1000, 0);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            // Emptying the list outside the timing makes every timed apply add all 1,000 rows from
            // scratch.
            h->setActiveAlarmList({});
            state.ResumeTiming();
        }
        h->setActiveAlarmList(list);
    }
}
BENCHMARK(BM_ApplyAlarms1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IsTagAlarmed2000(benchmark::State &state)
{
    fillAlarmProject();
    AlarmHandler *h = AlarmHandler::instance();
    h->setActiveAlarmList(alarmList(500, 0));
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 2000; ++i)
            hits += h->isTagAlarmed((i * 37) % 64000) != nullptr;
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_IsTagAlarmed2000)->Unit(benchmark::kMicrosecond);

void BM_PlainHash2000(benchmark::State &state)
{
    QHash<int, AlarmLog *> hash;
    // Static storage gives 500 stable non-null pointers; only their being non-null is used.
    static AlarmLog logs[500];
    // Keys are the tags that fillAlarmProject assigns to the alarm ids active in
    // BM_IsTagAlarmed2000, e.g. i = 0 is alarm 1, key 12, and the same 2,000 queries follow.
    for (int i = 0; i < 500; ++i)
        hash.insert((i * 5 + 1) * 12 % 64000, &logs[i]);
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 2000; ++i)
            hits += hash.value((i * 37) % 64000, nullptr) != nullptr;
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PlainHash2000)->Unit(benchmark::kMicrosecond);

void BM_LoadChTgData64000(benchmark::State &state)
{
    CoreApp *c = core();
    const QString folder = c->proInfo().projectPath;
    QDir().mkpath(folder);
    {
        FileDataTree tree;
        for (int ch = 1; ch <= 100; ++ch) {
            // The tree holds raw pointers, freed with qDeleteAll once the file is written.
            auto *k = new pKanalDef_t;
            k->Id = ch;
            tree.channels << k;
        }
        for (int t = 0; t < 64000; ++t) {
            auto *tag = new pEtiketDef_t;
            tag->Id = t;
            tag->Name = QString("Tag%1").arg(t);
            tag->Kanal_Id = t % 100 + 1;
            tree.tags << tag;
        }
        TgchFileProcessor::writeToFile(&tree, folder + "tags.xml");
        qDeleteAll(tree.channels);
        qDeleteAll(tree.tags);
        // The block ends here, and QSettings writes its changes at destruction, so the ini entry
        // is on disk before readIniFile runs.
        QSettings ini(folder + "HalvorenScada.ini", QSettings::IniFormat);
        ini.setValue("EtiketDosyasi/EtiketFile", "tags.xml");
    }
    c->readIniFile();
    for (auto _ : state) {
        // Clearing first makes each iteration load the 64,000 tags into an empty model.
        c->getTagChannelItemModel()->clear();
        c->loadChTgData();
    }
    state.counters["tags"] = c->tags().size();
    state.counters["peak_rss_MiB"] = peakMiB();
}
BENCHMARK(BM_LoadChTgData64000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Settings written by the code land in this directory, which is removed when it goes out of
    // scope at the end of main.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qInstallMessageHandler(quietHandler);
    PasswordStore::setDisabled(true);
    // The models need widgets' application object, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the environment is set, since the platform plugin is chosen at construction.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
