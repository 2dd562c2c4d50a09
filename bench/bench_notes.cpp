// libs: pagesmith workbench Qt5::Widgets
// Event dispatch in the page editor with notes on an open page: every note
// watches the whole program for presses that end its editing. Per iteration,
// 100,000 posted events to a plain object and 10,000 synthetic mouse moves
// over the page view, with 0, 200 and 1,000 notes on the page, against the
// same dispatch on the same page with no note, timed in the same iteration
// before the notes are made (vs_nonotes).
#include "scadascene.h"
#include "textitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace pagesmith;

namespace {

const int postedEvents = 100000;
const int mouseMoves = 10000;

struct Seconds
{
    double posted = 0;
    double moves = 0;
    double total() const { return posted + moves; }
};

// Seconds the posted events and the mouse moves took.
Seconds dispatch(QGraphicsView &view)
{
    Seconds s;
    QObject receiver;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < postedEvents; ++i)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    s.posted = clock.nsecsElapsed() / 1e9;
    clock.restart();
    QWidget *viewport = view.viewport();
    for (int i = 0; i < mouseMoves; ++i) {
        const QPointF at((i * 7) % viewport->width(), (i * 3) % viewport->height());
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    s.moves = clock.nsecsElapsed() / 1e9;
    return s;
}

void BM_DispatchWithNotes(benchmark::State &state)
{
    const int count = int(state.range(0));
    ScadaScene scene;
    scene.setSceneRect(0, 0, 1920, 1080);
    QGraphicsView view(&scene);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();

    Seconds base;
    Seconds withNotes;
    for (auto _ : state) {
        const Seconds plain = dispatch(view);
        std::vector<std::unique_ptr<TextItem>> notes;
        notes.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto note = std::make_unique<TextItem>(&scene);
            scene.addItem(note.get());
            note->setPos((i % 40) * 48, (i / 40) * 40);
            notes.push_back(std::move(note));
        }
        const Seconds t = dispatch(view);
        state.SetIterationTime(t.total());
        base.posted += plain.posted;
        base.moves += plain.moves;
        withNotes.posted += t.posted;
        withNotes.moves += t.moves;
        notes.clear();
    }
    state.counters["vs_nonotes"] = withNotes.total() / base.total();
    state.counters["posted_vs_nonotes"] = withNotes.posted / base.posted;
    state.counters["moves_vs_nonotes"] = withNotes.moves / base.moves;
    state.counters["ns_per_posted"] = withNotes.posted * 1e9 / (double(state.iterations()) * postedEvents);
    state.counters["ns_per_move"] = withNotes.moves * 1e9 / (double(state.iterations()) * mouseMoves);
}

} // namespace

BENCHMARK(BM_DispatchWithNotes)->Arg(0)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
