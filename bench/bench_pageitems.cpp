// libs: pagesmith workbench Qt5::Widgets
// One render of an editor page of component objects (64 x 64 pictures in
// boxes of 48 to 96 units, turned by quarter turns and mirrored) into a
// 1920 x 1080 image, next to drawing the same pictures smoothly scaled into
// the same boxes with plain QPainter::drawPixmap (vs_drawPixmap). Run for the
// whole page of 2,000 objects and for its unlabelled and labelled halves,
// with the objects' per-size pictures on (cached 1) and off (cached 0).
#include "componentloader.h"
#include "imagedata.h"
#include "programsettings.h"
#include "scadacomponentdata.h"
#include "scadaobject.h"
#include "scadascene.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using pagesmith::ScadaObject;
using pagesmith::ScadaScene;

namespace {

constexpr int Objects = 2000;

QByteArray picture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The page document's records for the objects; the page outlives its items.
struct Record
{
    ScadaObjectLoadData_t object;
    RootScadaData root;
};

struct Page
{
    // which: 0 all, 1 the unlabelled half, 2 the labelled half.
    explicit Page(int which)
    {
        auto *component = new ScadaComponentData;
        component->setUid(QStringLiteral("bench-64"));
        component->setDefaultSize(QSize(64, 64));
        auto *image = new ImageData(picture());
        image->suffix = QStringLiteral("png");
        component->setImages({image});
        scene.componentLoader()->addComponent(component);
        scene.setSceneRect(0, 0, 1920, 1080);
        pixmap.loadFromData(picture());
        for (int i = 0; i < Objects; ++i) {
            const bool labelled = i % 2 == 1;
            if ((which == 1 && labelled) || (which == 2 && !labelled))
                continue;
            auto rec = std::make_unique<Record>();
            rec->object.rootData = &rec->root;
            rec->object.componentUid = component->uid();
            rec->object.tagID_label = labelled ? 5 : -1;
            rec->object.labelText = QStringLiteral("%.1f bar");
            rec->object.labelStyleSheet = QStringLiteral("font: 12px \"Arial\";");
            rec->root.w = 48 + (i * 7) % 49;
            rec->root.h = 48 + (i * 11) % 49;
            rec->root.rotation = (i % 4) * 90;
            rec->root.hFlipped = i % 3 == 0;
            rec->root.vFlipped = i % 5 == 0;
            auto *item = new ScadaObject(&scene, &rec->object);
            scene.addItem(item);
            item->setPos((i % 50) * 38, (i / 50) * 27);
            boxes.push_back(QRectF(item->pos(), QSizeF(rec->root.w, rec->root.h)).toRect());
            records.push_back(std::move(rec));
        }
    }
    ~Page() { scene.clear(); }

    ScadaScene scene;
    std::vector<std::unique_ptr<Record>> records;
    std::vector<QRect> boxes;
    QPixmap pixmap;
};

void BM_PageRender(benchmark::State &state)
{
    Page page(int(state.range(0)));
    ScadaObject::setPaintCaching(state.range(1) != 0);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    double rendered = 0;
    double plain = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        target.fill(Qt::white);
        {
            QPainter p(&target);
            page.scene.render(&p, QRectF(0, 0, 1920, 1080), page.scene.sceneRect());
        }
        rendered += timer.nsecsElapsed();
        state.PauseTiming();
        timer.restart();
        target.fill(Qt::white);
        {
            QPainter p(&target);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            for (const QRect &box : page.boxes)
                p.drawPixmap(box, page.pixmap);
        }
        plain += timer.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(page.boxes.size());
    state.counters["vs_drawPixmap"] = rendered / plain;
    ScadaObject::setPaintCaching(true);
}

} // namespace

BENCHMARK(BM_PageRender)
    ->ArgNames({"all0_unlabelled1_labelled2", "cached"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The scenes' own loader reads the library folder: keep it empty.
    QTemporaryDir lib;
    // The tools' settings file is written in the current folder.
    QDir::setCurrent(lib.path());
    ProgramSettings::instance()->setLibdir(lib.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
