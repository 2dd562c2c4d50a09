// libs: Fileprocess Qt5::Gui
// Writing and reading a channel and tag definition file of 64,000 tags on 1,000
// channels; the peak resident size of the process is reported next to the time,
// and the time against plain file I/O of the same bytes (vs_raw_io). The peak is
// the process's: run one benchmark per process (--benchmark_filter) for its own.
// The writer from item models also reports the memory it adds on top of the
// models (writer_extra_MiB), read before the raw-I/O baseline runs.
#include "tgchfileprocessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "benchmemory.h"
#include <sys/resource.h>

namespace {
// 1,000 channels of 64 tags make 64,000 tags, the count BM_ReadDefinitionFile expects back from
// each read.
constexpr int Channels = 1000;
constexpr int TagsPerChannel = 64;

// On Linux, getrusage reports ru_maxrss in kilobytes, so dividing by 1024 gives MiB. The figure is
// the process's high-water mark since start, so it includes every benchmark that ran earlier in
// the same process.
double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The caller owns the returned tree and must release it with freeTree. Tag ids run c * 64 + t. For
// example, channel 2, tag 5 gets id 133, address "40006" and macro "[[133]]*2". No alarms are
// added.
FileDataTree *makeTree()
{
    auto *tree = new FileDataTree;
    for (int c = 0; c < Channels; ++c) {
        auto *ch = new pKanalDef_t;
        ch->Id = c;
        ch->Name = QStringLiteral("Kanal_%1").arg(c);
        tree->channels << ch;
        for (int t = 0; t < TagsPerChannel; ++t) {
            auto *tag = new pEtiketDef_t;
            tag->Id = c * TagsPerChannel + t;
            tag->Name = QStringLiteral("Etiket_%1_%2").arg(c).arg(t);
            tag->Kanal_Id = c;
            tag->VariableAddress = QString::number(40001 + t);
            tag->Macro = QStringLiteral("[[%1]]*2").arg(tag->Id);
            tree->tags << tag;
        }
    }
    return tree;
}

// Nanoseconds to write or read `path`'s bytes without any XML work.
qint64 rawWriteNs(const QString &path, const QByteArray &bytes)
{
    // The bytes go to a sibling ".raw" file so the XML at `path` stays intact for later reads. If
    // the open fails, only the time of the attempt is returned.
    QElapsedTimer t;
    t.start();
    QSaveFile f(path + QStringLiteral(".raw"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        f.commit();
    }
    return t.nsecsElapsed();
}

// DoNotOptimize keeps the readAll result, so the read cannot be dropped as unused.
qint64 rawReadNs(const QString &path)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        benchmark::DoNotOptimize(f.readAll());
    return t.nsecsElapsed();
}

// Returns an empty array when the file cannot be opened, which makes the bytes-processed count
// zero.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Deletes every channel, tag and alarm object and then the tree itself, so no pointer into the
// tree may be used afterwards.
void freeTree(FileDataTree *tree)
{
    qDeleteAll(tree->channels);
    qDeleteAll(tree->tags);
    qDeleteAll(tree->alarms);
    delete tree;
}

// One tree is built and rewritten to the same path on every iteration. Only writeToFile falls
// inside the timer, and the times add up in xmlNs.
void BM_WriteDefinitionFile(benchmark::State &state)
{
    QTemporaryDir dir;
    FileDataTree *tree = makeTree();
    const QString path = dir.filePath(QStringLiteral("defs.xml"));
    qint64 xmlNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A failed write marks the run as errored, but its elapsed time is still added.
        if (!TgchFileProcessor::writeToFile(tree, path))
            state.SkipWithError("write failed");
        xmlNs += t.nsecsElapsed();
    }
    // The peak counter is a high-water mark, so freeing the tree here does not remove it from
    // peak_MiB.
    freeTree(tree);
    const QByteArray bytes = fileBytes(path);
    qint64 rawNs = 0;
    // The raw writes repeat as many times as the timed loop, so vs_raw_io compares equal counts.
    // For example, 3 XML writes totalling 300 ms against 3 raw writes totalling 30 ms gives 10.
    for (int i = 0; i < int(state.iterations()); ++i)
        rawNs += rawWriteNs(path, bytes);
    state.counters["peak_MiB"] = peakMiB();
    // A raw total of zero reports 0 instead of dividing by it.
    state.counters["vs_raw_io"] = rawNs > 0 ? double(xmlNs) / double(rawNs) : 0.0;
    // Bytes per iteration are taken from the size of the file left by the last write.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// The channel and flat tag models as the project database's models hold them:
// one display text per cell.
void fillModels(QStandardItemModel &ch, QStandardItemModel &tags)
{
    // These column counts must match the loop bounds of 22 and 25 below.
    ch.setColumnCount(22);
    tags.setColumnCount(25);
    for (int c = 0; c < Channels; ++c) {
        QList<QStandardItem *> row;
        for (int col = 0; col < 22; ++col)
            row << new QStandardItem(col == 1 ? QStringLiteral("Kanal_%1").arg(c) : QString::number(col == 0 ? c : 0));
        ch.appendRow(row);
        for (int t = 0; t < TagsPerChannel; ++t) {
            const int id = c * TagsPerChannel + t;
            QList<QStandardItem *> tagRow;
            for (int col = 0; col < 25; ++col) {
                QString text;
                // For tag id 133 (channel 2, tag 5), the row reads "133", "Etiket_2_5", "Kanal_2"
                // in column 3, "40006" in 5, "[[133]]*2" in 8, "2" in 9 and "300" in 14. Every
                // remaining column is "0".
                switch (col) {
                case 0: text = QString::number(id); break;
                case 1: text = QStringLiteral("Etiket_%1_%2").arg(c).arg(t); break;
                case 3: text = QStringLiteral("Kanal_%1").arg(c); break;
                case 5: text = QString::number(40001 + t); break;
                case 8: text = QStringLiteral("[[%1]]*2").arg(id); break;
                case 9: text = QString::number(c); break;
                case 14: text = QStringLiteral("300"); break;
                default: text = QStringLiteral("0"); break;
                }
                tagRow << new QStandardItem(text);
            }
            tags.appendRow(tagRow);
        }
    }
}

void BM_WriteFromItemModels(benchmark::State &state)
{
    QTemporaryDir dir;
    QStandardItemModel ch, tags;
    fillModels(ch, tags);
    const QString path = dir.filePath(QStringLiteral("models.xml"));
    restartPeak();
    // The models are already filled here. writer_extra_MiB is the high-water figure read after the
    // loop minus this resident size, converted from KiB to MiB.
    const qint64 before = statusKiB("VmRSS:");
    qint64 xmlNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!TgchFileProcessor::writeToFile(&ch, &tags, path))
            state.SkipWithError("write failed");
        xmlNs += t.nsecsElapsed();
    }
    // This is read before the raw writes run, so the baseline's I/O cannot raise the figure.
    state.counters["writer_extra_MiB"] = double(statusKiB("VmHWM:") - before) / 1024.0;
    state.counters["peak_MiB"] = peakMiB();
    const QByteArray bytes = fileBytes(path);
    qint64 rawNs = 0;
    for (int i = 0; i < int(state.iterations()); ++i)
        rawNs += rawWriteNs(path, bytes);
    state.counters["vs_raw_io"] = rawNs > 0 ? double(xmlNs) / double(rawNs) : 0.0;
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void BM_ReadDefinitionFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defs.xml"));
    FileDataTree *tree = makeTree();
    // The file is written once, outside timing, and the tree is freed so that only the loaded
    // trees take memory during the loop.
    TgchFileProcessor::writeToFile(tree, path);
    freeTree(tree);
    qint64 xmlNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The timer is read before the check and freeTree, so only loadFileData is measured.
        FileDataTree *read = TgchFileProcessor::loadFileData(path);
        xmlNs += t.nsecsElapsed();
        // A null result or any tag count other than 64,000 counts as a failed read.
        if (!read || read->tags.size() != Channels * TagsPerChannel)
            state.SkipWithError("read failed");
        if (read)
            freeTree(read);
    }
    qint64 rawNs = 0;
    for (int i = 0; i < int(state.iterations()); ++i)
        rawNs += rawReadNs(path);
    state.counters["peak_MiB"] = peakMiB();
    state.counters["vs_raw_io"] = rawNs > 0 ? double(xmlNs) / double(rawNs) : 0.0;
    // Bytes per iteration come from the file's size on disk.
    state.SetBytesProcessed(qint64(state.iterations()) * QFileInfo(path).size());
}
} // namespace

// Each benchmark runs exactly three iterations and reports in milliseconds.
BENCHMARK(BM_WriteDefinitionFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteFromItemModels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDefinitionFile)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The application object is created before any benchmark and lives across all of them.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
