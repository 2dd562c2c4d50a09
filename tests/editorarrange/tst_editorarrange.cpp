#include "groupid.h"
#include "pagesmith.h"
#include "pagesmithplugin.h"
#include "pagesmithwidget.h"
#include "scadafile.h"
#include "scadaitemgroup.h"
#include "scadamainwidget.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "textitem.h"

#include "componentloader.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "testsupport.h"
#include "uniqueidmanager.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

using namespace pagesmith;

namespace {
QByteArray pageNamed(const QByteArray &name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
           "    <PageProperties>\n        <pageName>" + name + "</pageName>\n        <pageID>-1</pageID>\n"
           "        <pageOrder>-1</pageOrder>\n        <pageType>0</pageType>\n        <pageBgImage></pageBgImage>\n"
           "        <customPageSize>1</customPageSize>\n"
           "        <pageGeometry W=\"1200\" H=\"800\"/>\n    </PageProperties>\n</ScadaFile>\n";
}

ScadaMainWidget *mainOf(Core::IEditor *editor)
{
    return qobject_cast<PageSmith *>(editor)->pageWidget()->mainWidget();
}

QAction *action(ScadaMainWidget *w, const char *name)
{
    auto *a = w->findChild<QAction *>(QLatin1String(name));
    Q_ASSERT(a);
    return a;
}

void selectOnly(QGraphicsScene *scene, const QList<QGraphicsItem *> &items)
{
    scene->clearSelection();
    for (QGraphicsItem *item : items)
        item->setSelected(true);
}

QList<QPointF> positions(const QList<QGraphicsItem *> &items)
{
    QList<QPointF> out;
    for (QGraphicsItem *item : items)
        out << item->pos();
    return out;
}
} // namespace

class tst_EditorArrange : public QObject
{
    Q_OBJECT
private:
    // A schedule item (64 x 64) on the current page at a point and a z.
    QGraphicsItem *schedule(const QPointF &at, qreal z = 0);
    TextItem *note(const QPointF &at);
    ScadaObject *object(const QPointF &at);
    ScadaMainWidget *page() const { return m_first; }

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    Core::MainWindow *m_window = nullptr;
    ZentriplexProject *m_project = nullptr;
    Core::IEditor *m_editorA = nullptr;
    ScadaMainWidget *m_first = nullptr;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void groupAndUngroup();
    void groupIdsStayUnique();
    void stacking_data();
    void stacking();
    void flipsAndRotations();
    void selectAllTakesGroupsWhole();
    void loadedMembersRegroup();
};

void tst_EditorArrange::initTestCase()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    qRegisterMetaType<QList<QGraphicsItem *>>();
    qRegisterMetaType<QList<QPointF>>();
    m_window = new Core::MainWindow;
    m_window->addHostObject(new ProjectDeck::ZentriplexManager);
    m_window->loadPlugins({QStringLiteral(WORKBENCH_PLUGIN), QStringLiteral(PAGESMITH_PLUGIN)});
    QVERIFY2(m_window->pluginManager()->errors().isEmpty(),
             qPrintable(m_window->pluginManager()->errors().join('\n')));

    const QString folder = m_dir.filePath("plant");
    QDir().mkpath(folder);
    testsupport::writeFile(folder + "/project.ini", "[General]\nName=plant\nDbType=0\n");
    for (const char *p : {"a.sca", "b.sca"})
        testsupport::writeFile(folder + '/' + p, pageNamed(p));
    QVERIFY(m_window->openProject(folder));
    m_project = PageSmithPlugin::instance()->startupProject();
    QVERIFY(m_project);
    auto *valve = new ScadaComponentData;
    valve->setUid("u7");
    valve->setName("Valve");
    valve->setCategory("Valves");
    valve->setFpath("/components/Valve.comx");
    QVERIFY(m_project->componentLoader()->addComponent(valve));
    m_editorA = Core::EditorManager::openEditor(folder + "/a.sca");
    QVERIFY(m_editorA);
    m_first = mainOf(m_editorA);
}

void tst_EditorArrange::cleanupTestCase()
{
    Core::EditorManager::closeEditor(m_editorA);
    m_window->closeStartupProject();
    delete m_window;
}

void tst_EditorArrange::init()
{
    // Each test starts from an empty page.
    ScadaScene *s = page()->scene();
    for (QGraphicsItem *item : s->items()) {
        if (!item->parentItem())
            delete item;
    }
}

QGraphicsItem *tst_EditorArrange::schedule(const QPointF &at, qreal z)
{
    auto *item = new ScheduleItem(page()->scene());
    page()->scene()->addItem(item);
    item->setPos(at);
    item->setZValue(z);
    return item;
}

TextItem *tst_EditorArrange::note(const QPointF &at)
{
    auto *item = new TextItem(page()->scene());
    page()->scene()->addItem(item);
    item->setPos(at);
    return item;
}

ScadaObject *tst_EditorArrange::object(const QPointF &at)
{
    auto *item = new ScadaObject(page()->scene(), QStringLiteral("u7"));
    page()->scene()->addItem(item);
    item->setPos(at);
    return item;
}

// Grouping takes the free groupable items, leaves tables out, gives the
// members one id (also in their records) and lifts the group by the last
// overlapping item the scene reports; ungrouping two groups dissolves both.
void tst_EditorArrange::groupAndUngroup()
{
    ScadaScene *s = page()->scene();
    QSignalSpy modified(page(), &ScadaMainWidget::modified);
    // The page's scene keeps no index: overlaps come in insertion order, 5, 3, 0.
    QGraphicsItem *top = schedule({110, 130}, 5);
    QGraphicsItem *mid = schedule({120, 120.9}, 3);
    QGraphicsItem *low = schedule({100.7, 140}, 0);
    auto *table = new TableItem(s);
    s->addItem(table);
    QCOMPARE(s->collidingItems(low).size(), 2);
    selectOnly(s, {low, mid, top, table});
    action(page(), "actionGroupItems")->trigger();
    auto *group = static_cast<ScadaItemGroup *>(low->parentItem());
    QVERIFY(group);
    QCOMPARE(group->type(), int(ScadaItemGroup::Type));
    QCOMPARE(group->childItems().size(), 3);
    QVERIFY(!table->parentItem());
    QCOMPARE(group->zValue(), 1.0);
    QCOMPARE(group->data(2).toPoint(), QPoint(100, 120));
    const quint64 id = group->data(0).toULongLong();
    QVERIFY(id > 0);
    for (QGraphicsItem *m : {low, mid, top}) {
        QCOMPARE(groupIdOf(m), id);
        QVERIFY(!(m->flags() & QGraphicsItem::ItemIsSelectable));
    }
    QVERIFY(group->flags() & QGraphicsItem::ItemIsSelectable);
    QCOMPARE(modified.count(), 1);

    // Only tables: an empty group all the same.
    selectOnly(s, {table});
    action(page(), "actionGroupItems")->trigger();
    QList<ScadaItemGroup *> groups;
    for (QGraphicsItem *item : s->items()) {
        if (item->type() == ScadaItemGroup::Type)
            groups << static_cast<ScadaItemGroup *>(item);
    }
    QCOMPARE(groups.size(), 2);
    ScadaItemGroup *empty = groups.at(0) == group ? groups.at(1) : groups.at(0);
    QVERIFY(empty->childItems().isEmpty());

    // A second group beside the first; then both go at once.
    QGraphicsItem *n = note({400, 400});
    selectOnly(s, {n});
    action(page(), "actionGroupItems")->trigger();
    QVERIFY(n->parentItem());
    group->moveBy(30, 20);
    const QList<QPointF> scenePlaces{low->scenePos(), mid->scenePos(), top->scenePos(), n->scenePos()};
    modified.clear();
    selectOnly(s, {group, n->parentItem()});
    action(page(), "actionUngroupItems")->trigger();
    QCOMPARE(modified.count(), 1);
    for (QGraphicsItem *m : {low, mid, top, n}) {
        QVERIFY(!m->parentItem());
        QCOMPARE(groupIdOf(m), quint64(0));
        QVERIFY(m->flags() & QGraphicsItem::ItemIsSelectable);
        QVERIFY(m->flags() & QGraphicsItem::ItemIsMovable);
    }
    QCOMPARE(positions({low, mid, top, n}), scenePlaces);
    QVERIFY(s->selectedItems().isEmpty());

    // An empty selection does nothing.
    modified.clear();
    action(page(), "actionGroupItems")->trigger();
    action(page(), "actionUngroupItems")->trigger();
    QCOMPARE(modified.count(), 0);
}

// Groups made within one millisecond still get ids of their own.
void tst_EditorArrange::groupIdsStayUnique()
{
    quint64 last = newGroupId();
    for (int i = 0; i < 1000; ++i) {
        const quint64 next = newGroupId();
        QVERIFY(next > last);
        last = next;
    }
    QVERIFY(last >= quint64(QDateTime::currentMSecsSinceEpoch()));
}

void tst_EditorArrange::stacking_data()
{
    QTest::addColumn<bool>("toFront");
    QTest::addColumn<qreal>("z");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<qreal>("expected");
    // The others stand at (100, 100) z 2 and (120, 120) z 4.
    QTest::newRow("front over both") << true << 0.0 << QPointF(110, 110) << 5.0;
    QTest::newRow("back under both") << false << 6.0 << QPointF(110, 110) << 1.0;
    QTest::newRow("front from between") << true << 3.0 << QPointF(110, 110) << 5.0;
    QTest::newRow("back from between") << false << 3.0 << QPointF(110, 110) << 1.0;
    QTest::newRow("front, already on top") << true << 9.0 << QPointF(110, 110) << 9.0;
    QTest::newRow("front, overlapping nothing") << true << 0.0 << QPointF(600, 600) << 0.0;
    QTest::newRow("back, overlapping nothing") << false << 7.0 << QPointF(600, 600) << 7.0;
}

// Bring to front clears the highest overlapping item, send to back goes
// under the lowest, whatever order the scene reports them in.
void tst_EditorArrange::stacking()
{
    QFETCH(bool, toFront);
    QFETCH(qreal, z);
    QFETCH(QPointF, at);
    QFETCH(qreal, expected);
    schedule({100, 100}, 2);
    schedule({120, 120}, 4);
    QGraphicsItem *item = schedule(at, z);
    QSignalSpy modified(page(), &ScadaMainWidget::modified);
    selectOnly(page()->scene(), {item});
    action(page(), toFront ? "action_BringFront" : "action_SendBack")->trigger();
    QCOMPARE(item->zValue(), expected);
    QCOMPARE(static_cast<ScheduleItem *>(item)->scadaItemZVal(), int(expected));
    QCOMPARE(modified.count(), 1);
}

// Flips turn objects only; rotations turn objects by 90 degrees and notes by
// quarter turns; every non-empty run marks the page modified once.
void tst_EditorArrange::flipsAndRotations()
{
    ScadaObject *obj = object({100, 100});
    TextItem *n = note({300, 100});
    QGraphicsItem *other = schedule({500, 100});
    QSignalSpy modified(page(), &ScadaMainWidget::modified);
    struct Step
    {
        const char *action;
        QList<QGraphicsItem *> selection;
        bool hFlipped, vFlipped;
        int objectRotation, noteTurns;
    };
    const Step steps[] = {
        {"actionFlip_Horizontal", {obj, n, other}, true, false, 0, 0},
        {"actionFlip_Vertical", {obj, n, other}, true, true, 0, 0},
        {"actionFlip_Horizontal", {n}, true, true, 0, 0},
        {"actionRotate_90", {obj, n, other}, true, true, 90, 1},
        {"actionRotate_90", {obj, n}, true, true, 180, 2},
        {"actionRotate_cc90", {obj, n}, true, true, 90, 1},
        {"actionRotate_cc90", {n}, true, true, 90, 0},
    };
    int runs = 0;
    for (const Step &step : steps) {
        selectOnly(page()->scene(), step.selection);
        action(page(), step.action)->trigger();
        QCOMPARE(modified.count(), ++runs);
        QCOMPARE(obj->scadaItemHFlipped(), step.hFlipped);
        QCOMPARE(obj->scadaItemVFlipped(), step.vFlipped);
        QCOMPARE(obj->scadaItemRotation(), step.objectRotation);
        QCOMPARE(n->scadaItemRotation(), step.noteTurns);
    }
    auto *s = static_cast<ScheduleItem *>(other);
    QVERIFY(!s->scadaItemHFlipped() && !s->scadaItemVFlipped());
    QCOMPARE(s->scadaItemRotation(), 0);
    page()->scene()->clearSelection();
    action(page(), "actionRotate_90")->trigger();
    QCOMPARE(modified.count(), runs);
}

// Select all takes every free item and every group, never a member.
void tst_EditorArrange::selectAllTakesGroupsWhole()
{
    ScadaScene *s = page()->scene();
    QGraphicsItem *a = schedule({100, 100});
    QGraphicsItem *b = schedule({300, 100});
    QGraphicsItem *free = note({500, 300});
    selectOnly(s, {a, b});
    action(page(), "actionGroupItems")->trigger();
    s->clearSelection();
    action(page(), "selectAllAction")->trigger();
    const QList<QGraphicsItem *> selected = s->selectedItems();
    QCOMPARE(selected.size(), 2);
    QVERIFY(selected.contains(free));
    QVERIFY(selected.contains(a->parentItem()));
}

// Items of a page that carry a group id come back as one group per id,
// with the stored z and the anchor over all members; tables stay free.
void tst_EditorArrange::loadedMembersRegroup()
{
    ScadaScene *s = page()->scene();
    QList<QGraphicsItem *> items{schedule({140.6, 90}), note({120, 150.2}), schedule({300, 300})};
    auto *table = new TableItem(s);
    s->addItem(table);
    table->setData(0, QVariant::fromValue<quint64>(77));
    auto *first = static_cast<ScheduleItem *>(items.at(0));
    first->setData(0, QVariant::fromValue<quint64>(77));
    first->rootData()->groupZVal = 12;
    static_cast<TextItem *>(items.at(1))->setData(0, QVariant::fromValue<quint64>(77));
    static_cast<ScheduleItem *>(items.at(2))->setData(0, QVariant::fromValue<quint64>(78));
    for (QGraphicsItem *item : items)
        page()->itemGroupAppend(item);
    page()->itemGroupAppend(table);
    page()->itemGroupAppend(nullptr);
    QGraphicsItem *group = items.at(0)->parentItem();
    QVERIFY(group);
    QCOMPARE(items.at(1)->parentItem(), group);
    QVERIFY(items.at(2)->parentItem() && items.at(2)->parentItem() != group);
    QVERIFY(!table->parentItem());
    QCOMPARE(group->zValue(), 12.0);
    QCOMPARE(group->data(0).toULongLong(), quint64(77));
    QCOMPARE(group->data(2).toPoint(), QPoint(120, 90));
    QCOMPARE(items.at(1)->scenePos(), QPointF(120, 150.2));
    QVERIFY(!(items.at(1)->flags() & QGraphicsItem::ItemIsSelectable));
}

QTEST_MAIN(tst_EditorArrange)
#include "tst_editorarrange.moc"
