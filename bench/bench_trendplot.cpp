// libs: ReportDeskWidgets Database Qt5::Widgets
// From a trend delivery to the replot (10 tags x 100,000 points and 1 tag x
// 1,000,000) next to building the same per-tag QVector<double> pairs alone
// (vs_pairs); re-filtering 64,000 tag rows with a regular expression next to
// a plain loop matching the same texts (vs_loop).
#include "benchwidgetmain.h"
#include "myqcplotwidget.h"
#include "plotterwidget.h"
#include "tagchannelitemmodel.h"
#include "tagfiltermodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegExp>
#include <benchmark/benchmark.h>

namespace {

// Rows are interleaved by time: each step p adds one row per tag. With two tags, the order is p0
// tag 1, p0 tag 2, p1 tag 1, and so on. Times are 1 s apart, and the value is (p * 37 + t) % 1000
// with t counted from 0.
QList<TagLog> makeLogs(int tags, int perTag)
{
    QList<TagLog> logs;
    logs.reserve(tags * perTag);
    const qint64 start = 1700000000000LL;
    for (int p = 0; p < perTag; ++p)
        for (int t = 0; t < tags; ++t)
            logs.append(TagLog { 0, t + 1, double((p * 37 + t) % 1000), start + qint64(p) * 1000, 0 });
    return logs;
}

void BM_TrendToReplot(benchmark::State &state)
{
    const int tags = int(state.range(0));
    const int perTag = int(state.range(1));
    const QList<TagLog> logs = makeLogs(tags, perTag);
    PlotterWidget plotter;
    plotter.resize(800, 500);
    ReportQueryData q;
    // The query names tag ids 1 to `tags`, the same ids the logs carry.
    for (int t = 1; t <= tags; ++t)
        q.tagfilter.itemIdList << t;
    plotter.setActiveQuery(q);
    double pairs = 0;
    double full = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Only onTrendReady falls in `full`. The baseline runs with library timing paused and is
        // measured by its own timer.
        plotter.onTrendReady(0, logs);
        full += timer.nsecsElapsed();
        state.PauseTiming();
        timer.restart();
        // The baseline maps each tag id to a slot and appends keys in whole seconds (milliseconds
        // / 1000) with their values.
        QHash<int, int> slotOf;
        for (int t = 0; t < tags; ++t)
            slotOf.insert(t + 1, t);
        QVector<QVector<double>> keys(tags), values(tags);
        for (const TagLog &l : logs) {
            const int s = slotOf.value(l.tag_id);
            keys[s].append(double(l.logtime / 1000));
            values[s].append(l.data_value);
        }
        benchmark::DoNotOptimize(keys.data());
        pairs += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    // For example, 400 ms for the plotter against 100 ms for the pairs gives a vs_pairs of 4.
    state.counters["vs_pairs"] = full / pairs;
}

void BM_TagRefilter(benchmark::State &state)
{
    TagChannelItemModel tch;
    // Names follow plant<id % 97>_tag<id>, so id 1234 becomes "plant70_tag1234".
    for (int id = 0; id < 64000; ++id) {
        pEtiketDef_t tag;
        tag.Id = id;
        tag.Name = QStringLiteral("plant%1_tag%2").arg(id % 97).arg(id);
        tch.addToTagModel(tag);
    }
    TagFilterModel proxy;
    proxy.setSourceModel(tch.getTagModel());
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    const QStringList patterns { QStringLiteral("plant1[0-9]_"), QStringLiteral("tag9") };
    double loop = 0;
    double filtered = 0;
    int i = 0;
    for (auto _ : state) {
        // The two patterns alternate, so every iteration changes the filter.
        const QString pattern = patterns.at(i++ % 2);
        QElapsedTimer timer;
        timer.start();
        proxy.setFilterRegExp(pattern);
        benchmark::DoNotOptimize(proxy.rowCount());
        filtered += timer.nsecsElapsed();
        state.PauseTiming();
        timer.restart();
        QRegExp rx(pattern, Qt::CaseInsensitive);
        int hits = 0;
        QStandardItemModel *m = tch.getTagModel();
        for (int r = 0; r < m->rowCount(); ++r)
            hits += rx.indexIn(m->index(r, 1).data().toString()) >= 0;
        benchmark::DoNotOptimize(hits);
        loop += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["vs_loop"] = filtered / loop;
}

} // namespace

// Both argument pairs of {tags, points per tag} total 1,000,000 points, spread either over 10 tags
// or over 1.
BENCHMARK(BM_TrendToReplot)->Args({ 10, 100000 })->Args({ 1, 1000000 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagRefilter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
