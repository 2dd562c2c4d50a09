// libs: pagesmith Qt5::Widgets
// The page editor's table item: 10,000 hover moves over a selected 100 x 20
// table (handle and column-border tracking, then the widget's own hover),
// against 10,000 QTableView::indexAt calls on the same widget in the same
// iteration (vs_indexat), and against the same moves over the table while it
// is not selected, which skips the tracking but not the event's way through the
// scene and the proxy (vs_untracked; untracked_vs_indexat is that way alone);
// and one paint of a scene holding 20 such tables.
#include "scadascene.h"
#include "tableitem.h"
#include "tableitem_p.h"

#include <QApplication>
#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

using namespace pagesmith;

namespace {

const int Rows = 100;
const int Columns = 20;
const int Moves = 10000;

struct Table {
    RootScadaData root;
    TableItemLoadData_t record;
    TableItem *item;

    Table(ScadaScene *scene, QPointF at)
    {
        root.w = 1200;
        root.h = 600;
        record.rootData = &root;
        for (int r = 0; r < Rows; ++r) {
            QStringList row;
            for (int c = 0; c < Columns; ++c)
                row << QStringLiteral("Line %1 pump %2").arg(r).arg(c);
            record.tableData << row;
            if (r < Columns)
                record.columnData.colsizes << 60;
        }
        item = new TableItem(scene, &record);
        scene->addItem(item);
        item->setPos(at);
    }
};

// The ratios take this thread's CPU time: on a shared machine the wall clock
// also counts the time other processes hold the core, which swamps the
// indexAt baseline (under a millisecond per round).
double threadNs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// A point path that crosses cells, borders and handles.
QPointF pathPoint(int i)
{
    return QPointF((i * 7) % 1200 + 0.25, (i * 13) % 600 + 0.25);
}

void BM_HoverTracking(benchmark::State &state)
{
    ScadaScene scene;
    scene.setSceneRect(0, 0, 2000, 1500);
    Table table(&scene, QPointF(0, 0));
    table.item->setSelected(true);
    TableItem_p *widget = table.item->tableWidget();
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    scene.sendEvent(table.item, &enter);

    // One event for all moves, as the baseline builds nothing per call: the
    // loop times the item's path, not the allocation of event objects.
    QGraphicsSceneHoverEvent move(QEvent::GraphicsSceneHoverMove);
    auto moves = [&] {
        const double start = threadNs();
        for (int i = 0; i < Moves; ++i) {
            move.setPos(pathPoint(i));
            move.setScenePos(pathPoint(i));
            scene.sendEvent(table.item, &move);
        }
        return threadNs() - start;
    };
    double hoverNs = 0;
    double indexNs = 0;
    double untrackedNs = 0;
    for (auto _ : state) {
        hoverNs += moves();
        state.PauseTiming();
        const double start = threadNs();
        for (int i = 0; i < Moves; ++i)
            benchmark::DoNotOptimize(widget->indexAt(pathPoint(i).toPoint()));
        indexNs += threadNs() - start;
        table.item->setSelected(false);
        untrackedNs += moves();
        table.item->setSelected(true);
        state.ResumeTiming();
    }
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(table.item, &leave);
    state.counters["vs_indexat"] = hoverNs / indexNs;
    state.counters["vs_untracked"] = hoverNs / untrackedNs;
    // The floor of any item that forwards its hover: the scene's delivery and
    // the proxy's translation into a widget mouse event, without the tracking.
    state.counters["untracked_vs_indexat"] = untrackedNs / indexNs;
    scene.clear();   // the items go before their records
}

void BM_PaintTwentyTables(benchmark::State &state)
{
    ScadaScene scene;
    scene.setSceneRect(0, 0, 4000, 3000);
    std::vector<std::unique_ptr<Table>> tables;
    for (int i = 0; i < 20; ++i)
        tables.push_back(std::make_unique<Table>(&scene, QPointF((i % 4) * 900, (i / 4) * 550)));
    tables.front()->item->setSelected(true);
    QImage image(1800, 1350, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    scene.clear();
}

} // namespace

BENCHMARK(BM_HoverTracking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTwentyTables)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
