// libs: StationCore Qt5::Widgets
// Live trend charts on a page: ten charts of eight tags after a simulated
// 24 h of one-second samples (resident size per chart; replot time next to a
// bare QCustomPlot holding the same points on the same axes, vs_bare), and
// reading a trend reply of 10 tags x 100,000 rows next to a plain QDataStream
// loop over the same bytes (vs_datastream).
#include "benchmemory.h"
#include "benchstation.h"
#include "benchwidgetmain.h"
#include "comm.h"
#include "coreapp.h"
#include "myqcplotwidget.h"
#include "plotterwidget.h"
#include "realtimechartitem.h"
#include "scadascene.h"
#include "stationwindow.h"
#include "trendreply.h"
#include "user/filetransfermessage.h"
#include "user/tagstatemessage.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace station;
namespace msg = kavo::mRti::msg;
namespace user = kavo::mRti::user;

namespace {

// Ten charts of eight tags use tag ids 1 to 80, and a simulated day is 86,400 one-second ticks.
constexpr int Charts = 10;
constexpr int TagsPerChart = 8;
constexpr int Seconds = 24 * 3600;

using SilentWindow = SilentStationWindow;

// Copies the sent message's buffer into a fresh Message and hands it to the comm's receive handler
// as if it had arrived, leaving `sent` with the caller.
void deliver(Comm *comm, msg::Message &sent)
{
    msg::Message m;
    m.setBuffer(sent.getBuffer(), sent.getBufferSize());
    comm->onMessageReceived(m);
}

// The layout is a leading double 60.0, then for each tag id from 1 an int32 id and an int32 row
// count, then the rows as int32 row index, int32 tag id, double value and int64 ms time. For
// example, tag 3, row 2 has value (74 + 3) % 1000 = 77 and time start + 2000.
QByteArray replyOf(int tags, int rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << 60.0;
    for (int t = 1; t <= tags; ++t) {
        out << qint32(t) << qint32(rows);
        for (int r = 0; r < rows; ++r)
            out << qint32(r) << qint32(t) << double((r * 37 + t) % 1000) << qint64(1700000000000LL + r * 1000LL);
    }
    return bytes;
}

// The scene takes the charts as items, while the load records are freed by the destructor.
struct Page
{
    SilentWindow window;
    // Declared after window, core is built after it and destroyed before it.
    std::unique_ptr<CoreApp> core{new CoreApp(&window)};
    std::unique_ptr<ScadaScene> scene{new ScadaScene(nullptr, nullptr, nullptr)};
    QList<RealTimeChartItem *> charts;
    QList<RealTimeChartItemLoadData_t *> records;
    qint64 now = 1700000000000LL;

    Page()
    {
        Comm *comm = core->commer();
        for (int c = 0; c < Charts; ++c) {
            auto *r = new RealTimeChartItemLoadData_t;
            r->rootData = new RootScadaData;
            r->rootData->w = 600;
            r->rootData->h = 300;
            for (int t = 0; t < TagsPerChart; ++t) {
                ChartLineData l;
                // Chart c watches ids c * 8 + 1 to c * 8 + 8, so chart 3 watches 25 to 32.
                l.tagId = c * TagsPerChart + t + 1;
                l.lineColor = QStringLiteral("#2050ff");
                r->chartTags << l;
            }
            r->followLastVal = true;
            r->showLastSeconds = 3600;
            records << r;
            auto *chart = new RealTimeChartItem(scene.get(), r, comm);
            scene->addItem(chart);
            // With both timers stopped and the clock reading `now`, charts sample only when tick
            // calls them, and simulated time only moves forward through tick.
            chart->pollTimer()->stop();
            chart->sampleTimer()->stop();
            chart->setClock([this] { return now; });
            // an empty reply: every tag starts from nothing
            QByteArray empty;
            QDataStream out(&empty, QIODevice::WriteOnly);
            out << 60.0;
            for (const ChartLineData &l : qAsConst(r->chartTags))
                out << qint32(l.tagId) << qint32(0);
            // The empty reply is split into transfer parts tagged TagTrendResponse and this
            // chart's request number, and each part is delivered to the comm.
            for (auto &part :
                 user::FileTransferMessage::makeParts(empty, TagTrendResponse, quint64(chart->requestNumber())))
                deliver(comm, part);
            chart->pollTrendData();
            charts << chart;
        }
    }
    ~Page()
    {
        // The scene, and with it the charts, goes before the records the charts were built from
        // are deleted.
        scene.reset();
        for (RealTimeChartItemLoadData_t *r : qAsConst(records))
            delete r->rootData;
        qDeleteAll(records);
    }

    // One second of the plant: every tag's new value, then every chart's sample.
    void tick(int second)
    {
        // One tag-state message carries all 80 tags for this second.
        QList<pEtiketItem_t> items;
        for (int id = 1; id <= Charts * TagsPerChart; ++id) {
            pEtiketItem_t it;
            it.Id = quint32(id);
            it.Type = E_VARIABLETYPE_U32;
            it.RxCount = quint32(second);
            it.ReadTime = quint32(now / 1000);
            std::memset(it.buffer, 0, sizeof it.buffer);
            // The value is stored big-endian in the first four buffer bytes. For example, second 1
            // and id 5 give 42, stored as bytes 0, 0, 0, 42.
            const quint32 v = quint32((second * 37 + id) % 1000);
            for (int i = 0; i < 4; ++i)
                it.buffer[i] = char((v >> (24 - 8 * i)) & 0xFF);
            items << it;
        }
        user::TagStateMessage states;
        states.setTagData(items);
        deliver(core->commer(), states);
        for (RealTimeChartItem *chart : qAsConst(charts))
            chart->addNewGraphData();
        // The clock advances by 1,000 ms only after every chart has sampled.
        now += 1000;
    }
};

void BM_ChartsAfterADay(benchmark::State &state)
{
    // Pointing HOME and XDG_CONFIG_HOME into a temporary directory keeps anything stored under
    // them out of the real home, and the directory is removed at the end.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // Resident size is read around building the page and the full day of ticks, and the difference
    // is split over ten charts.
    const qint64 before = statusKiB("VmRSS:");
    Page page;
    for (int s = 0; s < Seconds; ++s)
        page.tick(s);
    const qint64 after = statusKiB("VmRSS:");

    // the baseline: bare plots with the same points on the same axes
    std::vector<std::unique_ptr<QCustomPlot>> bare;
    qint64 points = 0;
    for (RealTimeChartItem *chart : qAsConst(page.charts)) {
        MyQCPlotWidget *plot = chart->plotter()->plot();
        // The chart's plot and the bare plot get the same 600 by 300 size, so both paint the same
        // area.
        plot->resize(600, 300);
        auto p = std::make_unique<QCustomPlot>();
        p->resize(600, 300);
        for (QCPGraph *g : chart->graphs()) {
            QCPGraph *copy = p->addGraph();
            // Each bare graph receives a copy of the chart graph's points, and the points are
            // counted for points_per_chart.
            copy->data()->set(*g->data());
            points += g->dataCount();
        }
        p->xAxis->setRange(plot->xAxis->range());
        p->yAxis->setRange(plot->yAxis->range());
        bare.push_back(std::move(p));
    }
    double charts = 0;
    double plain = 0;
    // Each iteration replots all ten charts, then all ten bare plots, with separate sums. For
    // example, 50 ms against 20 ms gives a vs_bare of 2.5.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (RealTimeChartItem *chart : qAsConst(page.charts))
            chart->plotter()->plot()->replot(QCustomPlot::rpImmediateRefresh);
        charts += timer.nsecsElapsed();
        timer.restart();
        for (auto &p : bare)
            p->replot(QCustomPlot::rpImmediateRefresh);
        plain += timer.nsecsElapsed();
    }
    state.counters["vs_bare"] = charts / plain;
    state.counters["points_per_chart"] = double(points) / Charts;
    state.counters["rss_kib_per_chart"] = double(after - before) / Charts;
}

void BM_TrendReplyParse(benchmark::State &state)
{
    // 10 tags of 100,000 rows make 1,000,000 rows per parse.
    const QByteArray bytes = replyOf(10, 100000);
    double parsed = 0;
    double plain = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Fresh output containers on every iteration make each parse start from empty.
        QHash<int, QList<TagLog>> logs;
        double margin = 0;
        TrendReply::parse(bytes, logs, &margin);
        benchmark::DoNotOptimize(logs);
        parsed += timer.nsecsElapsed();

        timer.restart();
        // The baseline reads the same layout: the leading double, then an id, a count and the rows
        // for each tag until the stream ends.
        QDataStream in(bytes);
        double first = 0;
        in >> first;
        QHash<int, QList<TagLog>> read;
        while (!in.atEnd()) {
            qint32 id = 0;
            qint32 n = 0;
            in >> id >> n;
            QList<TagLog> rows;
            for (qint32 i = 0; i < n; ++i) {
                TagLog row;
                in >> row.taglog_id >> row.tag_id >> row.data_value >> row.logtime;
                rows.append(row);
            }
            read.insert(id, rows);
        }
        benchmark::DoNotOptimize(read);
        plain += timer.nsecsElapsed();
    }
    state.counters["vs_datastream"] = parsed / plain;
}

} // namespace

// Five fixed iterations keep the day-long setup from repeating. The parse benchmark lets the
// library choose its count.
BENCHMARK(BM_ChartsAfterADay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TrendReplyParse)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
