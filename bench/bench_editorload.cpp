// libs: pagesmith workbench IdeHost ProjectDeck Fileprocess Qt5::Widgets
// The page editor on a 1000-item page: loading it into an open page (one
// pushed command per item) next to parsing the same bytes alone
// (vs_loadfiledata), and saving it next to writing the same record alone
// (vs_savefiledata). A memory run adds 1000 insert/undo cycles to an open
// page and reports the resident size before, after the cycles and after the
// page is closed.
#include "benchmemory.h"
#include "pagesmith.h"
#include "pagesmithwidget.h"
#include "projectdata.h"
#include "scadafile.h"
#include "scadamainwidget.h"
#include "scafileprocessor.h"
#include "zentriplexmanager.h"

#include "core/editormanager.h"
#include "core/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>

namespace {

constexpr int Items = 1000;

// Five kinds in turn on a 40-wide lattice: component objects, notes,
// schedules, trend charts and database texts (tables are widgets of their
// own and are measured by the table benchmark).
QByteArray pageBytes()
{
    QByteArray items;
    for (int i = 0; i < Items; ++i) {
        const QByteArray x = QByteArray::number((i % 40) * 50);
        const QByteArray y = QByteArray::number((i / 40) * 50);
        const QByteArray geometry = "<Geometry X=\"" + x + "\" Y=\"" + y
                                    + "\" W=\"40\" H=\"40\" Rot=\"0\" ZVAL=\"0\" GZVAL=\"0\" HFlip=\"0\" VFlip=\"0\"/>";
        switch (i % 5) {
        case 0:
            items += "<Item><ItemType>ScadaObject</ItemType>" + geometry + "<Properties Name=\"Object"
                     + QByteArray::number(i + 1) + "\" Uid=\"" + QByteArray::number(i + 1)
                     + "\" Type=\"0\" GroupId=\"0\"/><componentUid>none</componentUid></Item>\n";
            break;
        case 1:
            items += "<Item><ItemType>TextItem</ItemType><ItemText><![CDATA[Note " + QByteArray::number(i)
                     + "]]></ItemText><SvgElement>green-notes</SvgElement><Width>100</Width><Height>30</Height>"
                       "<ItemPosX>" + x + "</ItemPosX><ItemPosY>" + y
                     + "</ItemPosY><Properties GroupId=\"0\" GZVAL=\"0\"/></Item>\n";
            break;
        case 2:
            items += "<Item><ItemType>ScheduleItem</ItemType>" + geometry
                     + "<Properties GroupId=\"0\"/><TagIDs><Tag>3</Tag></TagIDs></Item>\n";
            break;
        case 3:
            items += "<Item><ItemType>RTChartItem</ItemType>" + geometry
                     + "<Properties GroupId=\"0\"/><TagIDs><TagData Tag=\"5\" LineStyle=\"1\" LineColor=\"#00FF00\"/>"
                       "</TagIDs></Item>\n";
            break;
        default:
            items += "<Item><ItemType>DbqTextItem</ItemType>" + geometry
                     + "<Properties GroupId=\"0\"/><labelText>%.2f</labelText><reportTag>42</reportTag></Item>\n";
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n<ItemList>\n" + items
           + "</ItemList>\n<PageProperties><pageName>big</pageName><customPageSize>1</customPageSize><pageGeometry W=\"2000\" H=\"1250\"/>"
             "</PageProperties>\n</ScadaFile>\n";
}

void freeRecord(ScaFileData *page)
{
    page->freeItems();
    delete page;
}

struct Host {
    QTemporaryDir home;
    QTemporaryDir pages;
    Core::MainWindow *window = nullptr;
    Host()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        window = new Core::MainWindow;
        window->addHostObject(new ProjectDeck::ZentriplexManager);
        const QString plugins = QStringLiteral(SCADA_BIN_DIR "/plugins/");
        window->loadPlugins({plugins + "libworkbench.so", plugins + "libpagesmith.so"});
    }
    ~Host() { delete window; }
    Core::IEditor *open(const QString &name, const QByteArray &bytes)
    {
        const QString path = pages.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return Core::EditorManager::openEditor(path);
    }
};

Host *host = nullptr;

ScadaMainWidget *mainOf(Core::IEditor *editor)
{
    return qobject_cast<PageSmith *>(editor)->pageWidget()->mainWidget();
}

void BM_LoadPage(benchmark::State &state)
{
    const QByteArray bytes = pageBytes();
    Core::IEditor *editor = host->open("load.sca", bytes);
    ScadaMainWidget *w = mainOf(editor);
    for (auto _ : state) {
        // The previous load's items go outside the timing: this is the load.
        state.PauseTiming();
        w->closePage();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w->loadFile(bytes));
    }
    Core::EditorManager::closeEditor(editor, false);
}
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond);

void BM_LoadPage_vs_loadfiledata(benchmark::State &state)
{
    const QByteArray bytes = pageBytes();
    for (auto _ : state) {
        ScaFileData *page = ScaFileProcessor::loadFileData(bytes, QString());
        benchmark::DoNotOptimize(page);
        freeRecord(page);
    }
}
BENCHMARK(BM_LoadPage_vs_loadfiledata)->Unit(benchmark::kMillisecond);

void BM_SavePage(benchmark::State &state)
{
    Core::IEditor *editor = host->open("save.sca", pageBytes());
    ScadaMainWidget *w = mainOf(editor);
    const QString target = host->pages.filePath("saved.sca");
    for (auto _ : state)
        benchmark::DoNotOptimize(w->saveFile(target));
    Core::EditorManager::closeEditor(editor, false);
}
BENCHMARK(BM_SavePage)->Unit(benchmark::kMillisecond);

void BM_SavePage_vs_savefiledata(benchmark::State &state)
{
    ScaFileData *page = ScaFileProcessor::loadFileData(pageBytes(), QString());
    const QString target = host->pages.filePath("saved-alone.sca");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScaFileProcessor::saveFileData(page, target));
    freeRecord(page);
}
BENCHMARK(BM_SavePage_vs_savefiledata)->Unit(benchmark::kMillisecond);

// Resident KiB: before the page opens, after 1000 insert/undo cycles, after
// the page is closed.
void BM_InsertUndoMemory(benchmark::State &state)
{
    const QByteArray empty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile><PageProperties>"
                             "<pageName>m</pageName></PageProperties></ScadaFile>\n";
    qint64 start = 0, cycled = 0, closed = 0;
    for (auto _ : state) {
        // One warm-up page first, so that the first-use allocations of Qt and
        // the host do not count as the page's.
        Core::EditorManager::closeEditor(host->open("warm.sca", empty), false);
        start = statusKiB("VmRSS:");
        Core::IEditor *editor = host->open("memory.sca", empty);
        ScadaMainWidget *w = mainOf(editor);
        QUndoStack *stack = qobject_cast<ScadaFile *>(editor->document())->undoStack();
        for (int i = 0; i < Items; ++i) {
            w->textInserted(QPointF(i % 400, i % 300), QStringLiteral("n"));
            stack->undo();
        }
        cycled = statusKiB("VmRSS:");
        Core::EditorManager::closeEditor(editor, false);
        closed = statusKiB("VmRSS:");
    }
    state.counters["start_KiB"] = double(start);
    state.counters["cycled_KiB"] = double(cycled);
    state.counters["closed_KiB"] = double(closed);
}
BENCHMARK(BM_InsertUndoMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    host = new Host;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete host;
    return 0;
}
