// libs: Fileprocess
// Writing and reading a channel and tag definition file of 64,000 tags on 1,000
// channels; the peak resident size of the process is reported next to the time.
#include "tgchfileprocessor.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {
constexpr int Channels = 1000;
constexpr int TagsPerChannel = 64;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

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

void freeTree(FileDataTree *tree)
{
    qDeleteAll(tree->channels);
    qDeleteAll(tree->tags);
    qDeleteAll(tree->alarms);
    delete tree;
}

void BM_WriteDefinitionFile(benchmark::State &state)
{
    QTemporaryDir dir;
    FileDataTree *tree = makeTree();
    const QString path = dir.filePath(QStringLiteral("defs.xml"));
    for (auto _ : state) {
        if (!TgchFileProcessor::writeToFile(tree, path))
            state.SkipWithError("write failed");
    }
    freeTree(tree);
    state.counters["peak_MiB"] = peakMiB();
}

void BM_ReadDefinitionFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defs.xml"));
    FileDataTree *tree = makeTree();
    TgchFileProcessor::writeToFile(tree, path);
    freeTree(tree);
    for (auto _ : state) {
        FileDataTree *read = TgchFileProcessor::loadFileData(path);
        if (!read || read->tags.size() != Channels * TagsPerChannel)
            state.SkipWithError("read failed");
        if (read)
            freeTree(read);
    }
    state.counters["peak_MiB"] = peakMiB();
}
} // namespace

BENCHMARK(BM_WriteDefinitionFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDefinitionFile)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
