// libs: pagesmith workbench Qt5::Widgets
// The editor scene on a 1000-item page: a drag of 200 selected items over
// 100 mouse moves next to the same drag through QGraphicsScene's own moving
// of movable items (vs_qgraphicsscene), and a full render at 1920 x 1080 next
// to the same view painted without the page's background tile (vs_notile).
#include "benchwidgetmain.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scheduleitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>

using pagesmith::ScadaScene;
using pagesmith::ScadaView;
using pagesmith::ScheduleItem;

namespace {

constexpr int Items = 1000;
constexpr int Selected = 200;
constexpr int Moves = 100;

// A scheduler that is hit on its whole box and takes presses the way the
// page items do (a press outside the resize corner goes to QGraphicsItem),
// so a press keeps the selection and the drag moves it.
class PageItem : public ScheduleItem
{
public:
    using ScheduleItem::ScheduleItem;
    bool contains(const QPointF &point) const override { return boundingRect().contains(point); }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { QGraphicsItem::mousePressEvent(event); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override { QGraphicsItem::mouseMoveEvent(event); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override { QGraphicsItem::mouseReleaseEvent(event); }
};

// 1000 items on a 40 x 25 lattice of a 2000 x 1250 page.
QList<QGraphicsItem *> fill(QGraphicsScene *scene, ScadaScene *itemScene)
{
    scene->setSceneRect(0, 0, 2000, 1250);
    QList<QGraphicsItem *> items;
    for (int i = 0; i < Items; ++i) {
        auto *item = new PageItem(itemScene);
        scene->addItem(item);
        items << item;
    }
    return items;
}

// Back to the lattice with the first 200 selected.
void arrange(QGraphicsScene *scene, const QList<QGraphicsItem *> &items)
{
    scene->clearSelection();
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setPos((i % 40) * 50, (i / 40) * 50);
        items.at(i)->setSelected(i < Selected);
    }
    // The scene settles moved items between input events.
    QCoreApplication::processEvents();
}

void send(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos, const QPointF &down, Qt::MouseButton button,
          Qt::MouseButtons held)
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(pos);
    e.setLastScenePos(pos);
    e.setButton(button);
    e.setButtons(held);
    e.setButtonDownScenePos(Qt::LeftButton, down);
    QCoreApplication::sendEvent(scene, &e);
}

// Press on the first selected item, 100 moves of 7 px, release.
void drag(QGraphicsScene *scene)
{
    const QPointF down(25, 25);
    send(scene, QEvent::GraphicsSceneMousePress, down, down, Qt::LeftButton, Qt::LeftButton);
    for (int m = 1; m <= Moves; ++m)
        send(scene, QEvent::GraphicsSceneMouseMove, down + QPointF(7 * m, 3 * m), down, Qt::NoButton, Qt::LeftButton);
    send(scene, QEvent::GraphicsSceneMouseRelease, down + QPointF(7 * Moves, 3 * Moves), down, Qt::LeftButton,
         Qt::NoButton);
}

void BM_DragSelection(benchmark::State &state)
{
    ScadaScene editor;
    const QList<QGraphicsItem *> ourItems = fill(&editor, &editor);
    QGraphicsScene plain;
    ScadaScene itemHome;
    const QList<QGraphicsItem *> plainItems = fill(&plain, &itemHome);
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arrange(&editor, ourItems);
        arrange(&plain, plainItems);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        drag(&editor);
        ours += timer.nsecsElapsed();
        state.PauseTiming();
        timer.restart();
        drag(&plain);
        theirs += timer.nsecsElapsed();
        if (ourItems.first()->pos().isNull() || plainItems.first()->pos().isNull())
            qFatal("the drag moved nothing");
        state.ResumeTiming();
    }
    state.counters["vs_qgraphicsscene"] = ours / theirs;
}

// The editor's view of the page at 1920 x 1080 repainted whole: framed page
// with its grid tile and the items, next to the same view with no background
// brush.
void BM_RenderPage(benchmark::State &state)
{
    ScadaScene scene;
    arrange(&scene, fill(&scene, &scene));
    scene.clearSelection();
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(QColor("#336699"));
    tile.setPixel(9, 9, 0xFF000000);
    const QBrush grid(tile);
    ScadaView view;
    view.setScadaScene(&scene);
    view.resize(1920, 1080);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A full repaint of the view, as the editor paints it on screen.
    const auto render = [&] { benchmark::DoNotOptimize(view.viewport()->grab()); };
    double ours = 0;
    double plain = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        scene.setBackgroundBrush(grid);
        timer.start();
        render();
        ours += timer.nsecsElapsed();
        state.PauseTiming();
        scene.setBackgroundBrush(Qt::NoBrush);
        timer.restart();
        render();
        plain += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["vs_notile"] = ours / plain;
}

} // namespace

BENCHMARK(BM_DragSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
