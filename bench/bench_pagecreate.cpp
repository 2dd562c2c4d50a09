// libs: StationCore
// Building a live page: the page engine creates 200, 1000, 2000 or 5000
// component objects (three 64 x 64 images each, one in five animated) and 200
// texts on a page's scene, next to the bare work in the same run (as many
// QGraphicsProxyWidgets holding a QLabel with a static pixmap, and 200 plain
// text items; vs_baseline, goal at most 2, and us_per_object, which should
// not grow with the page). Reports wall time, the peak resident size the creation adds,
// the longest stretch without the event loop per creation (a 1 ms timer
// probe, averaged over the runs), and
// whether 100 open/leave cycles of a page keep the resident size flat.
// A creation ends with the page's first refresh pass, so its time is the
// operator's wait for a live page, judged by vs_baseline.
#include <benchmark/benchmark.h>

#include "benchstation.h"

#include "benchmemory.h"
#include "componentfileprocessor.h"
#include "componentloader.h"
#include "datacontainers.h"
#include "imagedata.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "scadaengine.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scafileprocessor.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>

using namespace station;

namespace {

constexpr int TextCount = 200;
constexpr int ComponentCount = 5; // component 0 is the animated one

QByteArray pngBytes(const QColor &colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter(&image).drawEllipse(8, 8, 48, 48);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Component files in a folder of their own, loaded by the station's loader.
QTemporaryDir &componentFolder()
{
    static QTemporaryDir dir;
    static bool written = [] {
        QFile gif(QStringLiteral(":/images/load.gif"));
        const QByteArray animated = gif.open(QIODevice::ReadOnly) ? gif.readAll() : QByteArray();
        for (int c = 0; c < ComponentCount; ++c) {
            ScadaComponentData component;
            component.setName(QStringLiteral("c%1").arg(c));
            component.setUid(QStringLiteral("uid-c%1").arg(c));
            component.setDefaultSize(QSize(64, 64));
            QList<ImageData *> images;
            for (int i = 0; i < 3; ++i) {
                const bool gifImage = c == 0 && !animated.isEmpty();
                auto *image = new ImageData(gifImage ? animated : pngBytes(QColor::fromHsv(c * 60 + i * 20, 200, 220)));
                image->suffix = gifImage ? QStringLiteral("gif") : QStringLiteral("png");
                image->index = i;
                images << image;
            }
            component.setImages(images);
            ComponentFileProcessor::saveFileData(&component, dir.filePath(QStringLiteral("c%1.comx").arg(c)), false);
        }
        ComponentLoader::instance()->setLoadPath(dir.path());
        return true;
    }();
    Q_UNUSED(written);
    return dir;
}

QByteArray pageBytes(int objects)
{
    ScaFileData page;
    page.sceneData.pageName = QStringLiteral("Bench");
    for (int i = 0; i < objects; ++i) {
        auto *o = new ScadaObjectLoadData_t;
        o->rootData = new RootScadaData;
        o->rootData->x = 70 * (i % 40);
        o->rootData->y = 70 * (i / 40);
        o->rootData->w = o->rootData->h = 64;
        o->rootData->zVal = 1000;
        o->uid = i + 1;
        o->componentUid = QStringLiteral("uid-c%1").arg(i % ComponentCount);
        o->tagID_image = i % 100;
        page.objects << o;
    }
    for (int i = 0; i < TextCount; ++i) {
        auto *t = new TextItemLoadData_t;
        t->rootData = new RootScadaData;
        t->rootData->x = 10;
        t->rootData->y = 20 * i;
        t->rootData->zVal = 1000;
        t->itemText = QStringLiteral("Text %1").arg(i);
        t->txtColor = QStringLiteral("#000000");
        page.textItems << t;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.sca"));
    ScaFileProcessor::saveFileData(&page, path);
    for (auto *o : qAsConst(page.objects)) { delete o->rootData; delete o; }
    for (auto *t : qAsConst(page.textItems)) { delete t->rootData; delete t; }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The longest time between two services of the event loop while it runs.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    qint64 stop()
    {
        note();
        m_timer.stop();
        return m_longest;
    }

private:
    void note()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct LivePage
{
    ScadaScene scene{nullptr, nullptr, nullptr};
    ScadaView view;
    ScadaEngine engine{&scene, nullptr};
    std::unique_ptr<ScaFileData> data;

    explicit LivePage(int objects)
    {
        view.setScadaScene(&scene);
        QByteArray bytes = pageBytes(objects);
        data.reset(engine.scadaengine_readFile(&bytes));
    }
};

// The bare work: proxies holding a label with a static pixmap, and plain texts.
void createBare(QGraphicsScene &scene, int objects, const QPixmap &pixmap)
{
    for (int i = 0; i < objects; ++i) {
        auto *label = new QLabel;
        label->setPixmap(pixmap);
        auto *proxy = new QGraphicsProxyWidget;
        proxy->setWidget(label);
        proxy->setPos(70 * (i % 40), 70 * (i / 40));
        scene.addItem(proxy);
    }
    for (int i = 0; i < TextCount; ++i)
        scene.addText(QStringLiteral("Text %1").arg(i))->setPos(10, 20 * i);
    // What the items posted (polish, scene index) is part of making them,
    // as it is in the engine's creation, which serves the event loop.
    QCoreApplication::processEvents();
}

// On a shared machine the wall clock counts other programs' turns too.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const QPixmap &barePixmap()
{
    static const QPixmap pixmap = QPixmap::fromImage(QImage::fromData(pngBytes(Qt::cyan)));
    return pixmap;
}

void BM_PageCreate(benchmark::State &state)
{
    componentFolder();
    const int objects = int(state.range(0));
    LivePage page(objects);
    QGraphicsScene bareScene;
    StallProbe probe;
    double stallMs = 0;
    double totalMs = 0;
    double bareMs = 0;
    double cpuMs = 0;
    double bareCpuMs = 0;
    qint64 peakKiB = 0;
    for (auto _ : state) {
        restartPeak();
        const qint64 before = statusKiB("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        probe.start();
        double cpu = processCpuMs();
        page.engine.scadaengine_createObjects();
        cpuMs += processCpuMs() - cpu;
        stallMs += probe.stop();
        totalMs += clock.nsecsElapsed() / 1e6;
        peakKiB = qMax(peakKiB, statusKiB("VmHWM:") - before);
        state.PauseTiming();
        page.engine.clearAllObjects();
        QCoreApplication::processEvents();
        clock.start();
        cpu = processCpuMs();
        createBare(bareScene, objects, barePixmap());
        bareCpuMs += processCpuMs() - cpu;
        bareMs += clock.nsecsElapsed() / 1e6;
        bareScene.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // Per creation, averaged: one descheduled moment on a busy machine
    // should not stand for all of them.
    state.counters["stall_ms"] = stallMs / n;
    state.counters["stall_goal_ms"] = totalMs / n / 7 + 50;
    state.counters["peak_add_KiB"] = double(peakKiB);
    state.counters["baseline_ms"] = bareMs / n;
    state.counters["vs_baseline"] = bareMs > 0 ? totalMs / bareMs : 0;
    state.counters["us_per_object"] = totalMs * 1e3 / n / objects;
    // The same two in processor time, steadier on a busy machine.
    state.counters["cpu_vs_baseline"] = bareCpuMs > 0 ? cpuMs / bareCpuMs : 0;
    state.counters["cpu_us_per_object"] = cpuMs * 1e3 / n / objects;
}
BENCHMARK(BM_PageCreate)->Arg(200)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Baseline alone: bare proxies holding a label with a static pixmap, and plain texts.
void BM_BareProxies(benchmark::State &state)
{
    QGraphicsScene scene;
    qint64 peakKiB = 0;
    for (auto _ : state) {
        restartPeak();
        const qint64 before = statusKiB("VmRSS:");
        createBare(scene, int(state.range(0)), barePixmap());
        peakKiB = qMax(peakKiB, statusKiB("VmHWM:") - before);
        state.PauseTiming();
        scene.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_add_KiB"] = double(peakKiB);
}
BENCHMARK(BM_BareProxies)->Arg(200)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// 100 open/leave cycles of a 200-object page: what the last 90 add to the
// resident size after the first 10 settled it.
void BM_OpenLeaveCycles(benchmark::State &state)
{
    componentFolder();
    LivePage page(200);
    qint64 growth = 0;
    for (auto _ : state) {
        qint64 settled = 0;
        for (int cycle = 0; cycle < 100; ++cycle) {
            page.engine.scadaengine_createObjects();
            page.engine.clearAllObjects();
            QCoreApplication::processEvents();
            if (cycle == 9)
                settled = statusKiB("VmRSS:");
        }
        growth = statusKiB("VmRSS:") - settled;
    }
    state.counters["rss_growth_KiB"] = double(growth);
}
BENCHMARK(BM_OpenLeaveCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runStationBenchmarks(argc, argv);
}
