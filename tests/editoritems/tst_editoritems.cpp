#include "dbquerytextitem.h"
#include "realtimechartitem.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "textitem.h"

#include "componentloader.h"
#include "programsettings.h"
#include "scadacomponentdata.h"

#include <QGraphicsSceneMouseEvent>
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
    RootItem *root = nullptr;
    const void *heldRecord = nullptr;   // what the item's record accessor returns
    const void *docRecord = nullptr;
    const RootScadaData *docRoot = nullptr;
    std::function<void(const QVariant &)> setGroup;
    std::shared_ptr<void> keep;          // the document's records outlive the item
};

template<typename Item, typename T, typename Make, typename Held>
Made make(Make makeItem, Held held)
{
    auto doc = std::make_shared<DocRecord<T>>();
    Item *item = makeItem(&doc->record);
    Made m;
    m.keep = doc;
    m.item.reset(item);
    m.root = item;
    m.heldRecord = (item->*held)();
    m.docRecord = &doc->record;
    m.docRoot = &doc->root;
    m.setGroup = [item](const QVariant &v) { item->setData(0, v); };
    return m;
}
} // namespace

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

private:
    QTemporaryDir m_dir;
};

void tst_EditorItems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The scene's own component loader reads the library folder of the settings.
    QDir::setCurrent(m_dir.path());
    ProgramSettings::instance()->setLibdir(m_dir.path());
}

void tst_EditorItems::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lowX");   // where a move far up-left is pulled back to
    QTest::addColumn<int>("lowY");
    // Items on the common base clamp with their box; the note and table with none.
    QTest::newRow("component object") << 0 << 65541 << -400 << -350;
    QTest::newRow("note") << 1 << 65542 << -300 << -300;
    QTest::newRow("real-time chart") << 2 << 65543 << -400 << -350;
    QTest::newRow("database text") << 3 << 65544 << -400 << -350;
    QTest::newRow("scheduler") << 4 << 65545 << -400 << -350;
    QTest::newRow("table") << 5 << 65547 << -300 << -300;
}

void tst_EditorItems::kinds()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, lowX);
    QFETCH(int, lowY);

    ScadaScene scene;
    scene.setSceneRect(0, 0, 1000, 800);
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
    QCOMPARE(m.heldRecord, m.docRecord);
    QCOMPARE(root, m.docRoot);
    QCOMPARE(m.root->scadaItemW(), 100);

    // Outside a scene nothing is written back.
    item->setPos(40, 40);
    QCOMPARE(root->x, 0);
    scene.addItem(item);

    const quint64 group = Q_UINT64_C(0x100000002);
    m.setGroup(QVariant::fromValue(group));
    QCOMPARE(root->groupId, group);
    QCOMPARE(item->data(0).toULongLong(), group);
    m.setGroup(QVariant::fromValue(quint64(0)));
    QCOMPARE(root->groupId, quint64(0));

    item->setPos(-0.6, 12.9);
    QCOMPARE(root->x, 0);
    QCOMPARE(root->y, 12);
    item->setPos(5000, 20);
    QCOMPARE(root->x, 1300);
    QCOMPARE(item->pos(), QPointF(1300, 20));
    item->setPos(-5000, -5000);
    QCOMPARE(root->x, lowX);
    QCOMPARE(root->y, lowY);
    QCOMPARE(item->pos(), QPointF(lowX, lowY));

    item->setZValue(3.7);
    QCOMPARE(root->zVal, 3);
    item->setZValue(-2.5);
    QCOMPARE(root->zVal, -2);

    scene.removeItem(item);
}

void tst_EditorItems::flipsAndTurns()
{
    ScadaScene scene;
    ScheduleItem item(&scene);
    RootScadaData *root = item.rootData();
    item.setItemWidth(100);
    item.setItemHeight(50);

    item.onFlipHorizontal();
    item.onFlipVertical();
    item.onFlipVertical();
    QVERIFY(root->hFlipped);
    QVERIFY(!root->vFlipped);

    item.onRotateCounterClockWise();
    QCOMPARE(root->rotation, 270);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 50, 100));
    item.onRotateClockWise();
    item.onRotateClockWise();
    QCOMPARE(root->rotation, 90);
}

void tst_EditorItems::rotateItem_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QRectF>("box");   // of the turned 100 x 50 rectangle, as pages were always drawn
    QTest::newRow("minus a quarter") << -90.0 << 270 << QRectF(0, 0, 50, 100);
    QTest::newRow("past a full turn") << 450.0 << 90 << QRectF(0, 0, 49, 99);
    QTest::newRow("fraction cut") << 45.9 << 45 << QRectF(0, 0, 106, 106);
    QTest::newRow("fourth quadrant") << 300.0 << 300 << QRectF(0, 0, 93, 111);
}

void tst_EditorItems::rotateItem()
{
    QFETCH(double, angle);
    QFETCH(int, stored);
    QFETCH(QRectF, box);
    ScadaScene scene;
    RealTimeChartItem item(&scene);
    item.setItemWidth(100);
    item.setItemHeight(50);
    item.rotateItem(angle);
    QCOMPARE(item.scadaItemRotation(), stored);
    QCOMPARE(item.boundingRect(), box);
}

void tst_EditorItems::noteQuarterTurns()
{
    ScadaScene scene;
    TextItem note(&scene);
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
    QCOMPARE(note.rootData()->rotation, 8);
    QCOMPARE(note.rotation(), 0.0);
}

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
    ScadaScene scene;
    auto *component = new ScadaComponentData;
    component->setUid(QStringLiteral("pump"));
    component->setDefaultSize(QSize(40, 30));
    QVERIFY(scene.componentLoader()->addComponent(component));

    ScadaObject unknown(&scene, QStringLiteral("nothing"));
    QVERIFY(!unknown.objectAddSuccesful());
    QCOMPARE(unknown.bLoadData()->componentUid, QStringLiteral("nothing"));

    auto source = std::make_unique<ScadaObject>(&scene, QStringLiteral("pump"));
    QVERIFY(source->objectAddSuccesful());
    QCOMPARE(source->compData(), component);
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
    source.reset();
    QCOMPARE(copy->scadaItemName(), QStringLiteral("Object3"));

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

QTEST_MAIN(tst_EditorItems)
#include "tst_editoritems.moc"
