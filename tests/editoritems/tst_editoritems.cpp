/*
 * Exercises the page editor's items with Qt Test: each item is built against a record the test
 * owns or creates itself, and the test then checks what the item writes back to that record and
 * how it draws and reacts to input. initTestCase runs first and saves a real red-over-blue
 * component file into a temporary folder. It also makes that folder both the working directory and
 * the settings' library folder, so every ScadaScene created later can load the component by
 * TankUid. The anonymous-namespace helpers do the shared work: DocRecord and make let one
 * data-driven test treat six item kinds alike, ObjectRecord stands in for a stored component
 * object, Pointer feeds hover and mouse events straight to an item, and renderScene turns a scene
 * area into pixels for colour checks. cleanup runs after each test function and removes any
 * override cursor a failed check left behind.
 */
#include "dbquerytextitem.h"
#include "realtimechartitem.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "textitem.h"

#include "componentfileprocessor.h"
#include "componentloader.h"
#include "core/editormanager.h"
#include "imagedata.h"
#include "programsettings.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "scadafile.h"
#include "scadamainwidget.h"
#include "testsupport.h"

#include <QBuffer>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextTable>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace pagesmith;

namespace {
// A document-side load record of kind T with its placement record; the test
// owns both, as the page document would.
template<typename T>
struct DocRecord
{
    // Points the record at its placement record so the item reaches its size and position through
    // record.rootData. The 100 x 50 size is what kinds later reads back as scadaItemW() == 100.
    DocRecord()
    {
        record.rootData = &root;
        root.w = 100;
        root.h = 50;
    }
    T record;
    RootScadaData root;
};

// One page item made from a document record, seen through what the kinds share.
struct Made
{
    std::unique_ptr<QGraphicsItem> item;
    // The same object as item, seen through its RootItem base, so kinds can call rootData() and
    // scadaItemW() without knowing the concrete kind.
    RootItem *root = nullptr;
    const void *heldRecord = nullptr;   // what the item's record accessor returns
    const void *docRecord = nullptr;
    const RootScadaData *docRoot = nullptr;
    // Writes item data key 0, the key kinds expects to be mirrored into the placement record's
    // groupId.
    std::function<void(const QVariant &)> setGroup;
    std::shared_ptr<void> keep;          // the document's records outlive the item
};

// Builds one item of kind Item from a fresh DocRecord<T> and returns it behind the shared Made
// view. makeItem receives the record's address, and held is a member-function pointer that returns
// the record the item holds. Keeping both as template parameters lets each case in kinds pass its
// own constructor and accessor, while the caller only ever sees Made.
template<typename Item, typename T, typename Make, typename Held>
Made make(Make makeItem, Held held)
{
    auto doc = std::make_shared<DocRecord<T>>();
    Item *item = makeItem(&doc->record);
    Made m;
    m.keep = doc;
    m.item.reset(item);
    m.root = item;
    // Calls the record accessor through the member-function pointer, so kinds can check that the
    // item holds the document's record itself rather than one of its own.
    m.heldRecord = (item->*held)();
    m.docRecord = &doc->record;
    m.docRoot = &doc->root;
    // Captures the raw item pointer, so the function can be used only while m.item still holds
    // that item.
    m.setGroup = [item](const QVariant &v) { item->setData(0, v); };
    return m;
}
} // namespace

// ---- item base and component objects ----

namespace {

// Uid of the component saved in initTestCase; every ObjectRecord and ScadaObject built with it
// finds that component through the scene's loader.
const QString TankUid = QStringLiteral("tank-64x32");

// A component object's record with its placement record, owned by the test
// as the page document would own them.
struct ObjectRecord
{
    // Fills only the uid, the stored size, a name and the item type, and leaves every other record
    // field at its default. The name "Object7" lets tests tell a kept stored name apart from the
    // component's own name "Tank".
    ObjectRecord(const QString &uid, int w, int h)
    {
        record.rootData = &root;
        record.componentUid = uid;
        root.w = w;
        root.h = h;
        root.name = QStringLiteral("Object7");
        root.itemType = ITEM_SCADAOBJECT;
    }
    ScadaObjectLoadData_t record;
    RootScadaData root;
};

// A 64 x 32 picture, red above and blue below.
QByteArray redOverBluePng()
{
    // Rows 0 to 15 are red and rows 16 to 31 are blue, so any turn or mirror of the picture shows
    // up as a change in where each colour lands.
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.fillRect(0, 16, 64, 16, Qt::blue);
    p.end();
    // Encodes into memory, so the component's image bytes never touch the disk before saveFileData
    // writes them.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data();
}

// Draws the scene area rect into a new image scaled by zoom. For example, a 100 x 50 rect at zoom
// 2 gives a 200 x 100 image. The white fill means pixels the scene leaves unpainted test as
// neither red, blue nor black.
QImage renderScene(QGraphicsScene &scene, const QRectF &rect, qreal zoom = 1)
{
    QImage image((rect.size() * zoom).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    scene.render(&p, QRectF(QPointF(), rect.size() * zoom), rect);
    return image;
}

// Loose thresholds accept colours blended by scaling or anti-aliasing, as long as red clearly
// dominates.
bool isRed(QRgb c)
{
    return qRed(c) > 200 && qBlue(c) < 80 && qGreen(c) < 80;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80;
}

// The items stand at the scene origin: item and scene positions agree.
struct Pointer
{
    // Drives one item directly with synthetic events instead of going through a view.
    explicit Pointer(RootScadaItem *item) : item(item) {}

    // A hover move goes to the item's forcehoverMoveEvent. Enter and leave go through
    // scene()->sendEvent, so the item must already be in a scene.
    void hover(QEvent::Type type, const QPointF &at)
    {
        QGraphicsSceneHoverEvent e(type);
        e.setPos(at);
        e.setScenePos(at);
        if (type == QEvent::GraphicsSceneHoverMove)
            item->forcehoverMoveEvent(&e);
        else
            item->scene()->sendEvent(item, &e);
    }
    void mouse(QEvent::Type type, const QPointF &at)
    {
        // A release reports no buttons still held, while a press or move reports the left button
        // held, as a real drag would.
        QGraphicsSceneMouseEvent e(type);
        e.setButton(Qt::LeftButton);
        e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        e.setPos(at);
        e.setScenePos(at);
        if (type == QEvent::GraphicsSceneMousePress)
            item->forcemousePressEvent(&e);
        else if (type == QEvent::GraphicsSceneMouseMove)
            item->forcemouseMoveEvent(&e);
        else
            item->forcemouseReleaseEvent(&e);
    }
    // The centre of the item's resize rectangle, which is where tests press to grab the resize
    // handle.
    QPointF handle() const { return item->resizeRect(item->boundingRect()).center(); }

    RootScadaItem *item;
};

// Returns the first table among the root frame's direct child frames, or nullptr when there is
// none, such as in an empty label document.
QTextTable *labelTable(QTextDocument *doc)
{
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    for (QTextFrame *f : frames) {
        if (auto *table = qobject_cast<QTextTable *>(f))
            return table;
    }
    return nullptr;
}

// Selects from the first to the last cursor position of cell (0, 0) and returns that text, which
// is the formatted label value.
QString cellText(QTextTable *table)
{
    const QTextTableCell cell = table->cellAt(0, 0);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// Every field of an object's record but the two pointers, as text.
QStringList recordFields(const ScadaObjectLoadData_t &r)
{
    QStringList f;
    for (int v : {r.rtuId, r.registerAddr, r.type, r.uid, r.tagID_image, r.tagID_label, r.tagID_posx, r.tagID_posy,
                  r.tagID_width, r.tagID_height, r.tagID_rotAng, r.tagID_txtColor, r.tagID_maskColor,
                  r.tagID_maskOpac, r.tagID_cusProp1, r.tagID_cusProp2, r.tagID_cusProp3, r.tagID_cusProp4,
                  r.tagID_cusProp5, r.tagID_cusProp6, r.tagID_cusProp7, r.tagID_eventTarget, r.eventType,
                  r.eventAction, r.lofx, r.lofy, r.userConst1, r.userConst2})
        f << QString::number(v);
    // Goes through double, so for example 1.5f becomes "1.5".
    for (float v : {r.m, r.a, r.value, r.lowLimit, r.highLimit})
        f << QString::number(double(v));
    // The two bools become "0" or "1".
    f << r.labelText << r.labelStyleSheet << r.category << r.macro << r.tooltip << r.weblink << r.componentUid
      << QString::number(r.weblinkActive) << QString::number(r.limitsActive);
    return f;
}

// Counts its paints.
class CountingObject : public ScadaObject
{
public:
    using ScadaObject::ScadaObject;
    // Counts the call and then paints as ScadaObject does, so the output is unchanged while
    // idleSceneStopsPainting can read the count.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        ++paints;
        ScadaObject::paint(painter, option, widget);
    }
    int paints = 0;
};

} // namespace


// Each slot ending in _data supplies the rows for the slot of the same name. m_dir holds the
// component file and is removed when the test object goes away.
class tst_EditorItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void flipsAndTurns();
    void rotateItem_data();
    void rotateItem();
    void noteQuarterTurns();
    void noteEditingTellsTheScene();
    void newAndCopiedItemsOwnTheirRecords();
    void cleanup();
    void folding();
    void handleDrag_data();
    void handleDrag();
    void handleCursor_data();
    void handleCursor();
    void newObjectTakesComponentDefaults();
    void storedObject_data();
    void storedObject();
    void copyTakesTheSourceRecord();
    void painting_data();
    void painting();
    void labelStaysUpright();
    void handleMarker_data();
    void handleMarker();
    void labelPreview_data();
    void labelPreview();
    void idleSceneStopsPainting();
    void doubleClickOpensTargetPage_data();
    void doubleClickOpensTargetPage();
    void rightClickSelects_data();
    void rightClickSelects();

private:
    QTemporaryDir m_dir;
};

// The working directory and library folder are set before the component is saved, so every scene
// created later in the run loads tank.comx from there.
void tst_EditorItems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The scene's own component loader reads the library folder of the settings.
    QDir::setCurrent(m_dir.path());
    ProgramSettings::instance()->setLibdir(m_dir.path());

    // A real component file, red over blue, in that folder.
    ScadaComponentData tank;
    tank.setName(QStringLiteral("Tank"));
    tank.setCategory(QStringLiteral("Vessels"));
    tank.setUid(TankUid);
    tank.setDefaultSize(QSize(64, 32));
    auto *image = new ImageData(redOverBluePng());
    image->suffix = QStringLiteral("png");
    tank.setImages({image});
    QVERIFY(ComponentFileProcessor::saveFileData(&tank, m_dir.filePath(QStringLiteral("tank.comx")), false));
}

void tst_EditorItems::kinds_data()
{
    // kind picks the constructor case in kinds, and type is the expected QGraphicsItem::type(),
    // which is QGraphicsItem::UserType (65536) plus a small offset.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lowX");   // where a move far up-left is pulled back to
    QTest::addColumn<int>("lowY");
    // Items on the common base clamp with their box; the note and table with none.
    QTest::newRow("component object") << 0 << 65541 << -400 << -350;
    // The note and the table are pulled back to -300, -300, while the four other kinds stop at
    // -400, -350.
    QTest::newRow("note") << 1 << 65542 << -300 << -300;
    QTest::newRow("real-time chart") << 2 << 65543 << -400 << -350;
    QTest::newRow("database text") << 3 << 65544 << -400 << -350;
    QTest::newRow("scheduler") << 4 << 65545 << -400 << -350;
    QTest::newRow("table") << 5 << 65547 << -300 << -300;
}

// Builds the kind for this row, then checks record sharing, write-back of position and group,
// clamping, and truncation of z.
void tst_EditorItems::kinds()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, lowX);
    QFETCH(int, lowY);

    ScadaScene scene;
    scene.setSceneRect(0, 0, 1000, 800);
    // This scene has no main widget, so the items are checked without one.
    QVERIFY(!scene.getMainWidget());

    Made m;
    switch (kind) {
    case 0:
        m = make<ScadaObject, ScadaObjectLoadData_t>(
            [&](ScadaObjectLoadData_t *r) { return new ScadaObject(&scene, r); }, &ScadaObject::bLoadData);
        break;
    case 1:
        m = make<TextItem, TextItemLoadData_t>(
            [&](TextItemLoadData_t *r) { return new TextItem(r, &scene); }, &TextItem::tLoadData);
        break;
    case 2:
        m = make<RealTimeChartItem, RealTimeChartItemLoadData_t>(
            [&](RealTimeChartItemLoadData_t *r) { return new RealTimeChartItem(&scene, r); },
            &RealTimeChartItem::chrtdata);
        break;
    case 3:
        m = make<DbQueryTextItem, DbQueryTextItemLoadData_t>(
            [&](DbQueryTextItemLoadData_t *r) { return new DbQueryTextItem(&scene, r); }, &DbQueryTextItem::dbqdata);
        break;
    case 4:
        m = make<ScheduleItem, ScheduleItemLoadData_t>(
            [&](ScheduleItemLoadData_t *r) { return new ScheduleItem(&scene, r); }, &ScheduleItem::schdata);
        break;
    case 5:
        m = make<TableItem, TableItemLoadData_t>(
            [&](TableItemLoadData_t *r) { return new TableItem(&scene, r); }, &TableItem::tabledata);
        break;
    }
    QGraphicsItem *item = m.item.get();
    RootScadaData *root = m.root->rootData();

    QCOMPARE(item->type(), type);
    // The item holds the document's own records rather than copies of them.
    QCOMPARE(m.heldRecord, m.docRecord);
    QCOMPARE(root, m.docRoot);
    QCOMPARE(m.root->scadaItemW(), 100);

    // Outside a scene nothing is written back.
    item->setPos(40, 40);
    // The position set before addItem leaves x at its default of 0.
    QCOMPARE(root->x, 0);
    scene.addItem(item);

    // 0x100000002 is 2^32 + 2, so reading it back proves groupId keeps all 64 bits.
    const quint64 group = Q_UINT64_C(0x100000002);
    m.setGroup(QVariant::fromValue(group));
    QCOMPARE(root->groupId, group);
    QCOMPARE(item->data(0).toULongLong(), group);
    m.setGroup(QVariant::fromValue(quint64(0)));
    QCOMPARE(root->groupId, quint64(0));

    // Positions are stored truncated toward zero: -0.6 becomes 0 and 12.9 becomes 12.
    item->setPos(-0.6, 12.9);
    QCOMPARE(root->x, 0);
    QCOMPARE(root->y, 12);
    // A move far to the right is clamped at 1300, both in the record and in the item's own pos().
    item->setPos(5000, 20);
    QCOMPARE(root->x, 1300);
    QCOMPARE(item->pos(), QPointF(1300, 20));
    item->setPos(-5000, -5000);
    QCOMPARE(root->x, lowX);
    QCOMPARE(root->y, lowY);
    QCOMPARE(item->pos(), QPointF(lowX, lowY));

    // Z values are also truncated toward zero: 3.7 becomes 3 and -2.5 becomes -2.
    item->setZValue(3.7);
    QCOMPARE(root->zVal, 3);
    item->setZValue(-2.5);
    QCOMPARE(root->zVal, -2);

    // Taking the item back out of the scene leaves m.item as its only owner when the function
    // returns.
    scene.removeItem(item);
}

void tst_EditorItems::flipsAndTurns()
{
    ScadaScene scene;
    // Constructed without a record, so the item makes its own placement record.
    ScheduleItem item(&scene);
    RootScadaData *root = item.rootData();
    item.setItemWidth(100);
    item.setItemHeight(50);

    // One horizontal flip and two vertical flips: hFlipped ends set and vFlipped toggles back off.
    item.onFlipHorizontal();
    item.onFlipVertical();
    item.onFlipVertical();
    QVERIFY(root->hFlipped);
    QVERIFY(!root->vFlipped);

    // A counter-clockwise quarter turn from 0 stores 270. Two clockwise turns then give 270 + 90 =
    // 360, which folds to 0, and then 90.
    item.onRotateCounterClockWise();
    QCOMPARE(root->rotation, 270);
    // the base's rotated box; the clock itself keeps its w x h box
    QCOMPARE(item.RootScadaItem::boundingRect(), QRectF(0, 0, 50, 100));
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 100, 50));
    item.onRotateClockWise();
    item.onRotateClockWise();
    QCOMPARE(root->rotation, 90);
}

void tst_EditorItems::rotateItem_data()
{
    // stored is the angle left after folding and truncation, and box is the truncated bounding box
    // of the turned rectangle.
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QRectF>("box");   // of the turned 100 x 50 rectangle, as pages were always drawn
    QTest::newRow("none") << 0.0 << 0 << QRectF(0, 0, 100, 50);
    QTest::newRow("half turn") << 180.0 << 180 << QRectF(0, 0, 100, 50);
    // -90 folds to 270, 450 folds to 90, and 45.9 is cut to 45.
    QTest::newRow("minus a quarter") << -90.0 << 270 << QRectF(0, 0, 50, 100);
    QTest::newRow("past a full turn") << 450.0 << 90 << QRectF(0, 0, 49, 99);
    // Each side at 45 degrees is 100 cos 45 + 50 sin 45 = 106.07, which is truncated to 106.
    QTest::newRow("fraction cut") << 45.9 << 45 << QRectF(0, 0, 106, 106);
    // At 300 degrees the width is 100 * 0.5 + 50 * 0.866 = 93.3, giving 93, and the height is 100
    // * 0.866 + 50 * 0.5 = 111.6, giving 111.
    QTest::newRow("fourth quadrant") << 300.0 << 300 << QRectF(0, 0, 93, 111);
}

void tst_EditorItems::rotateItem()
{
    QFETCH(double, angle);
    QFETCH(int, stored);
    QFETCH(QRectF, box);
    ScadaScene scene;
    ScadaObject item(&scene, QStringLiteral("nothing"));
    item.setItemWidth(100);
    item.setItemHeight(50);
    item.rotateItem(angle);
    QCOMPARE(item.scadaItemRotation(), stored);
    QCOMPARE(item.boundingRect(), box);
}

// The note stores quarter turns rather than degrees: one counter-clockwise turn gives -1 and -90
// degrees, and four clockwise turns after that give 3 and 270 degrees.
void tst_EditorItems::noteQuarterTurns()
{
    ScadaScene scene;
    TextItem note(&scene);
    // A new note starts with placeholder text and the text item type in its own record.
    QCOMPARE(note.tLoadData()->itemText, QStringLiteral("Double click and type your note here.."));
    QCOMPARE(note.rootData()->itemType, ITEM_TEXT);

    note.onRotateCounterClockWise();
    QCOMPARE(note.rootData()->rotation, -1);
    QCOMPARE(note.rotation(), -90.0);
    for (int i = 0; i < 4; ++i)
        note.onRotateClockWise();
    QCOMPARE(note.rootData()->rotation, 3);
    QCOMPARE(note.rotation(), 270.0);
    // Five more turns: 8 quarter turns are folded to 0 degrees.
    for (int i = 0; i < 5; ++i)
        note.onRotateClockWise();
    // The stored count keeps growing to 8 without folding; only the shown rotation folds, 8 * 90 =
    // 720, down to 0.
    QCOMPARE(note.rootData()->rotation, 8);
    QCOMPARE(note.rotation(), 0.0);
}

// A double-click on a selected note must put the scene into text editing, and deselecting must end
// it and store the text.
void tst_EditorItems::noteEditingTellsTheScene()
{
    ScadaScene scene;
    auto *note = new TextItem(&scene);
    scene.addItem(note);
    note->setSelected(true);

    QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
    click.setButton(Qt::LeftButton);
    click.setPos(QPointF(5, 5));
    click.setScenePos(QPointF(5, 5));
    // Sent through the scene so the note's own double-click handler runs at (5, 5) inside it.
    scene.sendEvent(note, &click);
    QVERIFY(scene.textEditingState());
    QCOMPARE(note->textInteractionFlags(), Qt::TextEditorInteraction);

    // Deselecting ends the editing and keeps the typed text in the record.
    note->setPlainText(QStringLiteral("Tank 2 draining"));
    note->setSelected(false);
    QVERIFY(!scene.textEditingState());
    QCOMPARE(note->tLoadData()->itemText, QStringLiteral("Tank 2 draining"));
}

void tst_EditorItems::newAndCopiedItemsOwnTheirRecords()
{
    // Registers a "pump" component by hand with the scene's loader, with no file behind it, so the
    // uid-only constructor can find it.
    ScadaScene scene;
    auto *component = new ScadaComponentData;
    component->setUid(QStringLiteral("pump"));
    component->setDefaultSize(QSize(40, 30));
    QVERIFY(scene.componentLoader()->addComponent(component));

    // An unknown uid is not treated as a successful add, but the record still keeps the uid as
    // given.
    ScadaObject unknown(&scene, QStringLiteral("nothing"));
    QVERIFY(!unknown.objectAddSuccesful());
    QCOMPARE(unknown.bLoadData()->componentUid, QStringLiteral("nothing"));

    auto source = std::make_unique<ScadaObject>(&scene, QStringLiteral("pump"));
    QVERIFY(source->objectAddSuccesful());
    QCOMPARE(source->compData(), component);
    // An object made from a uid alone has getUID() 0, the object item type, and the component's
    // default width of 40.
    QCOMPARE(source->getUID(), 0);
    QCOMPARE(source->rootData()->itemType, ITEM_SCADAOBJECT);
    QCOMPARE(source->scadaItemW(), 40);
    source->bLoadData()->tagID_label = 7;
    source->rootData()->name = QStringLiteral("Object3");

    // The copy has its own records with the source's fields; either goes
    // without touching the other (the sanitizers see a double free or leak).
    auto copy = std::make_unique<ScadaObject>(source.get(), &scene);
    QVERIFY(copy->bLoadData() != source->bLoadData());
    QVERIFY(copy->rootData() != source->rootData());
    QCOMPARE(copy->bLoadData()->rootData, copy->rootData());
    QCOMPARE(copy->bLoadData()->tagID_label, 7);
    QCOMPARE(copy->scadaItemName(), QStringLiteral("Object3"));
    QVERIFY(copy->objectAddSuccesful());
    // The source is destroyed before the copy's name is read again, which shows the copy does not
    // depend on the source's records.
    source.reset();
    QCOMPARE(copy->scadaItemName(), QStringLiteral("Object3"));

    // Copies of a scheduler and of a note also carry over their kind-specific fields: the tag list
    // and the note text.
    ScheduleItem schedule(&scene);
    schedule.schdata()->scheduleTags = { 1, 2 };
    ScheduleItem scheduleCopy(&schedule, &scene);
    QCOMPARE(scheduleCopy.schdata()->scheduleTags, QList<int>({ 1, 2 }));

    TextItem note(&scene);
    note.setNoteText(QStringLiteral("Valve V3 out of service"));
    TextItem noteCopy(&note, &scene);
    QCOMPARE(noteCopy.tLoadData()->itemText, QStringLiteral("Valve V3 out of service"));
    QVERIFY(noteCopy.tLoadData() != note.tLoadData());
}

// Qt Test calls this after every test function. handleCursor's first check needs a clean cursor
// stack.
void tst_EditorItems::cleanup()
{
    // A failed check must not hand its cursor to the next test.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// Checks the static helpers that fold quarter-turn counts and angles.
void tst_EditorItems::folding()
{
    // Quarter turns stay within 0..4, with 4 kept as it is.
    const int quarters[][2] = {{4, 4}, {5, 1}, {-1, 3}, {-9, 3}, {0, 0}};
    for (const auto &q : quarters)
        QCOMPARE(RootScadaItem::correctQuadrant(q[0]), q[1]);
    // Angles keep their sign: 725 folds to 5 and -725 to -5, while -360 goes to 0 and values
    // inside one turn are left unchanged.
    const double angles[][2] = {{-360, 0}, {725, 5}, {-725, -5}, {359.5, 359.5}, {-30, -30}};
    for (const auto &a : angles)
        QCOMPARE(RootScadaItem::correctAngle(a[0]), a[1]);
    // A damaged angle must not hang the editor.
    QVERIFY(qIsNaN(RootScadaItem::correctAngle(qInf())));
}

void tst_EditorItems::handleDrag_data()
{
    // step is how far the pointer moves from the handle's centre, and resized is the record size
    // expected after that single move.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<QSize>("resized");
    // A huge shrink stops at the minimum size of 5 x 3.
    QTest::newRow("shrinks to 5 x 3 at least") << int(ITEM_SCADAOBJECT) << 0 << QSize(100, 50)
                                               << QPointF(-1000, -1000) << QSize(5, 3);
    // Half steps round upward: 100 + 2.5 = 102.5 becomes 103, and 50 - 2.5 = 47.5 becomes 48.
    QTest::newRow("half steps round upward") << int(ITEM_SCADAOBJECT) << 0 << QSize(100, 50) << QPointF(2.5, -2.5)
                                             << QSize(103, 48);
    // At 90 degrees a horizontal step of 10 changes the stored height, from 50 to 60.
    QTest::newRow("turned 90: the step follows the box") << int(ITEM_SCADAOBJECT) << 90 << QSize(100, 50)
                                                         << QPointF(10, 0) << QSize(100, 60);
    // The scheduler keeps itself square by using the larger of the two step parts on both sides:
    // max(10, 4) = 10 gives 110, and max(-4, -10) = -4 gives 96.
    QTest::newRow("scheduler grows evenly") << int(ITEM_SCHEDULER) << 0 << QSize(100, 100) << QPointF(10, 4)
                                            << QSize(110, 110);
    QTest::newRow("scheduler shrinks evenly") << int(ITEM_SCHEDULER) << 0 << QSize(100, 100) << QPointF(-4, -10)
                                              << QSize(96, 96);
}

// Drives a full resize through Pointer: enter on the handle, press, an outside move, one drag
// step, then release, checking the cursor, the scene mode and the record along the way.
void tst_EditorItems::handleDrag()
{
    QFETCH(int, type);
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    QFETCH(QPointF, step);
    QFETCH(QSize, resized);

    ScadaScene scene;
    scene.setSceneRect(0, 0, 1000, 800);
    RootScadaData root;
    root.w = size.width();
    root.h = size.height();
    root.itemType = ScadaItemType(type);
    // A bare RootScadaItem over a test-owned record. The item type set above is what makes the
    // scheduler rows resize evenly.
    auto *item = new RootScadaItem(&scene, &root);
    item->rotateItem(rotation);
    scene.addItem(item);
    item->setSelected(true);
    QSignalSpy resizes(item, &RootScadaItem::isResized);

    Pointer p(item);
    const QPointF start = p.handle();
    // Entering over the handle of a selected item sets the diagonal resize cursor as the
    // application override cursor.
    p.hover(QEvent::GraphicsSceneHoverEnter, start);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeFDiagCursor);
    // The press starts the resize: the scene goes to mode 8 and the item stops being movable, so
    // the drag cannot also move it.
    p.mouse(QEvent::GraphicsSceneMousePress, start);
    QCOMPARE(scene.sceneMode(), 8);
    QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));

    // A move from outside during the drag (the property panel) moves the
    // item but is not the user's to record.
    item->setPos(30, 20);
    QCOMPARE(item->pos(), QPointF(30, 20));
    QCOMPARE(QPoint(root.x, root.y), QPoint(0, 0));
    item->setPos(0, 0);

    // One move gives one isResized signal carrying the new width and height, and the item keeps
    // its place at 0, 0.
    p.mouse(QEvent::GraphicsSceneMouseMove, start + step);
    QCOMPARE(QSize(root.w, root.h), resized);
    QCOMPARE(resizes.count(), 1);
    QCOMPARE(resizes.at(0), QVariantList({resized.width(), resized.height()}));
    QCOMPARE(item->pos(), QPointF(0, 0));

    // Release returns the scene to mode 6 and makes the item movable again, and ordinary moves are
    // written back again with truncation.
    p.mouse(QEvent::GraphicsSceneMouseRelease, start + step);
    QCOMPARE(scene.sceneMode(), 6);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    item->setPos(-0.6, 12.9);
    QCOMPARE(QPoint(root.x, root.y), QPoint(0, 12));
}

void tst_EditorItems::handleCursor_data()
{
    // E/e: enter on/off the handle, H/h: hover move on/off it, P press,
    // M move by (5, 5), R release, L leave, X delete the item.
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("dragged");
    QTest::newRow("leave after the release") << true << "EPMRL" << true;
    QTest::newRow("leave during the drag") << true << "EPMLR" << true;
    QTest::newRow("back on the handle after a drag") << true << "EPMRHL" << true;
    QTest::newRow("off the handle, then leave") << true << "EhL" << false;
    // The press-beside row enters off the handle, so the press does not start a drag.
    QTest::newRow("press beside the handle") << true << "ePMRL" << false;
    // An unselected item ignores a press on its handle.
    QTest::newRow("unselected: press on the handle") << false << "EPMRL" << false;
    // Deleting the item mid-drag must still clear the cursor and bring the scene back to mode 6.
    QTest::newRow("deleted during the drag") << true << "EPMX" << true;
}

// Replays the row's step string against one item, then requires that no override cursor is left
// and that the size matches whether a drag was expected.
void tst_EditorItems::handleCursor()
{
    QFETCH(bool, selected);
    QFETCH(QString, steps);
    QFETCH(bool, dragged);

    QVERIFY(!QGuiApplication::overrideCursor());
    ScadaScene scene;
    // The record lives on the stack, so it can still be read after the 'X' step deletes the item.
    RootScadaData root;
    root.w = 100;
    root.h = 50;
    auto *item = new RootScadaItem(&scene, &root);
    scene.addItem(item);
    item->setSelected(selected);
    const int modeBefore = scene.sceneMode();

    Pointer p(item);
    const QPointF on = p.handle();
    const QPointF off(20, 20);
    // Each step starts from the last pointer position: enter or hover sets it, and 'M' moves it by
    // (5, 5).
    QPointF at;
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'E': p.hover(QEvent::GraphicsSceneHoverEnter, at = on); break;
        case 'e': p.hover(QEvent::GraphicsSceneHoverEnter, at = off); break;
        case 'H': p.hover(QEvent::GraphicsSceneHoverMove, at = on); break;
        case 'h': p.hover(QEvent::GraphicsSceneHoverMove, at = off); break;
        case 'P':
            p.mouse(QEvent::GraphicsSceneMousePress, at);
            // A press that starts a drag switches to mode 8; any other press leaves the mode as it
            // was.
            QCOMPARE(scene.sceneMode(), dragged ? 8 : modeBefore);
            break;
        case 'M': p.mouse(QEvent::GraphicsSceneMouseMove, at += QPointF(5, 5)); break;
        case 'R': p.mouse(QEvent::GraphicsSceneMouseRelease, at); break;
        case 'L': p.hover(QEvent::GraphicsSceneHoverLeave, at = QPointF(500, 500)); break;
        case 'X': delete item; break;
        }
    }
    QVERIFY2(!QGuiApplication::overrideCursor(), "the handle cursor is left behind");
    QCOMPARE(QSize(root.w, root.h), dragged ? QSize(105, 55) : QSize(100, 50));
    // Rows that release or delete the item must leave the scene in mode 6.
    if (steps.contains('R') || steps.contains('X'))
        QCOMPARE(scene.sceneMode(), 6);
}

// An object made from a uid alone must take its size 64 x 32 and name "Tank" from the component
// saved in initTestCase, with every tag set to -1 and an empty label.
void tst_EditorItems::newObjectTakesComponentDefaults()
{
    ScadaScene scene;
    ScadaObject object(&scene, TankUid);
    const ScadaObjectLoadData_t *r = object.bLoadData();
    QVERIFY(object.objectAddSuccesful());
    QVERIFY(object.compData());
    QCOMPARE(r->rootData, object.rootData());
    QCOMPARE(QSize(object.scadaItemW(), object.scadaItemH()), QSize(64, 32));
    QCOMPARE(object.scadaItemName(), QStringLiteral("Tank"));
    QCOMPARE(r->userConst2, 64);
    QCOMPARE(r->category, QString());
    QCOMPARE(r->labelText, QStringLiteral("%.3f"));
    QCOMPARE(r->highLimit, 100.0f);
    QCOMPARE(r->componentUid, TankUid);
    QCOMPARE(r->imageFileList.size(), 1);
    const int tags[] = {r->tagID_image, r->tagID_label, r->tagID_posx, r->tagID_posy, r->tagID_width,
                        r->tagID_height, r->tagID_rotAng, r->tagID_txtColor, r->tagID_maskColor, r->tagID_maskOpac,
                        r->tagID_cusProp1, r->tagID_cusProp2, r->tagID_cusProp3, r->tagID_cusProp4,
                        r->tagID_cusProp5, r->tagID_cusProp6, r->tagID_cusProp7, r->tagID_eventTarget};
    // The count of 18 makes sure the list of tags checked against -1 is not cut short.
    QCOMPARE(int(sizeof tags / sizeof *tags), 18);
    for (int id : tags)
        QCOMPARE(id, -1);
    QVERIFY(object.labelDocument()->isEmpty());

    // The loader may drop its components while the page stays open.
    scene.componentLoader()->clear();
    QVERIFY(!object.compData());
    QVERIFY(object.objectAddSuccesful());
}

void tst_EditorItems::storedObject_data()
{
    // stored is the size in the page record, and shown is the size the item ends up with.
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("found");
    QTest::newRow("stored size wins") << TankUid << QSize(120, 40) << QSize(120, 40) << true;
    QTest::newRow("zero width raised to 1") << TankUid << QSize(0, 40) << QSize(1, 40) << true;
    // Uid lookup is case-sensitive, so this row's object does not find the component.
    QTest::newRow("uid differs in case only") << "TANK-64x32" << QSize(120, 40) << QSize(120, 40) << false;
}

// Loads a stored object from a page record and checks that the stored size and name win over the
// component defaults, which category it gets, and what it draws.
void tst_EditorItems::storedObject()
{
    QFETCH(QString, uid);
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    QFETCH(bool, found);

    ScadaScene scene;
    ObjectRecord rec(uid, stored.width(), stored.height());
    auto *object = new ScadaObject(&scene, &rec.record);
    scene.addItem(object);
    QCOMPARE(object->bLoadData(), &rec.record);
    QCOMPARE(QSize(rec.root.w, rec.root.h), shown);
    QCOMPARE(rec.root.name, QStringLiteral("Object7"));
    QCOMPARE(object->objectAddSuccesful(), found);
    // A found object takes the component's category "Vessels"; a missing one gets "Unknown".
    QCOMPARE(rec.record.category, found ? QStringLiteral("Vessels") : QStringLiteral("Unknown"));
    if (!found) {
        QVERIFY(!object->compData());
        const QImage notFound = QImage(QStringLiteral(":/images/imageNotFound.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!notFound.isNull());
        // A missing component shows the built-in image-not-found picture, which is compared in one
        // pixel format.
        QCOMPARE(object->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), notFound);
    } else if (shown.width() > 10) {
        // The first image stretched over the whole stored box.
        const QImage image = renderScene(scene, QRectF(QPointF(), QSizeF(shown)));
        // The check samples near the left edge, the middle and the right edge, two pixels in from
        // the top and bottom. For 120 x 40 that is x 2, 60 and 117 at y 2 and 37. The width > 10
        // check skips the row that is one pixel wide.
        for (int x : {2, shown.width() / 2, shown.width() - 3}) {
            QVERIFY2(isRed(image.pixel(x, 2)), qPrintable(QString::number(x)));
            QVERIFY2(isBlue(image.pixel(x, shown.height() - 3)), qPrintable(QString::number(x)));
        }
    }
}

// Fills most record fields with values other than their defaults, so a copy that took any field
// from the component or its defaults would show up in the recordFields comparison.
void tst_EditorItems::copyTakesTheSourceRecord()
{
    ScadaScene scene;
    ObjectRecord rec(TankUid, 120, 40);
    ScadaObjectLoadData_t &s = rec.record;
    s.rtuId = 2;
    s.type = 3;
    s.uid = 17;
    s.m = 1.5f;
    s.tagID_image = 11;
    s.tagID_label = 12;
    s.tagID_cusProp7 = 13;
    s.tagID_eventTarget = 14;
    s.eventType = 1;
    s.eventAction = 6;
    s.lofx = 8;
    s.lofy = 2;
    s.labelText = QStringLiteral("%.1f bar");
    s.labelStyleSheet = QStringLiteral("font: 12px \"Arial\"; color: #00ff00;");
    s.userConst1 = 4;
    s.userConst2 = 9;
    s.category = QStringLiteral("Custom");
    s.macro = QStringLiteral("o[1] = i[1];");
    s.tooltip = QStringLiteral("Feed tank");
    s.weblinkActive = true;
    s.weblink = QStringLiteral("https://example.invalid/tank");
    s.limitsActive = true;
    s.lowLimit = -5;
    s.highLimit = 50;
    rec.root.rotation = 90;
    rec.root.hFlipped = true;
    rec.root.zVal = 7;
    rec.root.groupZVal = 4;
    rec.root.x = 40;
    rec.root.y = 30;
    // The source item holds the test's records, while the copy must get new records of its own.
    ScadaObject source(&scene, &rec.record);

    ScadaObject copy(&source, &scene);
    const ScadaObjectLoadData_t *c = copy.bLoadData();
    QVERIFY(c != &rec.record);
    QVERIFY(copy.rootData() != &rec.root);
    QCOMPARE(c->rootData, copy.rootData());
    QCOMPARE(recordFields(*c), recordFields(s));
    const RootScadaData *g = copy.rootData();
    QCOMPARE(QSize(g->w, g->h), QSize(120, 40));
    QCOMPARE(g->name, QStringLiteral("Object7"));
    QCOMPARE(g->rotation, 90);
    QVERIFY(g->hFlipped);
    QCOMPARE(g->zVal, 7);
    QCOMPARE(g->groupZVal, 4);
    // The position, z value and tooltip shown come from the copied records.
    QCOMPARE(copy.pos(), QPointF(40, 30));
    QCOMPARE(copy.zValue(), 7.0);
    QCOMPARE(copy.toolTip(), QStringLiteral("Feed tank"));
    QCOMPARE(copy.labelDocument()->toHtml(), source.labelDocument()->toHtml());
    // With label format "%.1f bar" and a value of 0, the label reads "0.0 bar".
    QCOMPARE(cellText(labelTable(copy.labelDocument())), QStringLiteral("0.0 bar"));
}

void tst_EditorItems::painting_data()
{
    // redRight says which half of the rendered box shows the red top half of the picture.
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("redRight");
    QTest::addColumn<qreal>("zoom");
    // A 90-degree turn clockwise puts the top of the picture on the right. Mirroring it, or
    // turning by 270 instead, puts the top on the left.
    QTest::newRow("turned 90") << 90 << false << true << 1.0;
    QTest::newRow("turned 90, mirrored") << 90 << true << false << 1.0;
    QTest::newRow("turned 270") << 270 << false << false << 1.0;
    // Zoomed in, the picture is drawn from the source rather than a copy.
    QTest::newRow("turned 90, zoomed in") << 90 << false << true << 2.0;
    QTest::newRow("turned 90, mirrored, zoomed out") << 90 << true << false << 0.5;
}

// Renders the object's box and samples at one quarter and three quarters of the image width, at
// half its height. For example, an image 100 wide is sampled at x 25 and 75.
void tst_EditorItems::painting()
{
    QFETCH(int, rotation);
    QFETCH(bool, mirrored);
    QFETCH(bool, redRight);
    QFETCH(qreal, zoom);

    ScadaScene scene;
    ObjectRecord rec(TankUid, 100, 50);
    rec.root.rotation = rotation;
    rec.root.hFlipped = mirrored;
    auto *object = new ScadaObject(&scene, &rec.record);
    scene.addItem(object);
    const QRectF box = object->boundingRect();
    const QImage image = renderScene(scene, box, zoom);
    const int y = int(image.height() / 2);
    const QRgb right = image.pixel(int(image.width() * 3 / 4), y);
    const QRgb left = image.pixel(int(image.width() / 4), y);
    QVERIFY(isRed(redRight ? right : left));
    QVERIFY(isBlue(redRight ? left : right));
}

// Renders the label at 90 degrees, once unmirrored and once mirrored, and compares masks of its
// near-black pixels.
void tst_EditorItems::labelStaysUpright()
{
    // The picture turns and mirrors; the black label text must not.
    QVector<QImage> masks;
    for (bool mirrored : {false, true}) {
        ScadaScene scene;
        ObjectRecord rec(TankUid, 100, 50);
        rec.root.rotation = 90;
        rec.root.hFlipped = mirrored;
        rec.record.tagID_label = 5;
        rec.record.labelText = QStringLiteral("%.1f");
        // Black text is the only near-black content, since the picture is red and blue, so the
        // mask holds the label alone.
        rec.record.labelStyleSheet = QStringLiteral("font: 16px \"Liberation Sans\"; color: black;");
        auto *object = new ScadaObject(&scene, &rec.record);
        scene.addItem(object);
        const QImage image = renderScene(scene, object->boundingRect());
        QImage mask(image.size(), QImage::Format_Mono);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                const bool black = qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
                mask.setPixel(x, y, black);
                dark += black;
            }
        // More than 20 dark pixels shows the label was actually drawn, so matching masks are not
        // just two empty ones.
        QVERIFY(dark > 20);
        masks << mask;
    }
    // Identical masks mean mirroring the picture left the label's pixels unchanged.
    QCOMPARE(masks.at(1), masks.at(0));
}

void tst_EditorItems::handleMarker_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::newRow("selected and hovered") << true << true;
    QTest::newRow("selected only") << true << false;
    QTest::newRow("hovered only") << false << true;
}

// Checks the corner pixel (98, 48) of the 100 x 50 box, which is black only when the object is
// both selected and hovered.
void tst_EditorItems::handleMarker()
{
    QFETCH(bool, selected);
    QFETCH(bool, hovered);

    ScadaScene scene;
    ObjectRecord rec(TankUid, 100, 50);
    auto *object = new ScadaObject(&scene, &rec.record);
    scene.addItem(object);
    object->setSelected(selected);
    if (hovered)
        Pointer(object).hover(QEvent::GraphicsSceneHoverEnter, QPointF(30, 20));
    const QImage image = renderScene(scene, object->boundingRect());
    const QRgb corner = image.pixel(100 - 2, 50 - 2);
    const bool black = qRed(corner) < 40 && qGreen(corner) < 40 && qBlue(corner) < 40;
    QCOMPARE(black, selected && hovered);
}

void tst_EditorItems::labelPreview_data()
{
    // tag is the label tag id, format is the label text, lofx and lofy are the label offsets, tz
    // sets TZ for the row, and shown is the expected cell text.
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("lofx");
    QTest::addColumn<int>("lofy");
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("shown");
    QTest::newRow("value with unit and offsets") << 5 << "%.1f V" << 10 << 4 << QByteArray() << "0.0 V";
    // "Etc/GMT-2" is two hours ahead of UTC, so a value of 0 shows as 02:00.
    QTest::newRow("date in local time") << 5 << "%dt(hh:mm)" << 0 << 0 << QByteArray("Etc/GMT-2") << "02:00";
    QTest::newRow("no tag: no label") << -1 << "%.1f V" << 10 << 4 << QByteArray() << QString();
    // Anything but one floating conversion shows as typed.
    for (const char *typed : {"%s", "%n", "%d%d", "%f %f", "%", "tank %s level"})
        QTest::newRow(typed) << 5 << typed << 0 << 0 << QByteArray() << typed;
    // A text of 10 240 characters with "%s" must still show unchanged.
    const QString big = QString(10240, QLatin1Char('x')) + QStringLiteral("%s");
    QTest::newRow("10 kB text") << 5 << big << 0 << 0 << QByteArray() << big;
}

// Builds an object with the row's label fields, then checks the label document's table cell text
// and its margins.
void tst_EditorItems::labelPreview()
{
    QFETCH(int, tag);
    QFETCH(QString, format);
    QFETCH(int, lofx);
    QFETCH(int, lofy);
    QFETCH(QByteArray, tz);
    QFETCH(QString, shown);

    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    if (!tz.isEmpty())
        qputenv("TZ", tz);
    // Puts the old TZ back, or unsets it, even when a failed check returns early from the
    // function.
    auto restoreTz = qScopeGuard([&] {
        if (hadTz)
            qputenv("TZ", oldTz);
        else
            qunsetenv("TZ");
    });

    ScadaScene scene;
    ObjectRecord rec(TankUid, 64, 32);
    rec.record.tagID_label = tag;
    rec.record.labelText = format;
    rec.record.lofx = lofx;
    rec.record.lofy = lofy;
    ScadaObject object(&scene, &rec.record);
    QTextDocument *doc = object.labelDocument();
    // document() hands out the same document as labelDocument().
    QCOMPARE(object.document(), doc);
    // Tag -1 means no label at all, so the document is empty and has no table to check.
    if (tag == -1) {
        QVERIFY(doc->isEmpty());
        return;
    }
    QTextTable *table = labelTable(doc);
    QVERIFY(table);
    QCOMPARE(cellText(table), shown);
    // The table's left and top margins carry lofx and lofy.
    QCOMPARE(table->format().leftMargin(), qreal(lofx));
    QCOMPARE(table->format().topMargin(), qreal(lofy));
}

// Once the view has shown the object, a scene with nothing changing must paint nothing for one
// second, and a change to the record must still show after update().
void tst_EditorItems::idleSceneStopsPainting()
{
    ScadaScene scene;
    scene.setSceneRect(0, 0, 200, 100);
    ObjectRecord rec(TankUid, 64, 32);
    rec.record.tagID_label = 5;
    auto *object = new CountingObject(&scene, &rec.record);
    scene.addItem(object);
    QGraphicsView view(&scene);
    view.resize(240, 140);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::HangMs));
    QTRY_VERIFY_WITH_TIMEOUT(object->paints > 0, testsupport::HangMs);
    // The count is reset only after the first paint, so the one-second wait measures idle painting
    // alone.
    object->paints = 0;
    QTest::qWait(1000);
    QCOMPARE(object->paints, 0);

    // A label field the property panel writes into the record shows after
    // the next repaint.
    rec.record.labelText = QStringLiteral("%.2f");
    object->update();
    QTRY_COMPARE_WITH_TIMEOUT(
        cellText(labelTable(object->labelDocument())), QStringLiteral("0.00"), testsupport::HangMs);
}

void tst_EditorItems::doubleClickOpensTargetPage_data()
{
    // action is written to eventAction and target to userConst1. opened is the list of files the
    // editor manager is expected to have been asked for.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("opened");
    // Target 7 matches the page's pageID, so the double-click asks for boiler.sca.
    QTest::newRow("GOPAGE to a page") << 6 << 7 << QStringList{QStringLiteral("boiler.sca")};
    QTest::newRow("GOPAGE without target") << 6 << -1 << QStringList();
    // A target with no matching page, target -1 and any other action all request nothing.
    QTest::newRow("GOPAGE to a missing page") << 6 << 99 << QStringList();
    QTest::newRow("another action") << 2 << 7 << QStringList();
}

// Puts an object into the scene of a main widget showing a page, double-clicks it, and reads back
// which files the editor manager was asked to open.
void tst_EditorItems::doubleClickOpensTargetPage()
{
    QFETCH(int, action);
    QFETCH(int, target);
    QFETCH(QStringList, opened);

    // A local editor manager, so requestedFileNames() sees only the requests made in this row.
    Core::EditorManager editors;
    ScadaFile page(nullptr, nullptr);
    auto *pageData = new ScaFileData;
    pageData->sceneData.pageID = 7;
    pageData->sceneData.fileName = QStringLiteral("boiler.sca");
    page.setFileData(pageData);
    QVERIFY(page.projectTree()); // the page's own tree frees the record
    ScadaMainWidget widget;
    widget.setFile(&page);
    // The object goes into the main widget's own scene, not a stand-alone one.
    ScadaScene *scene = widget.scene();

    ObjectRecord rec(TankUid, 64, 32);
    rec.record.eventAction = action;
    rec.record.userConst1 = target;
    auto *object = new ScadaObject(scene, &rec.record);
    scene->addItem(object);
    QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMouseDoubleClick);
    e.setButton(Qt::LeftButton);
    e.setScenePos(QPointF(10, 10));
    object->forcemouseDoubleClieckEvent(&e);
    QCOMPARE(Core::EditorManager::requestedFileNames(), opened);
}

void tst_EditorItems::rightClickSelects_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("unselected object") << false;
    QTest::newRow("selected object") << true;
}

// A right-click on one object selects it. Another object keeps its selection only if the clicked
// one was already selected. The item menu must show exactly once.
void tst_EditorItems::rightClickSelects()
{
    QFETCH(bool, selected);

    ScadaScene scene;
    ObjectRecord a(TankUid, 64, 32);
    ObjectRecord b(TankUid, 64, 32);
    auto *clicked = new ScadaObject(&scene, &a.record);
    auto *other = new ScadaObject(&scene, &b.record);
    scene.addItem(clicked);
    scene.addItem(other);
    other->setPos(200, 0);
    other->setSelected(true);
    clicked->setSelected(selected);

    // The item menu is a popup: close it once it shows.
    scene.getItemMenu()->addAction(QStringLiteral("Copy"));
    QSignalSpy shown(scene.getItemMenu(), &QMenu::aboutToShow);
    QTimer closer;
    // The menu blocks the event call while it is open, so a timer firing every 10 ms closes
    // whatever popup is active and lets the call return.
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(10);
    QGraphicsSceneContextMenuEvent e(QEvent::GraphicsSceneContextMenu);
    e.setScenePos(QPointF(10, 10));
    e.setScreenPos(QPoint(10, 10));
    // Sent to the scene so the scene's own context-menu handling picks the item at (10, 10), the
    // one named clicked.
    QApplication::sendEvent(&scene, &e);

    QVERIFY(clicked->isSelected());
    QCOMPARE(other->isSelected(), selected);
    QCOMPARE(shown.count(), 1);
}

QTEST_MAIN(tst_EditorItems)
#include "tst_editoritems.moc"
