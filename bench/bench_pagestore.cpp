// libs: StationCore
// Building a station's page tabs: reading 200 page descriptors from the
// project ini, giving each page its scene, view and engine and placing the
// tabs, next to the bare work (200 QGraphicsScene/QGraphicsView pairs placed
// as side tabs) in the same run. Kept as the harness for the page runtime.
#include <benchmark/benchmark.h>

#include "benchstation.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSettings>
#include <QTemporaryDir>

#include "coreapp.h"
#include "fancytabwidget.h"
#include "pagedescriptor.h"
#include "pagestore.h"

using namespace station;

namespace {

// Every 20th page, the ones with index 19, 39, ..., 199, is written as a ScadaPageLink and the
// rest as ScadaTab, giving 10 links and 190 tabs.
constexpr int PageCount = 200;

CoreApp *benchCore()
{
    // Built once, on the first call, and shared by every iteration. The lambda writes 200 page
    // entries into the project ini and then has the core read it. Names group ten pages per area;
    // page 37 is "Plant/Area 3/Page 37".
    static CoreApp *core = [] {
        auto *c = new CoreApp(nullptr);
        c->initPaths(QStringLiteral("bench"));
        const QString folder = c->proInfo().projectPath;
        QDir().mkpath(folder);
        QSettings ini(folder + QStringLiteral("HalvorenScada.ini"), QSettings::IniFormat);
        ini.beginWriteArray(QStringLiteral("EkranDosyasi"));
        for (int i = 0; i < PageCount; ++i) {
            ini.setArrayIndex(i);
            SceneLoadData_t d;
            d.pageName = QStringLiteral("Plant/Area %1/Page %2").arg(i / 10).arg(i);
            d.relativePath = QStringLiteral("pages/page%1.sca").arg(i);
            d.pageID = i;
            d.pageType = i % 20 == 19 ? ScadaPageLink : ScadaTab;
            ini.setValue(QStringLiteral("ScaData"), PageDescriptor::write(d));
            ini.setValue(QStringLiteral("TagIdsInUse"), QVariant::fromValue(QList<int>{i, i + 1, i + 2}));
        }
        ini.endArray();
        ini.beginGroup(QStringLiteral("Proje"));
        ini.setValue(QStringLiteral("PAGE_ORDER"), QStringLiteral("199-150-100-50-0"));
        ini.endGroup();
        // The file is synced before readIniFile, because the settings object is still open at that
        // point and has not written on its own.
        ini.sync();
        c->readIniFile();
        return c;
    }();
    return core;
}

void BM_PageStoreTabs(benchmark::State &state)
{
    CoreApp *core = benchCore();
    // Each iteration runs the store's steps in this order: read the entries, preload each page
    // into the tab widget, set and apply the order, then fill the tabs. Only the cleanup is left
    // out of the timing.
    for (auto _ : state) {
        auto *tabs = new FancyTabWidget;
        auto *store = new PageStore(tabs, core);
        store->readPreTabInfo();
        for (ScadaPageData *page : store->getPages())
            store->preloadPage(page, tabs);
        store->setOrderData();
        store->orderPages();
        store->populateTabs();
        benchmark::DoNotOptimize(store->count());
        state.PauseTiming();
        store->clearTabs();
        delete tabs;
        state.ResumeTiming();
    }
    state.counters["pages"] = PageCount;
}
BENCHMARK(BM_PageStoreTabs)->Unit(benchmark::kMillisecond);

// Baseline: the same number of scene/view pairs placed as enabled side tabs.
void BM_BareScenesAndTabs(benchmark::State &state)
{
    const QIcon icon(QStringLiteral(":/images/checked.png"));
    for (auto _ : state) {
        auto *tabs = new FancyTabWidget;
        QList<QGraphicsScene *> scenes;
        for (int i = 0; i < PageCount; ++i) {
            auto *scene = new QGraphicsScene;
            // The views are children of the tab widget but the scenes have no parent, so deleting
            // the tab widget removes the views first and qDeleteAll then frees the scenes.
            auto *view = new QGraphicsView(tabs);
            view->setScene(scene);
            scenes << scene;
            tabs->insertTab(i, view, icon, QStringLiteral("Page %1").arg(i));
            tabs->setTabEnabled(i, true);
        }
        benchmark::DoNotOptimize(scenes.size());
        state.PauseTiming();
        delete tabs;
        qDeleteAll(scenes);
        state.ResumeTiming();
    }
    state.counters["pages"] = PageCount;
}
BENCHMARK(BM_BareScenesAndTabs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runStationBenchmarks(argc, argv);
}
