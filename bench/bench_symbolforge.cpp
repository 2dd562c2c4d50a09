// libs: SymbolForgeCore Qt5::Widgets
// Choosing a component in the component designer's list: the file read, the
// record with its images and the first image's preview, for a component of
// 50 images of 500 KB; against ComponentFileProcessor::loadFileData of the
// same bytes in the same iteration (vs_load is the ratio of the two).
#include "componentfileprocessor.h"
#include "imagedata.h"
#include "mainwindow.h"
#include "scadacomponentdata.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace symbolforge;

namespace {

// An incompressible PNG of about 500 KB.
QByteArray noisePng()
{
    QImage img(300, 420, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        // Setting the top byte makes every pixel opaque, so only the colour channels carry noise;
        // with the fixed seed 7 every run produces the same image bytes.
        for (int x = 0; x < img.width(); ++x)
            line[x] = rng.generate() | 0xff000000u;
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG", 0);
    return png;
}

// Builds a record holding count entries of the same encoded image, each with suffix png and its
// loop position as index, and saves it through saveFileData; the caller gets saveFileData's
// success flag.
bool writeComponent(const QString &path, const QByteArray &image, int count)
{
    ScadaComponentData data;
    data.setName(QStringLiteral("Bench"));
    data.setCategory(QStringLiteral("Bench"));
    data.setDefaultSize(QSize(100, 100));
    QList<ImageData *> images;
    for (int i = 0; i < count; ++i) {
        images << new ImageData(image);
        images.last()->suffix = QStringLiteral("png");
        images.last()->index = i;
    }
    data.setImages(images);
    return ComponentFileProcessor::saveFileData(&data, path, true);
}

void BM_ChooseComponent(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray image = noisePng();
    // Two files let each iteration switch between rows 0 and 1; setting the index that is already
    // current would change nothing and measure nothing.
    for (const char *name : {"/a.comx", "/b.comx"}) {
        if (!writeComponent(dir.path() + QLatin1String(name), image, 50)) {
            state.SkipWithError("cannot write the component files");
            return;
        }
    }
    // The bytes of a.comx are read once here, so the baseline load in the loop times only the
    // parsing, not the file read.
    QFile file(dir.path() + QStringLiteral("/a.comx"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();

    MainWindow window({QStringLiteral("symbolforge"), QStringLiteral("-dir"), dir.path()});
    auto *list = window.findChild<QListView *>(QStringLiteral("listView_components"));
    QElapsedTimer wait;
    wait.start();
    // Events are pumped for up to 10 s until both files show as rows; after that the benchmark is
    // skipped instead of timing an empty list.
    while (list->model()->rowCount(list->rootIndex()) < 2 && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (list->model()->rowCount(list->rootIndex()) < 2) {
        state.SkipWithError("the list never showed the files");
        return;
    }

    // the first reads fill the page cache and the heap; not what is measured
    for (int row : {0, 1, 0, 1})
        list->setCurrentIndex(list->model()->index(row, 0, list->rootIndex()));
    // Warm-up load: the temporary unique_ptr deletes the record at once.
    std::unique_ptr<ScadaComponentData>(ComponentFileProcessor::loadFileData(bytes, true));

    double chooseNs = 0, loadNs = 0;
    int row = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        list->setCurrentIndex(list->model()->index(row, 0, list->rootIndex()));
        const qint64 choose = t.nsecsElapsed();
        // Alternates 0, 1, 0, …: the warm-up left row 1 current, so the first iteration chooses
        // row 0.
        row = 1 - row;

        t.restart();
        std::unique_ptr<ScadaComponentData> data(ComponentFileProcessor::loadFileData(bytes, true));
        benchmark::DoNotOptimize(data.get());
        // Deleting inside the timed span makes load_ms include freeing the images, as choosing a
        // new component presumably frees the old one.
        data.reset();
        const qint64 load = t.nsecsElapsed();

        chooseNs += choose;
        loadNs += load;
        // Only the choice counts as iteration time; the load figure feeds load_ms and vs_load
        // alone.
        state.SetIterationTime(choose / 1e9);
    }
    state.counters["file_mb"] = bytes.size() / 1e6;
    state.counters["load_ms"] = loadNs / state.iterations() / 1e6;
    // With no iterations loadNs stays 0 and the ratio reports 0 instead of dividing by zero.
    state.counters["vs_load"] = loadNs > 0 ? chooseNs / loadNs : 0;
}

} // namespace

BENCHMARK(BM_ChooseComponent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
