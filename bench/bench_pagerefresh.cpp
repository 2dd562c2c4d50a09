// libs: StationCore
// The live page's refresh: one pass of the page engine's work over 1000
// component objects (all 18 slots bound, "${...}" tooltips, 20 active alarms
// on bound tags, no value change), next to its bare part in the same run:
// the pass's 18,000 tag-table reads and 1000 update() calls (vs_baseline;
// goal at most 4, with no image built: images_built 0). And creating 1000
// objects against 5 and against 500 loaded components: the uid lookup must
// not grow with the number of components. And a page of 1000 or 5000 small
// objects whose image and label tags all change every pass, refreshed and
// painted in a shown view, next to as many pixmap and text item pairs given
// a new picture and text and painted the same way (vs_baseline; goal at most
// 3), with the pass's share of one core at the engine's 500 ms period
// (cpu_share_pct; goal at most 15 at 5000).
#include <benchmark/benchmark.h>

#include "benchstation.h"

#include "alarmhandler.h"
#include "comm.h"
#include "projectdata.h"
#include "scadaengine.h"
#include "scadaview.h"
#include "scafileprocessor.h"
#include "componentfileprocessor.h"
#include "componentloader.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "imagedata.h"
#include "scadacomponentdata.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "stationwindow.h"
#include "tagvaluecodec.h"
#include "tgchfileprocessor.h"
#include "user/tagstatemessage.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QSettings>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <vector>

using namespace station;
using namespace kavo::mRti;

namespace {

constexpr int ObjectCount = 1000;
constexpr int AlarmCount = 20;

using BenchWindow = SilentStationWindow;

// Builds a 32 by 32 PNG filled with one colour, with the hue wrapped into 0..359, so each hue
// gives a distinct picture; for example component 3's third image uses hue 3 * 7 + 2 * 40 = 101.
QByteArray pngBytes(int hue)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(hue % 360, 200, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A folder of count component files ("uid-<n>", three still images each).
QString componentFolder(int count)
{
    // The static temporary folder lives until the process ends and holds one subfolder per count,
    // such as c5 and c500, so every benchmark asking for the same count shares one set of files.
    static QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("c%1").arg(count));
    // A folder that already exists is returned as it is, so the component files are written only
    // on the first call for each count.
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    for (int c = 0; c < count; ++c) {
        ScadaComponentData component;
        component.setName(QStringLiteral("c%1").arg(c));
        component.setUid(QStringLiteral("uid-%1").arg(c));
        QList<ImageData *> images;
        for (int i = 0; i < 3; ++i) {
            // Each component gets three pictures whose hues are 40 apart; component 0's hues 0, 40
            // and 80 are the same ones BarePairs uses.
            auto *image = new ImageData(pngBytes(c * 7 + i * 40));
            image->suffix = QStringLiteral("png");
            image->index = i;
            images << image;
        }
        component.setImages(images);
        ComponentFileProcessor::saveFileData(&component, folder + QStringLiteral("/c%1.comx").arg(c), false);
    }
    return folder;
}

// Packs an object and a slot into one tag id, so every pair with slot below SlotCount gets its own
// id; with 18 slots, object 2 slot 11 gives 47. The changing page's ids start at ChangingFirstTag
// and must stay above ObjectCount * SlotCount so the two sets never meet.
int tagOf(int object, int slot)
{
    return object * ScadaObject::SlotCount + slot;
}

// A station core with the tag table filled (values that leave every object
// where it is) and 20 alarms active on objects' tags.
struct Station
{
    QTemporaryDir home;
    // Members are built in declaration order, so the window exists before the core is made from
    // its address and is destroyed only after the core.
    BenchWindow window;
    std::unique_ptr<CoreApp> core;

    Station()
    {
        core = std::make_unique<CoreApp>(&window);
        // projectPath is joined to file names without a separator, so it has to end with one.
        core->initPaths(QStringLiteral("RefreshBench"));
        const QString folder = core->proInfo().projectPath;
        QDir().mkpath(folder);
        {
            QSettings ini(folder + QStringLiteral("HalvorenScada.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("EtiketDosyasi/EtiketFile"), QStringLiteral("tags.xml"));
        }
        core->readIniFile();
        // One channel with id 1 and one tag per alarm: alarm a sits on slot 11 of object a * 50,
        // giving alarmed objects 0, 50, ..., 950 and alarm ids 1 to 20.
        FileDataTree tree;
        auto *channel = new pKanalDef_t;
        channel->Id = 1;
        channel->Name = QStringLiteral("Ch1");
        tree.channels << channel;
        for (int a = 0; a < AlarmCount; ++a) {
            auto *tag = new pEtiketDef_t;
            tag->Id = tagOf(a * (ObjectCount / AlarmCount), 11);
            tag->Name = QStringLiteral("Tag%1").arg(tag->Id);
            tag->Kanal_Id = 1;
            tree.tags << tag;
            auto *alarm = new pAlarmItem_t;
            alarm->Id = a + 1;
            alarm->alarm_name = QStringLiteral("Alarm%1").arg(a + 1);
            alarm->tagID = tag->Id;
            alarm->comp_type = 1;
            tree.alarms << alarm;
        }
        TgchFileProcessor::writeToFile(&tree, folder + QStringLiteral("tags.xml"));
        // The tree's channels, tags and alarms are allocated here and freed here once the tag file
        // is written; loadChTgData then reads that file.
        qDeleteAll(tree.channels);
        qDeleteAll(tree.tags);
        qDeleteAll(tree.alarms);
        core->loadChTgData();
        // Each active entry names an alarm id from 1 to 20, so all 20 alarms written above are
        // active.
        QList<AlarmLog> active;
        for (int a = 0; a < AlarmCount; ++a) {
            AlarmLog log;
            log.alarm_id = a + 1;
            log.currentState = ALRM_STATE_ACTIVE;
            log.trigertime = 1000;
            active << log;
        }
        AlarmHandler::instance()->setActiveAlarmList(active);

        QList<pEtiketItem_t> items;
        // Gives every object and slot a value. Image is o % 3; position follows the same 50-column
        // grid of 20 units that Page uses, and width and height are 40 like Page's boxes. For
        // object 73 that is image 1 at x 460, y 20.
        for (int o = 0; o < ObjectCount; ++o) {
            for (int slot = 0; slot < ScadaObject::SlotCount; ++slot) {
                double value = 1;
                switch (slot) {
                case ScadaObject::ImageSlot: value = o % 3; break;
                case ScadaObject::PosXSlot: value = 20 * (o % 50); break;
                case ScadaObject::PosYSlot: value = 20 * (o / 50); break;
                case ScadaObject::WidthSlot:
                case ScadaObject::HeightSlot: value = 40; break;
                case ScadaObject::RotationSlot:
                case ScadaObject::MaskColorSlot: value = 0; break;
                default: break;
                }
                pEtiketItem_t it;
                it.Id = quint32(tagOf(o, slot));
                it.Type = E_VARIABLETYPE_DBL;
                it.RxCount = 7;
                TagValueCodec::writeValue(E_VARIABLETYPE_DBL, value, it.buffer);
                items << it;
                // Values are sent in messages of 1000 items; the last call sends whatever is left
                // over.
                if (items.size() == 1000) {
                    deliver(items);
                    items.clear();
                }
            }
        }
        deliver(items);
    }
    ~Station()
    {
        // Clears the singleton's alarm list so it does not keep this station's alarms after the
        // station is gone.
        AlarmHandler::instance()->setActiveAlarmList({});
    }

    void deliver(const QList<pEtiketItem_t> &items)
    {
        // An empty list sends nothing, so a count that is an exact multiple of 1000 adds no empty
        // message.
        if (items.isEmpty())
            return;
        // Wraps the items in a tag state message, copies its buffer into a message and passes it
        // straight to onMessageReceived on the core's comm object.
        user::TagStateMessage states;
        states.setTagData(items);
        msg::Message m;
        m.setBuffer(states.getBuffer(), states.getBufferSize());
        core->commer()->onMessageReceived(m);
    }
};

Station &station()
{
    // Built on the first call and then shared by every benchmark in the run, so the tag table and
    // the alarms are set up only once.
    static Station s;
    return s;
}

// A page of objects; the records outlive the items.
struct Page
{
    std::vector<std::unique_ptr<ScadaObjectLoadData_t>> records;
    std::vector<std::unique_ptr<RootScadaData>> roots;
    // The scene is held by a pointer so BM_CreateObjects can destroy the items on their own while
    // the records stay alive.
    std::unique_ptr<ScadaScene> scene = std::make_unique<ScadaScene>(nullptr, nullptr, nullptr);
    QList<ScadaObject *> objects;

    // Places the objects in a 50-column grid with a 20-unit step and 40-unit boxes. The component
    // uid cycles, so with 5 components object 7 uses uid-2. Every tag field is bound to tagOf(o,
    // slot). The tooltip names the slot 11 tag, which is the alarm tag for alarmed objects.
    Page(int components, Comm *comm)
    {
        for (int o = 0; o < ObjectCount; ++o) {
            auto record = std::make_unique<ScadaObjectLoadData_t>();
            auto root = std::make_unique<RootScadaData>();
            root->x = 20 * (o % 50);
            root->y = 20 * (o / 50);
            root->w = root->h = 40;
            root->itemType = ITEM_SCADAOBJECT;
            record->rootData = root.get();
            record->componentUid = QStringLiteral("uid-%1").arg(o % components);
            // The fields are listed in slot order, and the loop below relies on that order to give
            // field slot the id tagOf(o, slot).
            int *ids[] = {&record->tagID_eventTarget, &record->tagID_image,    &record->tagID_label,
                             &record->tagID_posx,        &record->tagID_posy,     &record->tagID_width,
                             &record->tagID_height,      &record->tagID_rotAng,   &record->tagID_txtColor,
                             &record->tagID_maskColor,   &record->tagID_maskOpac, &record->tagID_cusProp1,
                             &record->tagID_cusProp2,    &record->tagID_cusProp3, &record->tagID_cusProp4,
                             &record->tagID_cusProp5,    &record->tagID_cusProp6, &record->tagID_cusProp7};
            for (int slot = 0; slot < ScadaObject::SlotCount; ++slot)
                *ids[slot] = tagOf(o, slot);
            record->labelText = QStringLiteral("%.1f bar");
            record->tooltip = QStringLiteral("Pump %1: ${%2} bar").arg(o).arg(tagOf(o, 11));
            auto *object = new ScadaObject(scene.get(), record.get(), ITEM_SCADAOBJECT);
            scene->addItem(object);
            object->setCommInterface(comm);
            objects << object;
            records.push_back(std::move(record));
            roots.push_back(std::move(root));
        }
    }
    // The scene, and with it every item, is destroyed before the records and roots that the items
    // point to.
    ~Page() { scene.reset(); }

    // Adds up each object's image build count; the benchmarks compare this sum before and after
    // the measured passes.
    int imagesBuilt() const
    {
        int n = 0;
        for (const ScadaObject *o : objects)
            n += o->imageBuildCount();
        return n;
    }
};

void BM_RefreshPass(benchmark::State &state)
{
    Comm *comm = station().core->commer();
    ComponentLoader::instance()->setLoadPath(componentFolder(500));
    Page page(500, comm);
    // The settling pass runs outside the timing, so only steady passes with unchanged values are
    // measured.
    for (ScadaObject *o : page.objects) // settle: first pass places and sizes
        o->scadaobj_update();
    const int builtBefore = page.imagesBuilt();
    double passNs = 0;
    double baseNs = 0;
    QElapsedTimer timer;
    // Each iteration times one engine-side pass over all objects and then the bare work: reading
    // every bound tag and calling update(). Only the pass is reported as the iteration time.
    for (auto _ : state) {
        timer.start();
        for (ScadaObject *o : page.objects)
            o->scadaobj_update();
        const qint64 pass = timer.nsecsElapsed();
        timer.start();
        for (int i = 0; i < page.objects.size(); ++i) {
            for (int slot = 0; slot < ScadaObject::SlotCount; ++slot) {
                QVariant value;
                comm->bus_read_etiket_value(&value, ulong(tagOf(i, slot)));
                benchmark::DoNotOptimize(value);
            }
            page.objects.at(i)->update();
        }
        const qint64 base = timer.nsecsElapsed();
        passNs += double(pass);
        baseNs += double(base);
        state.SetIterationTime(double(pass) / 1e9);
    }
    state.counters["baseline_ms"] = baseNs / 1e6 / double(state.iterations());
    // The ratio is 0 when no baseline time was recorded, which avoids dividing by zero.
    state.counters["vs_baseline"] = baseNs > 0 ? passNs / baseNs : 0;
    // Because builtBefore is taken after the settling pass, any nonzero value means the measured
    // passes built images.
    state.counters["images_built"] = page.imagesBuilt() - builtBefore;
    state.counters["alarmed_objects"] = [&page] {
        int n = 0;
        for (const ScadaObject *o : page.objects)
            n += o->getIsAlarmed() ? 1 : 0;
        return n;
    }();
}
BENCHMARK(BM_RefreshPass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CreateObjects(benchmark::State &state)
{
    const int components = int(state.range(0));
    Comm *comm = station().core->commer();
    ComponentLoader::instance()->setLoadPath(componentFolder(components));
    for (auto _ : state) {
        // The measured part is building the page. Destroying the scene is paused, but the records
        // and roots are freed when page leaves scope after ResumeTiming, so that freeing is timed.
        Page page(components, comm);
        benchmark::DoNotOptimize(page.objects.size());
        state.PauseTiming();
        page.scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateObjects)->Arg(5)->Arg(500)->Unit(benchmark::kMillisecond);

// The lookup alone, 1000 uids, against 5 and 500 components.
void BM_ComponentLookup(benchmark::State &state)
{
    const int components = int(state.range(0));
    ComponentLoader::instance()->setLoadPath(componentFolder(components));
    QStringList uids;
    for (int o = 0; o < ObjectCount; ++o)
        uids << QStringLiteral("uid-%1").arg(o % components);
    for (auto _ : state)
        for (const QString &uid : qAsConst(uids))
            benchmark::DoNotOptimize(ComponentLoader::instance()->componentWithUid(uid));
}
BENCHMARK(BM_ComponentLookup)->Arg(5)->Arg(500)->Unit(benchmark::kMicrosecond);

// ---- every bound value changing each pass ----

constexpr int ChangingFirstTag = 20000;
// The gap of 4 units between objects keeps them from overlapping. With 80 columns the last column
// starts at x 1896, and 5000 objects fill 63 rows down to y 1488, so part of the page lies outside
// the 1600 by 900 view.
constexpr int ChangingSide = 20;   // object size
constexpr int ChangingPitch = 24;  // grid step
constexpr int ChangingColumns = 80;

// Image tags are even and label tags odd; object 3 uses 20006 and 20007, and 5000 objects reach
// 29999.
int changingImageTag(int object) { return ChangingFirstTag + 2 * object; }
int changingLabelTag(int object) { return ChangingFirstTag + 2 * object + 1; }

// Returns the CPU time used by the whole process, in milliseconds, through POSIX clock_gettime, so
// waiting in the event loop is not counted.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Paints what the pass made dirty, as the event loop does between passes.
void paintPending()
{
    // Runs the event queue three times, so events posted while earlier ones are handled, such as
    // repaints, also get handled.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// New image and label values for every object, as one tag state message
// per 1000 tags brings them.
void deliverChanging(int objects, int pass)
{
    QList<pEtiketItem_t> items;
    for (int o = 0; o < objects; ++o) {
        for (int k = 0; k < 2; ++k) {
            pEtiketItem_t it;
            it.Id = quint32(k == 0 ? changingImageTag(o) : changingLabelTag(o));
            it.Type = E_VARIABLETYPE_DBL;
            it.RxCount = 7;
            // Both values change on every pass; in pass 2, object 4 gets image (4 + 2) % 3 = 0 and
            // label 0.5 * 6 = 3.0.
            const double value = k == 0 ? double((o + pass) % 3) : 0.5 * (o + pass);
            TagValueCodec::writeValue(E_VARIABLETYPE_DBL, value, it.buffer);
            items << it;
            // Each message carries 1000 items, which is 500 objects.
            if (items.size() == 1000) {
                station().deliver(items);
                items.clear();
            }
        }
    }
    station().deliver(items);
}

// Writes the page through the file processor to a temporary file and returns its bytes; it returns
// an empty array if the file cannot be opened. The records and roots allocated here are freed
// after saving, and the folder is removed when the function returns.
QByteArray changingPageBytes(int objects)
{
    ScaFileData page;
    page.sceneData.pageName = QStringLiteral("Changing");
    for (int o = 0; o < objects; ++o) {
        auto *record = new ScadaObjectLoadData_t;
        record->rootData = new RootScadaData;
        record->rootData->x = ChangingPitch * (o % ChangingColumns);
        record->rootData->y = ChangingPitch * (o / ChangingColumns);
        record->rootData->w = record->rootData->h = ChangingSide;
        record->rootData->zVal = 1000;
        // Ids start at 1, and the components cycle through uid-0 to uid-4, which the
        // five-component folder provides.
        record->uid = o + 1;
        record->componentUid = QStringLiteral("uid-%1").arg(o % 5);
        record->tagID_image = changingImageTag(o);
        record->tagID_label = changingLabelTag(o);
        record->labelText = QStringLiteral("%.1f");
        record->labelStyleSheet = QStringLiteral("font: 8px \"Arial\";");
        page.objects << record;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.sca"));
    ScaFileProcessor::saveFileData(&page, path);
    for (auto *o : qAsConst(page.objects)) {
        delete o->rootData;
        delete o;
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The live page in a shown view; the engine's timer is held, the bench runs
// its passes.
struct ChangingPage
{
    ScadaScene scene{nullptr, nullptr, nullptr};
    ScadaView view;
    ScadaEngine engine;
    std::unique_ptr<ScaFileData> data;
    double createMs = 0;

    ChangingPage(int objects, Comm *comm)
        : engine(&scene, comm)
    {
        view.setScadaScene(&scene);
        view.resize(1600, 900);
        view.show();
        QByteArray bytes = changingPageBytes(objects);
        // The data returned by readFile is held in data for as long as the page lives.
        data.reset(engine.scadaengine_readFile(&bytes));
        QElapsedTimer clock;
        clock.start();
        // create_ms covers only object creation, not reading the file or showing the view.
        engine.scadaengine_createObjects();
        createMs = clock.nsecsElapsed() / 1e6;
        // With the engine's timer stopped, the only passes are the ones the benchmark calls, and
        // the first paint happens before measuring starts.
        engine.updateTimer()->stop();
        paintPending();
    }
    ~ChangingPage() { engine.clearAllObjects(); }
};

// The bare work: as many pixmap and text items, each given a new picture and
// text per pass, painted in a view of the same size.
struct BarePairs
{
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    QVector<QPixmap> pictures;
    QVector<QGraphicsPixmapItem *> images;
    QVector<QGraphicsSimpleTextItem *> texts;

    explicit BarePairs(int objects)
    {
        for (int i = 0; i < 3; ++i)
            pictures << QPixmap::fromImage(QImage::fromData(pngBytes(i * 40)).scaled(ChangingSide, ChangingSide));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(8);
        for (int o = 0; o < objects; ++o) {
            const QPointF at(ChangingPitch * (o % ChangingColumns), ChangingPitch * (o / ChangingColumns));
            auto *image = scene.addPixmap(pictures.at(0));
            image->setPos(at);
            auto *text = scene.addSimpleText(QString(), font);
            text->setPos(at);
            images << image;
            texts << text;
        }
        view.resize(1600, 900);
        view.show();
        paintPending();
    }

    // Gives each pair the same image index and label text that deliverChanging gives object o in
    // pass n.
    void pass(int n)
    {
        for (int o = 0; o < images.size(); ++o) {
            images.at(o)->setPixmap(pictures.at((o + n) % 3));
            texts.at(o)->setText(QString::asprintf("%.1f", 0.5 * (o + n)));
        }
    }
};

void BM_ChangingPass(benchmark::State &state)
{
    const int objects = int(state.range(0));
    Comm *comm = station().core->commer();
    ComponentLoader::instance()->setLoadPath(componentFolder(5));
    ChangingPage page(objects, comm);
    BarePairs bare(objects);
    int pass = 0;
    double passCpu = 0;
    double baseCpu = 0;
    for (auto _ : state) {
        ++pass;
        // Delivering the new values happens before the CPU clock is read, so decoding the messages
        // is not counted in either side.
        deliverChanging(objects, pass);
        double start = processCpuMs();
        page.engine.scadaengine_updatescene();
        paintPending();
        const double pageMs = processCpuMs() - start;
        start = processCpuMs();
        bare.pass(pass);
        paintPending();
        const double bareMs = processCpuMs() - start;
        passCpu += pageMs;
        baseCpu += bareMs;
        state.SetIterationTime(pageMs / 1e3);
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = baseCpu / n;
    state.counters["vs_baseline"] = baseCpu > 0 ? passCpu / baseCpu : 0;
    // Mean pass CPU time as a share of the 500 ms period; for example, 40 ms per pass gives 8.
    state.counters["cpu_share_pct"] = passCpu / n / 500.0 * 100.0;
    state.counters["create_ms"] = page.createMs;
    // This is 1 when the first object's label equals the text object 0 got in the last pass, for
    // example 3.5 after pass 7, and 0 when the engine has no objects.
    state.counters["label_ok"] = page.engine.objects().isEmpty()
        ? 0
        : page.engine.objects().constFirst()->labelText() == QString::asprintf("%.1f", 0.5 * pass);
}
BENCHMARK(BM_ChangingPass)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runStationBenchmarks(argc, argv);
}
