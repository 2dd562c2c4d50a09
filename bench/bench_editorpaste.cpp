// libs: pagesmith workbench IdeHost ProjectDeck Fileprocess Qt5::Widgets
// Pasting on a 1000-item page: 200 copied items (schedules and notes in
// turn) pasted with the cursor over the page, next to pushing the same 200
// copy commands without the offset and the selection (vs_plaincommands);
// and select-all on that page next to selecting every item by hand
// (vs_setselected).
#include "commands.h"
#include "gateclipboard.h"
#include "pagesmith.h"
#include "pagesmithwidget.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scheduleitem.h"
#include "textitem.h"
#include "zentriplexmanager.h"

#include "core/editormanager.h"
#include "core/mainwindow.h"

#include <QApplication>
#include <QCursor>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>

using pagesmith::GateClipBoard;
using pagesmith::ScheduleItem;
using pagesmith::TextItem;

namespace {

// Builds one 1000-item page in a shown main window, then times pasting 200 copied items against
// pushing the same add commands directly, and select-all against setting each item selected by
// hand. page() creates that Page on first use, so every benchmark shares the same editor, scene
// and undo stack, and main deletes it after the runs. Each run restores the page outside the
// timing: pushed commands are undone and dropped and the selection is emptied, so every run starts
// from the 1000 items and an empty stack.
constexpr int Items = 1000;
constexpr int Copied = 200;

struct Page
{
    Page()
    {
        // IniFormat user-scope settings are pointed at the temporary home before the window and
        // plugins are made.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        window = new Core::MainWindow;
        window->addHostObject(new ProjectDeck::ZentriplexManager);
        window->loadPlugins({QStringLiteral(SCADA_BIN_DIR "/plugins/libworkbench.so"),
                             QStringLiteral(SCADA_BIN_DIR "/plugins/libpagesmith.so")});
        const QString path = pages.filePath("big.sca");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n<PageProperties><pageName>big</pageName>"
                "<customPageSize>1</customPageSize><pageGeometry W=\"2000\" H=\"1250\"/></PageProperties>\n"
                "</ScadaFile>\n");
        f.close();
        editor = Core::EditorManager::openEditor(path);
        w = qobject_cast<PageSmith *>(editor)->pageWidget()->mainWidget();
        window->resize(1600, 1000);
        window->show();
        // Schedules and notes in turn on a 40-wide lattice.
        for (int i = 0; i < Items; ++i) {
            const QPointF at((i % 40) * 50, (i / 40) * 50);
            // Even indices make schedules and odd ones notes; e.g. i = 41 gives (41 % 40) * 50 =
            // 50 and (41 / 40) * 50 = 50, a note at (50, 50).
            QGraphicsItem *item = i % 2 ? static_cast<QGraphicsItem *>(w->textInserted(at, QStringLiteral("Note"), true))
                                        : w->schedularInserted(at, true);
            items << item;
        }
        GateClipBoard::instance()->clearPasteItems();
        // The 1000 insertions leave their commands on the stack; clearing it makes each "pushed"
        // counter count only what one run adds.
        w->widgetData()->undoStack->clear();
        // The paste is measured with the cursor over scene point (600, 400), mapped through the
        // view and its viewport to screen coordinates.
        QCursor::setPos(w->view()->viewport()->mapToGlobal(w->view()->mapFromScene(QPointF(600, 400))));
    }
    ~Page()
    {
        Core::EditorManager::closeEditor(editor, false);
        delete window;
    }

    QTemporaryDir home;
    QTemporaryDir pages;
    Core::MainWindow *window = nullptr;
    Core::IEditor *editor = nullptr;
    ScadaMainWidget *w = nullptr;
    QList<QGraphicsItem *> items;
};

Page *page()
{
    // Function-local static: built once on the first call and freed only by main.
    static Page *p = new Page;
    return p;
}

// Each run ends by undoing what it pushed and dropping it from the stack.
void dropPushed(QUndoStack *stack)
{
    // Undoing before clear() reverts each pushed command's effect on the scene before the stack
    // drops the commands.
    while (stack->canUndo())
        stack->undo();
    stack->clear();
    page()->w->scene()->clearSelection();
}

void BM_Paste(benchmark::State &state)
{
    Page *p = page();
    // The clipboard is filled once, with the first 200 items (schedules and notes in turn); every
    // run pastes from it.
    GateClipBoard::instance()->copyItems(p->items.mid(0, Copied));
    QUndoStack *stack = p->w->widgetData()->undoStack;
    for (auto _ : state) {
        p->w->onPasteItems();
        state.PauseTiming();
        // Read while paused, so the count reflects the last run and costs no timed work.
        state.counters["pushed"] = stack->count();
        dropPushed(stack);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond);

void BM_Paste_vs_plaincommands(benchmark::State &state)
{
    Page *p = page();
    const QList<QGraphicsItem *> sources = p->items.mid(0, Copied);
    QUndoStack *stack = p->w->widgetData()->undoStack;
    pagesmith::ScadaScene *scene = p->w->scene();
    for (auto _ : state) {
        for (QGraphicsItem *item : sources) {
            // Items are either schedules or notes here, so anything that is not a schedule is
            // treated as a TextItem.
            if (item->type() == ScheduleItem::Type)
                stack->push(new pagesmith::AddScheduleCommand(static_cast<ScheduleItem *>(item), scene, false));
            else
                stack->push(new pagesmith::AddTextCommand(static_cast<TextItem *>(item), scene, false));
        }
        state.PauseTiming();
        state.counters["pushed"] = stack->count();
        dropPushed(stack);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste_vs_plaincommands)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State &state)
{
    Page *p = page();
    for (auto _ : state) {
        p->w->selectAll();
        state.PauseTiming();
        state.counters["selected"] = p->w->scene()->selectedItems().size();
        p->w->scene()->clearSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_SelectAll_vs_setselected(benchmark::State &state)
{
    Page *p = page();
    for (auto _ : state) {
        // items holds only the 1000 inserted items; anything pasted was undone by dropPushed.
        for (QGraphicsItem *item : p->items)
            item->setSelected(true);
        state.PauseTiming();
        p->w->scene()->clearSelection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAll_vs_setselected)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // page() builds the Page here if no benchmark ran, so the delete always has an object.
    delete page();
    return 0;
}
