// The live page runtime without a server: the page engine's creation and
// refresh, the item geometry, the scene, the view, the dialog page and the
// text item.
#include "componentfileprocessor.h"
#include "componentloader.h"
#include "datacontainers.h"
#include "imagedata.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "rootitem.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scafileprocessor.h"
#include "sdialog.h"
#include "tableitem.h"
#include "testsupport.h"
#include "textitem.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

using namespace station;

namespace {

RootScadaData *root(int x, int y, int w, int h)
{
    auto *r = new RootScadaData;
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->zVal = 1000;
    return r;
}

TextItemLoadData_t *textRecord(const QString &text, int x = 0, int y = 0)
{
    auto *t = new TextItemLoadData_t;
    t->rootData = root(x, y, 100, 20);
    t->rootData->itemType = ITEM_TEXT;
    t->itemText = text;
    t->txtColor = QStringLiteral("#000000");
    t->bgColor = QStringLiteral("#ff0000");
    return t;
}

ScadaObjectLoadData_t *objectRecord(int uid, int x = 0, int y = 0)
{
    auto *o = new ScadaObjectLoadData_t;
    o->rootData = root(x, y, 40, 40);
    o->rootData->itemType = ITEM_SCADAOBJECT;
    o->uid = uid;
    return o;
}

TableItemLoadData_t *tableRecord()
{
    auto *t = new TableItemLoadData_t;
    t->rootData = root(0, 300, 200, 80);
    t->tableData = {{QStringLiteral("a"), QStringLiteral("b")}};
    return t;
}

// The bytes of a page file holding the given records (which it frees).
QByteArray pageBytes(ScaFileData &page)
{
    // The temporary folder and its file are removed when this function returns, so the saved bytes
    // are read back before that.
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.sca";
    const bool saved = ScaFileProcessor::saveFileData(&page, path);
    // Each record and its geometry are freed whether or not saving worked, so the lists in the
    // page hold freed pointers once this returns and the page must not be used again.
    for (auto *r : qAsConst(page.objects)) { delete r->rootData; delete r; }
    for (auto *r : qAsConst(page.textItems)) { delete r->rootData; delete r; }
    for (auto *r : qAsConst(page.tableItems)) { delete r->rootData; delete r; }
    // A failed save yields empty bytes, which Page treats as no file at all, leaving its data
    // null.
    return saved ? testsupport::readFile(path) : QByteArray();
}

QByteArray pageBytes(int objects, int texts, int tables)
{
    ScaFileData page;
    page.sceneData.pageName = QStringLiteral("Main");
    page.sceneData.pageID = 1;
    // Objects fill rows of ten on a 50 px grid with uids from 1: index i goes to (50 * (i % 10),
    // 50 * (i / 10)), so index 11 lands at (50, 50).
    for (int i = 0; i < objects; ++i)
        page.objects << objectRecord(i + 1, 50 * (i % 10), 50 * (i / 10));
    // Texts are stacked at x 10, 20 px apart, so "Text 0" sits at (10, 0), the place
    // textItemReadOnly expects it to stay.
    for (int i = 0; i < texts; ++i)
        page.textItems << textRecord(QStringLiteral("Text %1").arg(i), 10, 20 * i);
    for (int i = 0; i < tables; ++i)
        page.tableItems << tableRecord();
    return pageBytes(page);
}

// A page's scene, view and engine as the page store makes them.
struct Page
{
    // Members are destroyed in reverse order: data first, then engine, view and scene, so the
    // scene outlives everything drawn on it.
    std::unique_ptr<ScadaScene> scene = std::make_unique<ScadaScene>(nullptr, nullptr, nullptr);
    std::unique_ptr<ScadaView> view = std::make_unique<ScadaView>();
    std::unique_ptr<ScadaEngine> engine = std::make_unique<ScadaEngine>(scene.get(), nullptr);
    std::unique_ptr<ScaFileData> data;

    explicit Page(const QByteArray &bytes = QByteArray())
    {
        view->setScadaScene(scene.get());
        if (!bytes.isEmpty()) {
            // The bytes are copied because the reader takes a non-const pointer; the returned file
            // data is owned by data and stays null when reading fails.
            QByteArray copy = bytes;
            data.reset(engine->scadaengine_readFile(&copy));
        }
    }
    ~Page()
    {
        // Tested because engineGoneDuringCreation resets the engine early; otherwise the items are
        // cleared while the scene still exists.
        if (engine)
            engine->clearAllObjects();
        engine.reset();
    }
};

QImage render(QGraphicsScene &scene, const QRectF &rect)
{
    // The image has the size of rect and the whole of rect is drawn into it, so one scene unit is
    // one pixel and unpainted areas stay white.
    QImage image(rect.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), rect);
    return image;
}

int countColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows its
// namesake fetches.
class TstPageRuntime : public QObject
{
    Q_OBJECT

private slots:
    void creationServesEventLoopSevenTimes();
    void emptyPageStartsRefresh();
    void unparsableBytesCreateNothing_data();
    void unparsableBytesCreateNothing();
    void pathForm();
    void clearDuringCreationStops();
    void engineGoneDuringCreation();
    void refreshPassOneRequestEach();
    void clearThenCreateRebuilds();
    void objectsShowTheirComponent();

    void calculateRotation_data();
    void calculateRotation();
    void correctAngle_data();
    void correctAngle();
    void settersRefreshGeometry();

    void zoomSteps();
    void hoveredPlotKeepsPageStill();
    void gridedPoint();
    void backgroundImageStretched();
    void dialogFitsAndClears();

    void textItemFromRecord();
    void textItemPaper();
    void textItemReadOnly();
};

void TstPageRuntime::creationServesEventLoopSevenTimes()
{
    Page page(pageBytes(40, 30, 1));
    QVERIFY(page.data);
    QList<int> served;
    // The hook records the running count of created items each time creation yields to the event
    // loop.
    page.engine->setYieldHook([&](int created) { served << created; });
    page.engine->scadaengine_createObjects();
    // 70 counted items: step 70 / 7 + 1 = 11; the table (item 71) is not a multiple.
    QCOMPARE(served, QList<int>({11, 22, 33, 44, 55, 66}));
    QCOMPARE(page.engine->objects().size(), 40);
    QCOMPARE(page.engine->textItems().size(), 30);
    QCOMPARE(page.engine->tableItems().size(), 1);
    QCOMPARE(page.scene->items().size() >= 71, true);
    // Creation ends by starting the refresh timer at a 500 ms interval.
    QVERIFY(page.engine->updateTimer()->isActive());
    QCOMPARE(page.engine->updateTimer()->interval(), 500);
    // Placed at the records' x and y.
    QCOMPARE(page.engine->objects().at(11)->pos(), QPointF(50, 50));
}

void TstPageRuntime::emptyPageStartsRefresh()
{
    Page page(pageBytes(0, 0, 0));
    QVERIFY(page.data);
    int served = 0;
    page.engine->setYieldHook([&](int) { ++served; });
    page.engine->scadaengine_createObjects();
    // With nothing to create there is no yield, yet the refresh timer is still started.
    QCOMPARE(served, 0);
    QVERIFY(page.scene->items().isEmpty());
    QVERIFY(page.engine->updateTimer()->isActive());

    // The one pass at creation reaches the tables.
    Page tables(pageBytes(0, 0, 1));
    tables.engine->scadaengine_createObjects();
    // A single refresh pass runs during creation, so a table that has just been created reports an
    // update count of 1.
    QCOMPARE(tables.engine->tableItems().value(0)->updateCount(), 1);
}

// A page nested deeper than the readers allow reads as damaged, as a broken one
// does; deep enough, it would otherwise end the station when shown.
static QByteArray deepPage(int depth)
{
    // Builds depth nested elements inside the root element; at 20000 that is 140000 bytes of
    // opening and closing tags besides the root.
    return "<ScadaFile>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</ScadaFile>";
}

void TstPageRuntime::unparsableBytesCreateNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("unclosed") << QByteArray("<Page><unclosed");
    QTest::newRow("nested 20000 deep") << deepPage(20000);
    QTest::newRow("nested 200000 deep") << deepPage(200000);
}

void TstPageRuntime::unparsableBytesCreateNothing()
{
    QFETCH(QByteArray, bytes);
    Page page;
    // A failed read returns null and the engine keeps no file data; creating afterwards adds no
    // items and leaves the timer stopped.
    QVERIFY(!page.engine->scadaengine_readFile(&bytes));
    QVERIFY(!page.engine->fileData());
    page.engine->scadaengine_createObjects();
    QVERIFY(page.scene->items().isEmpty());
    QVERIFY(!page.engine->updateTimer()->isActive());
}

void TstPageRuntime::pathForm()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("pages"));
    const QString good = dir.path() + "/pages/main.sca";
    QVERIFY(testsupport::writeFile(good, pageBytes(1, 1, 0)));
    QVERIFY(testsupport::writeFile(dir.path() + "/pages/broken.sca", "<Page><unclosed"));
    QVERIFY(testsupport::writeFile(dir.path() + "/pages/deep.sca", deepPage(20000)));

    Page page;
    ScaFileData *out = nullptr;
    // The path form returns the given path without its ".sca" suffix and hands the file data out
    // through out.
    QCOMPARE(page.engine->scadaengine_readFile(good, &out), dir.path() + "/pages/main");
    // The caller owns the returned file data, while the engine still points at it through
    // fileData.
    std::unique_ptr<ScaFileData> owned(out);
    QVERIFY(out);
    QCOMPARE(page.engine->fileData(), out);
    QCOMPARE(out->objects.size(), 1);

    for (const QString &bad :
         {dir.path() + "/pages/missing.sca", dir.path() + "/pages/broken.sca", dir.path() + "/pages/deep.sca"}) {
        ScaFileData *none = nullptr;
        // A missing, broken or too deeply nested file gives "READ_ERROR", leaves the out pointer
        // null and keeps the data of the previous good read.
        QCOMPARE(page.engine->scadaengine_readFile(bad, &none), QStringLiteral("READ_ERROR"));
        QVERIFY(!none);
        QCOMPARE(page.engine->fileData(), out);
    }
}

void TstPageRuntime::clearDuringCreationStops()
{
    Page page(pageBytes(20, 20, 1));
    QList<int> served;
    // There are 40 counted items, so the yields fall every 6 items; the clear is queued at the
    // second yield.
    page.engine->setYieldHook([&](int created) {
        served << created;
        // The page is left while it is being built: the event loop served
        // during creation runs the page store's clear.
        if (served.size() == 2)
            QTimer::singleShot(0, page.engine.get(), &ScadaEngine::clearAllObjects);
    });
    page.engine->scadaengine_createObjects();
    // No yield comes after the second one, so creation stops once the queued clear has run,
    // leaving no items and a stopped timer.
    QCOMPARE(served.size(), 2);
    QVERIFY(page.scene->items().isEmpty());
    QVERIFY(page.engine->objects().isEmpty());
    QVERIFY(page.engine->textItems().isEmpty());
    QVERIFY(!page.engine->updateTimer()->isActive());

    // Opened again: built whole.
    page.engine->setYieldHook(nullptr);
    page.engine->scadaengine_createObjects();
    QCOMPARE(page.engine->objects().size(), 20);
    QVERIFY(page.engine->updateTimer()->isActive());
}

void TstPageRuntime::engineGoneDuringCreation()
{
    // The page store drops the page (engine, then scene) while it is built.
    auto page = std::make_unique<Page>(pageBytes(20, 0, 0));
    // A raw pointer is kept because the hook resets page->engine while this call is still running.
    ScadaEngine *engine = page->engine.get();
    engine->setYieldHook([&](int) {
        page->engine->clearAllObjects();
        // The engine is destroyed inside its own creation call; the test expects the call to
        // return with the scene emptied and nothing else run on the engine.
        page->engine.reset();
    });
    engine->scadaengine_createObjects();
    QVERIFY(!page->engine);
    QVERIFY(page->scene->items().isEmpty());
    page->data.reset();
}

void TstPageRuntime::refreshPassOneRequestEach()
{
    Page page(pageBytes(3, 0, 1));
    page.engine->scadaengine_createObjects();
    // The timer is stopped so that only the explicit calls below run refresh passes.
    page.engine->updateTimer()->stop();
    QSignalSpy screens(page.engine.get(), &ScadaEngine::request_screen_change);
    QSignalSpy links(page.engine.get(), &ScadaEngine::request_weblink_open);
    TableItem *table = page.engine->tableItems().at(0);
    const int tablePasses = table->updateCount();

    const QList<ScadaObject *> objects = page.engine->objects();
    // The signal carries the value as it was set here, 10 for object 0 and 12 for object 2.
    objects.at(0)->setPendingPageTarget(7 + 3);
    objects.at(2)->setPendingPageTarget(9 + 3);
    page.engine->scadaengine_updatescene();
    // Each pass emits at most one screen change: the first pass takes object 0's target and the
    // second takes object 2's.
    QCOMPARE(screens.size(), 1);
    QCOMPARE(screens.at(0).at(0).toInt(), 10);
    // Every pass also updates the table once, whether or not it emits a request.
    QCOMPARE(table->updateCount(), tablePasses + 1);
    page.engine->scadaengine_updatescene();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(1).at(0).toInt(), 12);
    QCOMPARE(table->updateCount(), tablePasses + 2);
    page.engine->scadaengine_updatescene();
    // Once both targets have been taken, a third pass emits nothing.
    QCOMPARE(screens.size(), 2);

    // An empty but set link is still a request; a taken one is gone.
    objects.at(1)->setPendingWebLink(QStringLiteral(""));
    page.engine->scadaengine_updatescene();
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.at(0).at(0).toString(), QString());
    // Emitting the link also takes it, so it reads as null afterwards and the next pass emits no
    // second request.
    QVERIFY(objects.at(1)->pendingWebLink().isNull());
    page.engine->scadaengine_updatescene();
    QCOMPARE(links.size(), 1);
    QVERIFY(screens.size() == 2);
}

void TstPageRuntime::clearThenCreateRebuilds()
{
    Page page(pageBytes(5, 3, 1));
    page.engine->scadaengine_createObjects();
    QList<const ScadaObjectLoadData_t *> before;
    for (ScadaObject *o : page.engine->objects())
        before << o->bLoadData();
    page.engine->clearAllObjects();
    QVERIFY(page.scene->items().isEmpty());
    QVERIFY(!page.engine->updateTimer()->isActive());
    // Clearing removes the items and stops the timer but keeps the engine's file data, so the page
    // can be created again.
    QCOMPARE(page.engine->fileData(), page.data.get());
    page.engine->scadaengine_createObjects();
    QList<const ScadaObjectLoadData_t *> after;
    for (ScadaObject *o : page.engine->objects())
        after << o->bLoadData();
    // The rebuilt objects point at the same load records and in the same order, because both
    // builds walk the same file data.
    QCOMPARE(after, before);
    QCOMPARE(page.engine->textItems().size(), 3);
    QCOMPARE(page.engine->tableItems().size(), 1);
}

void TstPageRuntime::objectsShowTheirComponent()
{
    // Two components: still pictures, and an animation.
    QTemporaryDir folder;
    // Saves a component holding a single image under the given uid, writing it to uid.comx in the
    // temporary folder.
    auto write = [&](const QString &uid, const QByteArray &bytes, const QString &suffix) {
        ScadaComponentData component;
        component.setName(uid);
        component.setUid(uid);
        auto *image = new ImageData(bytes);
        image->suffix = suffix;
        component.setImages({image});
        QVERIFY(ComponentFileProcessor::saveFileData(&component, folder.filePath(uid + ".comx"), false));
    };
    QImage still(16, 16, QImage::Format_ARGB32);
    still.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(still.save(&buffer, "PNG"));
    write("still", png, "png");
    QFile gif(":/images/load.gif");
    QVERIFY(gif.open(QIODevice::ReadOnly));
    write("moving", gif.readAll(), "gif");
    // The loader is one shared instance, so this load path stays set for the tests that run after
    // this one.
    ComponentLoader::instance()->setLoadPath(folder.path());

    ScaFileData file;
    for (const char *uid : {"still", "still", "moving", "missing"}) {
        // Objects sit 50 px apart along the top row with uids from 1, so object 0 covers (0, 0) to
        // (40, 40), the area rendered below.
        file.objects << objectRecord(file.objects.size() + 1, 50 * file.objects.size());
        file.objects.last()->componentUid = QString::fromLatin1(uid);
    }
    Page page(pageBytes(file));
    page.engine->scadaengine_createObjects();
    const QList<ScadaObject *> objects = page.engine->objects();
    QCOMPARE(objects.size(), 4);
    auto label = [&](int i) { return objects.at(i)->imageLabel(); };
    QVERIFY(objects.at(0)->objectAddSuccesful());
    // One decoded picture for every object showing it.
    QVERIFY(!label(0)->pixmap(Qt::ReturnByValue).isNull());
    // An equal cache key means both labels show the same pixmap, so the shared component is
    // decoded only once.
    QCOMPARE(label(1)->pixmap(Qt::ReturnByValue).cacheKey(), label(0)->pixmap(Qt::ReturnByValue).cacheKey());
    QVERIFY(label(2)->movie() && label(2)->movie()->isValid());
    // An object whose component uid matches no file in the folder reports that adding it failed.
    QVERIFY(!objects.at(3)->objectAddSuccesful());
    // drawn by the object, scaled to its 40 x 40
    QCOMPARE(countColour(render(*page.scene, QRectF(0, 0, 40, 40)), qRgb(0, 0, 255)), 1600);
}

void TstPageRuntime::calculateRotation_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("hFlipped");
    QTest::addColumn<QList<int>>("expected"); // bounding w, h, x offset, y offset
    QTest::newRow("0") << 40 << 20 << 0 << false << QList<int>{40, 20, 0, 0};
    // Expected values are taken as the test lists them: at 90 degrees a 40 x 20 item gives a 19 x
    // 39 box with x offset 19.
    QTest::newRow("90") << 40 << 20 << 90 << false << QList<int>{19, 39, 19, 0};
    QTest::newRow("180") << 40 << 20 << 180 << false << QList<int>{40, 20, 39, 19};
    QTest::newRow("0 flipped") << 40 << 20 << 0 << true << QList<int>{40, 20, 40, 0};
    // A negative rotation gives the negative sizes and offsets listed here.
    QTest::newRow("-90 first quadrant") << 40 << 20 << -90 << false << QList<int>{-19, -39, -19, 0};
}

void TstPageRuntime::calculateRotation()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, rotation);
    QFETCH(bool, hFlipped);
    QFETCH(QList<int>, expected);
    RootScadaData data;
    data.w = w;
    data.h = h;
    data.rotation = rotation;
    data.hFlipped = hFlipped;
    // The item reads its geometry from the record, and calculateRotation works out the box and
    // offsets from w, h, rotation and hFlipped.
    RootItem item(&data);
    item.calculateRotation();
    QCOMPARE((QList<int>{item.boundingWidth(), item.boundingHeight(), item.xOffset(), item.yOffset()}), expected);
}

void TstPageRuntime::correctAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("expected");
    // Whole turns are removed while the sign is kept: 720 becomes 0, -450 becomes -90, and 359.5
    // is left as it is.
    QTest::newRow("720") << 720.0 << 0.0;
    QTest::newRow("-360") << -360.0 << 0.0;
    QTest::newRow("359.5") << 359.5 << 359.5;
    QTest::newRow("-450") << -450.0 << -90.0;
}

void TstPageRuntime::correctAngle()
{
    QFETCH(double, angle);
    QFETCH(double, expected);
    QCOMPARE(RootItem::correctAngle(angle), expected);
}

void TstPageRuntime::settersRefreshGeometry()
{
    RootScadaData data;
    RootItem item(&data);
    // Each setter writes the record and works out the geometry again, so the bounding width
    // follows at once.
    item.setScadaItemW(40);
    item.setScadaItemH(20);
    QCOMPARE(item.boundingWidth(), 40);
    item.setScadaItemRotation(90);
    QCOMPARE(item.boundingWidth(), 19);
    QCOMPARE(item.xOffset(), 19);
    // Writing the record leaves the results as they were.
    data.rotation = 0;
    data.w = 80;
    QCOMPARE(item.boundingWidth(), 19);
    QCOMPARE(item.xOffset(), 19);
    // The next setter works from every current field, so with rotation 0 and w 80 the width
    // becomes 80.
    item.setScadaItemH(20);
    QCOMPARE(item.boundingWidth(), 80);

    // A default item makes its own record with w 20, zVal 1000 and the name "None"; the test frees
    // that record by hand below.
    RootItem fresh;
    QCOMPARE(fresh.scadaItemW(), 20);
    QCOMPARE(fresh.scadaItemZVal(), 1000);
    QCOMPARE(fresh.scadaItemName(), QStringLiteral("None"));
    delete fresh.rootData();
}

void TstPageRuntime::zoomSteps()
{
    ScadaScene scene(nullptr, nullptr, nullptr);
    scene.setSceneRect(0, 0, 2000, 2000);
    ScadaView view;
    view.setScadaScene(&scene);
    view.resize(400, 300);
    QSignalSpy zoomed(&view, &ScadaView::zoomChanged);
    // The translation is set before zooming so the test can check that resetting the zoom keeps
    // it.
    view.translate(15, 25);
    const QTransform before = view.transform();
    for (int i = 0; i < 10; ++i)
        view.zoomIn(QPoint(100, 100));
    QCOMPARE(zoomed.size(), 10);
    QVERIFY(std::abs(view.zoomFactor() - std::pow(1.1, 10)) < 1e-9);
    QVERIFY(std::abs(view.transform().m11() - 2.5937) < 1e-4);
    view.resetZoom();
    QCOMPARE(view.zoomFactor(), 1.0);
    QCOMPARE(view.transform().m11(), 1.0);
    QCOMPARE(view.transform().dx(), before.dx());
    QCOMPARE(view.transform().dy(), before.dy());

    // Turning the wheel downward with Control held zooms out by one step from 1.0, to 0.9.
    QWheelEvent wheel(QPointF(50, 50), QPointF(view.viewport()->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QVERIFY(std::abs(view.zoomFactor() - 0.9) < 1e-12);

    // A right click with Control held brings the zoom back to 1.
    QTest::mousePress(view.viewport(), Qt::RightButton, Qt::ControlModifier, QPoint(20, 20));
    QCOMPARE(view.zoomFactor(), 1.0);
}

void TstPageRuntime::hoveredPlotKeepsPageStill()
{
    ScadaScene scene(nullptr, nullptr, nullptr);
    scene.setSceneRect(0, 0, 400, 4000);
    ScadaView view;
    view.setScadaScene(&scene);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.verticalScrollBar();
    // The view is scrolled part of the way down, so a wheel turn has room to move the page either
    // way.
    bar->setValue(1000);
    auto turn = [&] {
        QWheelEvent wheel(QPointF(50, 50), QPointF(view.viewport()->mapToGlobal(QPoint(50, 50))), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };
    const QPointF top = view.mapToScene(0, 0);
    QCustomPlot plot;
    // While the scene has a hovered plot, the wheel turn must leave the page and its scrollbar
    // exactly where they were.
    scene.setHoveredPlot(&plot);
    turn();
    QCOMPARE(view.mapToScene(0, 0), top);
    QCOMPARE(bar->value(), 1000);
    scene.setHoveredPlot(nullptr);
    turn();
    // Without a hovered plot, a downward turn scrolls the page down.
    QVERIFY(view.mapToScene(0, 0).y() > top.y());
}

void TstPageRuntime::gridedPoint()
{
    // Coordinates snap to a 10 px grid by dropping the remainder toward zero: 27.9 becomes 20,
    // -13.2 becomes -10 and -9.9 becomes 0.
    QCOMPARE(ScadaScene::gridedPt(QPointF(27.9, -13.2)), QPoint(20, -10));
    QCOMPARE(ScadaScene::gridedPt(QPointF(-9.9, 10)), QPoint(0, 10));
}

void TstPageRuntime::backgroundImageStretched()
{
    ScadaScene scene(nullptr, nullptr, nullptr);
    scene.setSceneRect(0, 0, 200, 100);
    scene.setBgColor(QColor(Qt::red));
    ScadaView view;
    view.setScadaScene(&scene);
    // With no frame and no scrollbars the viewport is the whole 400 x 300 widget, so fixed pixels
    // can be sampled.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(400, 300);
    QPixmap small(20, 10);
    small.fill(Qt::green);
    // A 20 x 10 image is used on a 200 x 100 page, so a stretched picture covers the whole page
    // while an unstretched one would cover only one corner.
    view.setBgim(small);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.viewport()->grab().toImage();
    const QPoint pageTopLeft = view.mapFromScene(QPointF(0, 0));
    const QPoint pageBottomRight = view.mapFromScene(QPointF(199, 99));
    // Stretched: green from corner to corner of the page, not just 20 x 10.
    QCOMPARE(QColor(shot.pixel(pageTopLeft + QPoint(2, 2))), QColor(Qt::green));
    QCOMPARE(QColor(shot.pixel(pageBottomRight - QPoint(2, 2))), QColor(Qt::green));
    // Around the page: the page colour.
    QCOMPARE(QColor(shot.pixel(3, 3)), QColor(Qt::red));
    QCOMPARE(QColor(shot.pixel(396, 296)), QColor(Qt::red));
}

void TstPageRuntime::dialogFitsAndClears()
{
    using Close = std::function<void(SDialog &)>;
    // The three ways a user can close the dialog, each expected to hide it and clear the page.
    const QList<QPair<QString, Close>> ways = {
        {"close", [](SDialog &d) { d.close(); }},
        {"reject", [](SDialog &d) { d.reject(); }},
        {"escape", [](SDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto &way : ways) {
        Page page(pageBytes(2, 1, 0));
        page.engine->scadaengine_createObjects();
        // The rectangle is larger than the two objects and the text, so it alone sets the items'
        // bounding box.
        auto *span = page.scene->addRect(0, 0, 400, 200, QPen(Qt::NoPen));
        Q_UNUSED(span);
        SDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(dialog.objectName(), QStringLiteral("SDialog"));
        dialog.setEngine(page.engine.get());
        auto *layout = new QGridLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        // The dialog holds the view, as the page store makes it.
        ScadaView *view = page.view.release();
        view->setParent(&dialog);
        layout->addWidget(view);
        dialog.setView(view);
        dialog.resize(500, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The items' box, widened by a tenth to (0, 0, 440, 220), fills the view
        // (fitInView keeps a 2 px margin).
        const QRect port = view->viewport()->rect();
        // For a 500 x 300 viewport this is min(496 / 440, 296 / 220), about 1.127.
        const double expected = qMin((port.width() - 4) / 440.0, (port.height() - 4) / 220.0);
        QVERIFY2(std::abs(view->transform().m11() - expected) < 1e-6,
                 qPrintable(QString("%1: %2 %3 %4x%5 %6").arg(way.first).arg(view->transform().m11()).arg(expected).arg(port.width()).arg(port.height()).arg(page.scene->itemsBoundingRect().width())));
        QVERIFY(page.engine->updateTimer()->isActive());

        // Closing in any of the three ways must stop the refresh and remove the engine's items.
        way.second(dialog);
        QVERIFY2(!dialog.isVisible(), qPrintable(way.first));
        QVERIFY2(page.engine->objects().isEmpty(), qPrintable(way.first));
        QVERIFY(page.engine->textItems().isEmpty());
        QVERIFY(!page.engine->updateTimer()->isActive());
    }
}

void TstPageRuntime::textItemFromRecord()
{
    ScadaScene scene(nullptr, nullptr, nullptr);
    std::unique_ptr<TextItemLoadData_t> record(textRecord(QStringLiteral("Boiler")));
    // The text record does not own its geometry, so a second owner frees it.
    std::unique_ptr<RootScadaData> geometry(record->rootData);
    record->rootData->rotation = 5;
    record->isBold = true;
    auto *item = new TextItem(record.get(), &scene);
    scene.addItem(item);
    // The checks expect a 14 px font and bold weight 75 when the record gives no size, with z
    // value 1000 coming from root().
    QCOMPARE(item->type(), QGraphicsItem::UserType + 6);
    QCOMPARE(item->font().pixelSize(), 14);
    QCOMPARE(item->font().weight(), 75);
    QCOMPARE(item->rotation(), 90.0);
    QCOMPARE(item->toPlainText(), QStringLiteral("Boiler"));
    QCOMPARE(item->zValue(), 1000.0);
    QCOMPARE(item->textInteractionFlags(), Qt::NoTextInteraction);

    // A pixel size set in the record replaces the default size of 14.
    record->txtPixelSize = 22;
    record->rootData->rotation = 1;
    auto *second = new TextItem(record.get(), &scene);
    QCOMPARE(second->font().pixelSize(), 22);
    QCOMPARE(second->rotation(), 90.0);
    // The second item was never added to the scene, so it is deleted by hand; scene.clear deletes
    // the first.
    delete second;
    scene.clear();
    // Items never free their records.
    QCOMPARE(record->itemText, QStringLiteral("Boiler"));
}

void TstPageRuntime::textItemPaper()
{
    ScadaScene scene(nullptr, nullptr, nullptr);
    std::unique_ptr<TextItemLoadData_t> record(textRecord(QStringLiteral("Paper")));
    std::unique_ptr<RootScadaData> geometry(record->rootData);
    auto *item = new TextItem(record.get(), &scene);
    scene.addItem(item);
    const QRectF area = item->sceneBoundingRect();
    // Before drawPaper the record's red background is not painted at all.
    QCOMPARE(countColour(render(scene, area), qRgb(255, 0, 0)), 0);
    item->drawPaper(true);
    // With paper on, more than half of the item's area turns red.
    QVERIFY(countColour(render(scene, area), qRgb(255, 0, 0)) > int(area.width() * area.height() / 2));
}

void TstPageRuntime::textItemReadOnly()
{
    // The single text is "Text 0" at (10, 0), as pageBytes lays it out.
    Page page(pageBytes(0, 1, 0));
    page.scene->setSceneRect(0, 0, 300, 200);
    page.engine->scadaengine_createObjects();
    TextItem *text = page.engine->textItems().value(0);
    QVERIFY(text);
    page.view->resize(320, 220);
    page.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    const QPoint at = page.view->mapFromScene(text->sceneBoundingRect().center());
    // Clicking, double-clicking, typing and deleting on the text must leave its content, its
    // record, its position and its interaction flags unchanged.
    QTest::mouseClick(page.view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(page.view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClicks(page.view->viewport(), "xyz");
    QTest::keyClick(page.view->viewport(), Qt::Key_Backspace);
    QTest::keyClick(page.view->viewport(), Qt::Key_Delete);
    QCOMPARE(text->toPlainText(), QStringLiteral("Text 0"));
    QCOMPARE(text->tLoadData()->itemText, QStringLiteral("Text 0"));
    QCOMPARE(text->pos(), QPointF(10, 0));
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
}

// The class is declared in this source file, so its moc output is included here, and QTEST_MAIN
// provides the application that the widget tests need.
QTEST_MAIN(TstPageRuntime)
#include "tst_pageruntime.moc"
