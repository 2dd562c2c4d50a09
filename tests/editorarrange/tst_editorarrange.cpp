#include "addgroupcommand.h"
#include "gateclipboard.h"
#include "groupid.h"
#include "pagesmith.h"
#include "pagesmithplugin.h"
#include "pagesmithwidget.h"
#include "realtimechartitem.h"
#include "scadafile.h"
#include "scadaitemgroup.h"
#include "scadamainwidget.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "tableitem_p.h"
#include "textitem.h"

#include "pageeditorhost.h"

#include "componentloader.h"
#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "scafileprocessor.h"
#include "scadacomponentdata.h"
#include "scadaview.h"
#include "testsupport.h"
#include "uniqueidmanager.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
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
    return testsupport::PageEditorHost::mainOf(editor);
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

// The page's groups, top-level.
QList<ScadaItemGroup *> groupsOf(QGraphicsScene *scene)
{
    QList<ScadaItemGroup *> out;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() == ScadaItemGroup::Type)
            out << static_cast<ScadaItemGroup *>(item);
    }
    return out;
}

// Puts the mouse over a scene point of the page's view.
void cursorAt(ScadaMainWidget *w, const QPointF &scenePoint)
{
    QCursor::setPos(w->view()->viewport()->mapToGlobal(w->view()->mapFromScene(scenePoint)));
}

void cursorAway(ScadaMainWidget *w)
{
    QCursor::setPos(w->view()->viewport()->mapToGlobal(QPoint(-50, -50)));
}

// A drag with the left button, as the scene gets it from the view.
void drag(QGraphicsScene *scene, const QPointF &from, const QPointF &to)
{
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(from);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    QApplication::sendEvent(scene, &press);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setScenePos(to);
    move.setButtons(Qt::LeftButton);
    QApplication::sendEvent(scene, &move);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(to);
    release.setButton(Qt::LeftButton);
    QApplication::sendEvent(scene, &release);
}

// Where every page item stands on the page, in reading order.
QList<QPoint> placesShown(QGraphicsScene *scene)
{
    QList<QPoint> out;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() != ScadaItemGroup::Type)
            out << QPoint(int(item->scenePos().x()), int(item->scenePos().y()));
    }
    std::sort(out.begin(), out.end(), [](const QPoint &a, const QPoint &b) {
        return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x());
    });
    return out;
}

// A page read from a file, with its records.
struct PageDeleter {
    void operator()(ScaFileData *page) const
    {
        if (page)
            page->freeItems();
        delete page;
    }
};

// Where the page file puts them.
QList<QPoint> placesSaved(const ScaFileData &page)
{
    QList<QPoint> out;
    const auto add = [&](const auto &records) {
        for (const auto *r : records)
            out << QPoint(r->rootData->x, r->rootData->y);
    };
    add(page.objects);
    add(page.textItems);
    add(page.scheduleItems);
    add(page.rtchartItems);
    add(page.dbqTextItems);
    add(page.tableItems);
    std::sort(out.begin(), out.end(), [](const QPoint &a, const QPoint &b) {
        return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x());
    });
    return out;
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
    // A component object through the insertion command, landing at a
    // multiple of 10 (insertion snaps and adds 10 down and right).
    ScadaObject *inserted(const QPointF &at);
    QUndoStack *stack() const { return page()->widgetData()->undoStack; }
    ScaFileData *records() const { return page()->scene()->fileData(); }
    // The selected items that are not among the given ones, by position.
    QList<QGraphicsItem *> newlySelected(const QList<QGraphicsItem *> &old) const;

    testsupport::PageEditorHost m_host;
    QTemporaryDir m_dir;
    Core::MainWindow *m_window = nullptr;
    ZentriplexProject *m_project = nullptr;
    QString m_folder;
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
    void align_data();
    void align();
    void pasteAtCursor();
    void pasteGroupAtCursor();
    void blockNumbers();
    void groupCopy();
    void deleteAndCut();
    void vanishedItemsAreSkipped();
    void pastedGroupDissolvedThenUndone();
    void pastedGroupsStayApart();
    void groupMoveOutlivesGroup_data();
    void groupMoveOutlivesGroup();
    void undoRedoKeepsSavedAsShown();
    void deleteWhileEditingInPlace();
};

void tst_EditorArrange::initTestCase()
{
    qRegisterMetaType<QList<QGraphicsItem *>>();
    qRegisterMetaType<QList<QPointF>>();
    const QString errors = m_host.start();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    m_window = m_host.window();

    const QString folder = m_dir.filePath("plant");
    m_folder = folder;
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
    // Paste reads the mouse over the page's view: the page must show whole.
    m_window->resize(1700, 1100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, testsupport::HangMs));
}

void tst_EditorArrange::cleanupTestCase()
{
    Core::EditorManager::closeEditor(m_editorA);
    m_window->closeStartupProject();
}

void tst_EditorArrange::init()
{
    // Each test starts from an empty page, an empty stack and clipboard.
    stack()->clear();
    for (QGraphicsItem *item : page()->scene()->items()) {
        if (!item->parentItem())
            item->setSelected(true);
    }
    page()->on_deleteAction_triggered();
    stack()->clear();
    GateClipBoard::instance()->copyItems({});
    QVERIFY(page()->scene()->items().isEmpty());
    QVERIFY(records()->objects.isEmpty());
    cursorAway(page());
}

ScadaObject *tst_EditorArrange::inserted(const QPointF &at)
{
    ScadaObject *object = page()->itemInserted(QStringLiteral("u7"), at - QPointF(10, 10));
    Q_ASSERT(object && object->pos() == at);
    return object;
}

QList<QGraphicsItem *> tst_EditorArrange::newlySelected(const QList<QGraphicsItem *> &old) const
{
    QList<QGraphicsItem *> out;
    for (QGraphicsItem *item : page()->scene()->selectedItems()) {
        if (!old.contains(item))
            out << item;
    }
    std::sort(out.begin(), out.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return std::make_pair(a->pos().x(), a->pos().y()) < std::make_pair(b->pos().x(), b->pos().y());
    });
    return out;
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
    // Ids made earlier in this process may still run ahead of the clock:
    // start once the clock has passed them, so only the ids made here count.
    const quint64 prior = newGroupId();
    QTRY_VERIFY_WITH_TIMEOUT(quint64(QDateTime::currentMSecsSinceEpoch()) > prior, testsupport::HangMs);
    // the clock before the first id: a busy machine may pass milliseconds after the last
    const quint64 before = quint64(QDateTime::currentMSecsSinceEpoch());
    quint64 last = newGroupId();
    QVERIFY(last >= before);
    for (int i = 0; i < 1000; ++i) {
        const quint64 next = newGroupId();
        QVERIFY(next > last);
        last = next;
    }
    // ahead of the clock by no more than the 1001 ids made here
    QVERIFY(last <= quint64(QDateTime::currentMSecsSinceEpoch()) + 1001);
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

void tst_EditorArrange::align_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QPointF>>("expected");
    // From (33.7, 50), (80.6, 20.5) and (120, 90).
    QTest::newRow("vertical: x of the topmost, truncated")
        << "actionAlignVertical" << QList<QPointF>{{80, 50}, {80, 20.5}, {80, 90}};
    QTest::newRow("horizontal: y of the leftmost, truncated")
        << "actionAlignHorizontal" << QList<QPointF>{{33.7, 50}, {80.6, 50}, {120, 50}};
}

// Alignment moves every selected item onto the anchor's line as one undo step.
void tst_EditorArrange::align()
{
    QFETCH(QString, name);
    QFETCH(QList<QPointF>, expected);
    const QList<QPointF> starts{{33.7, 50}, {80.6, 20.5}, {120, 90}};
    QList<QGraphicsItem *> items;
    for (const QPointF &p : starts)
        items << schedule(p);
    QCOMPARE(positions(items), starts);
    selectOnly(page()->scene(), items);
    QSignalSpy modified(page(), &ScadaMainWidget::modified);
    const int before = stack()->index();
    action(page(), qPrintable(name))->trigger();
    QCOMPARE(positions(items), expected);
    QCOMPARE(stack()->index(), before + 1);
    QCOMPARE(modified.count(), 1);
    stack()->undo();
    QCOMPARE(positions(items), starts);
    stack()->redo();
    QCOMPARE(positions(items), expected);
}

// Copies land with the set's top-left under the cursor, or on their sources
// when the cursor is off the page; tables are left out; each copy is an undo
// step of its own and comes back where its source stood at paste time.
void tst_EditorArrange::pasteAtCursor()
{
    ScadaScene *s = page()->scene();
    ScadaObject *a = inserted({100, 100});
    ScadaObject *b = inserted({160, 130});
    TableItem *table = page()->tableInserted(QPointF(10, 10));
    const QList<QGraphicsItem *> sources{a, b, table};
    selectOnly(s, sources);
    action(page(), "copyAction")->trigger();
    QVERIFY(action(page(), "pasteAction")->isEnabled());

    cursorAt(page(), {400, 300});
    const int before = stack()->index();
    action(page(), "pasteAction")->trigger();
    QCOMPARE(stack()->index(), before + 2);
    QList<QGraphicsItem *> copies = newlySelected(sources);
    QCOMPARE(positions(copies), (QList<QPointF>{{400, 300}, {460, 330}}));
    QCOMPARE(s->selectedItems().size(), 5); // the sources stay selected
    QVERIFY(GateClipBoard::instance()->getPastedItems().isEmpty());
    QCOMPARE(records()->tableItems.size(), 1);

    stack()->undo();
    stack()->undo();
    QVERIFY(!copies.at(0)->scene() && !copies.at(1)->scene());
    stack()->redo();
    stack()->redo();
    // The offset is part of the paste's steps: redone, the copies are at the cursor.
    QCOMPARE(positions(copies), (QList<QPointF>{{400, 300}, {460, 330}}));

    s->clearSelection();
    cursorAway(page());
    action(page(), "pasteAction")->trigger();
    copies = newlySelected({});
    QCOMPARE(positions(copies), (QList<QPointF>{{100, 100}, {160, 130}}));
    QCOMPARE(records()->objects.size(), 6);
}

// A copied group counts by its position plus its anchor.
void tst_EditorArrange::pasteGroupAtCursor()
{
    ScadaScene *s = page()->scene();
    QGraphicsItem *a = page()->schedularInserted(QPointF(20, 30));
    QGraphicsItem *b = page()->schedularInserted(QPointF(60, 50));
    selectOnly(s, {a, b});
    action(page(), "actionGroupItems")->trigger();
    QGraphicsItem *group = a->parentItem();
    QCOMPARE(group->data(2).toPoint(), QPoint(20, 30));
    group->setPos(5, 5);
    selectOnly(s, {group});
    action(page(), "copyAction")->trigger();
    s->clearSelection();
    cursorAt(page(), {400, 300});
    s->setSceneMode(ScadaScene::AddTextMode);
    action(page(), "pasteAction")->trigger();
    QCOMPARE(s->sceneMode(), int(ScadaScene::ObjectMoveMode));
    const QList<QGraphicsItem *> pasted = s->selectedItems();
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(pasted.first()->type(), int(ScadaItemGroup::Type));
    QList<QPointF> members;
    for (QGraphicsItem *m : pasted.first()->childItems())
        members << m->scenePos();
    std::sort(members.begin(), members.end(), [](const QPointF &p, const QPointF &q) { return p.x() < q.x(); });
    QCOMPARE(members, (QList<QPointF>{{400, 300}, {440, 320}}));
}

// A copy keeps the source's name; it takes the source's number only when
// that number is free; undo frees the copy's number and redo takes it again.
void tst_EditorArrange::blockNumbers()
{
    ScadaScene *s = page()->scene();
    ProjectDeck::UniqueIDManager *ids = s->IdManager();
    ScadaObject *source = inserted({100, 100});
    const int number = source->getUID();
    QCOMPARE(source->scadaItemName(), QStringLiteral("Object%1").arg(number));
    selectOnly(s, {source});
    action(page(), "copyAction")->trigger();
    s->clearSelection();
    action(page(), "pasteAction")->trigger();
    auto *copy = static_cast<ScadaObject *>(newlySelected({}).value(0));
    QVERIFY(copy && copy != source);
    QVERIFY(copy->getUID() != number);
    QCOMPARE(copy->scadaItemName(), source->scadaItemName());

    selectOnly(s, {source});
    action(page(), "cutAction")->trigger();
    QVERIFY(!source->scene());
    QVERIFY(!ids->checkBlockNo(number));
    action(page(), "pasteAction")->trigger();
    auto *back = static_cast<ScadaObject *>(newlySelected({copy}).value(0));
    QCOMPARE(back->getUID(), number);
    s->clearSelection();
    action(page(), "pasteAction")->trigger();
    auto *again = static_cast<ScadaObject *>(newlySelected({}).value(0));
    const int third = again->getUID();
    QVERIFY(third != number && third != copy->getUID());

    stack()->undo();
    QVERIFY(!ids->checkBlockNo(third));
    QVERIFY(!records()->objects.contains(again->bLoadData()));
    stack()->redo();
    QVERIFY(ids->checkBlockNo(third));
    QCOMPARE(again->getUID(), third);
    QVERIFY(records()->objects.contains(again->bLoadData()));
}

// A group of two objects, a note and a chart pastes as a new group of three
// with one new id; the objects are numbered and named afresh. Undo takes the
// records and the group off the page and keeps the numbers; redo brings
// them back without taking numbers again.
void tst_EditorArrange::groupCopy()
{
    ScadaScene *s = page()->scene();
    ProjectDeck::UniqueIDManager *ids = s->IdManager();
    ScadaObject *o1 = inserted({100, 100});
    ScadaObject *o2 = inserted({200, 100});
    TextItem *n = page()->textInserted(QPointF(100, 200), QStringLiteral("Pump"));
    RealTimeChartItem *chart = page()->rtchartInserted(QPointF(300, 200));
    selectOnly(s, {o1, o2, n, chart});
    action(page(), "actionGroupItems")->trigger();
    auto *source = static_cast<ScadaItemGroup *>(o1->parentItem());
    QCOMPARE(source->childItems().size(), 4);
    selectOnly(s, {source});
    action(page(), "copyAction")->trigger();
    const int objects = records()->objects.size();
    const int notes = records()->textItems.size();
    const int charts = records()->rtchartItems.size();
    s->clearSelection();
    action(page(), "pasteAction")->trigger();

    auto *group = static_cast<ScadaItemGroup *>(s->selectedItems().value(0));
    QVERIFY(group && group != source);
    QCOMPARE(group->childItems().size(), 3);
    const quint64 id = group->data(0).toULongLong();
    QVERIFY(id != 0 && id != source->data(0).toULongLong());
    QStringList kinds;
    QList<int> numbers;
    for (QGraphicsItem *child : group->childItems()) {
        QCOMPARE(groupIdOf(child), id);
        kinds << QString::number(child->type() - QGraphicsItem::UserType);
        if (child->type() == ScadaObject::Type) {
            auto *o = static_cast<ScadaObject *>(child);
            QCOMPARE(o->scadaItemName(), QStringLiteral("Object%1").arg(o->getUID()));
            numbers << o->getUID();
        }
    }
    kinds.sort();
    QCOMPARE(kinds, (QStringList{"5", "5", "6"}));
    QCOMPARE(numbers.size(), 2);
    QVERIFY(numbers.at(0) != numbers.at(1));
    for (int number : numbers)
        QVERIFY(number != o1->getUID() && number != o2->getUID() && ids->checkBlockNo(number));
    QCOMPARE(records()->objects.size(), objects + 2);
    QCOMPARE(records()->textItems.size(), notes + 1);
    QCOMPARE(records()->rtchartItems.size(), charts);
    const QList<int> taken = ids->blockNumbers();

    stack()->undo();
    QCOMPARE(records()->objects.size(), objects);
    QCOMPARE(records()->textItems.size(), notes);
    QVERIFY(!s->items().contains(group));
    QCOMPARE(ids->blockNumbers(), taken);
    stack()->redo();
    QCOMPARE(records()->objects.size(), objects + 2);
    QCOMPARE(records()->textItems.size(), notes + 1);
    QVERIFY(s->items().contains(group));
    QCOMPARE(ids->blockNumbers(), taken);
}

// Delete takes a group with its members in one step; cut leaves a group on
// the page; cut items come back on undo and still paste afterwards.
void tst_EditorArrange::deleteAndCut()
{
    ScadaScene *s = page()->scene();
    ScheduleItem *a = page()->schedularInserted(QPointF(100, 100));
    ScheduleItem *b = page()->schedularInserted(QPointF(200, 100));
    ScadaObject *c = inserted({400, 300});
    selectOnly(s, {a, b});
    action(page(), "actionGroupItems")->trigger();
    selectOnly(s, {a->parentItem()});
    const int before = stack()->index();
    action(page(), "deleteAction")->trigger();
    QCOMPARE(stack()->index(), before + 1);
    QVERIFY(!a->scene() && !b->scene());
    QVERIFY(groupsOf(s).isEmpty());
    QVERIFY(records()->scheduleItems.isEmpty());
    stack()->undo();
    QVERIFY(a->scene() && b->scene());
    QCOMPARE(records()->scheduleItems.size(), 2);
    // Back as free items that can join a new group.
    QVERIFY(a->flags() & QGraphicsItem::ItemIsMovable);
    QCOMPARE(groupIdOf(a), quint64(0));

    selectOnly(s, {a, b});
    action(page(), "actionGroupItems")->trigger();
    QGraphicsItem *group = a->parentItem();
    selectOnly(s, {group});
    action(page(), "cutAction")->trigger();
    QCOMPARE(GateClipBoard::instance()->getCopiedItems(), QList<QGraphicsItem *>{group});
    QCOMPARE(group->scene(), s);
    QCOMPARE(records()->scheduleItems.size(), 2);

    selectOnly(s, {c});
    action(page(), "cutAction")->trigger();
    QVERIFY(!c->scene());
    QVERIFY(records()->objects.isEmpty());
    stack()->undo();
    QCOMPARE(c->scene(), s);
    QCOMPARE(records()->objects.size(), 1);
    s->clearSelection();
    action(page(), "pasteAction")->trigger();
    QCOMPARE(positions(newlySelected({})), (QList<QPointF>{{400, 300}}));
    QCOMPARE(records()->objects.size(), 2);
}

// Items of another open page paste here; those of a closed page and a
// dissolved group leave the clipboard: paste skips them and makes nothing.
void tst_EditorArrange::vanishedItemsAreSkipped()
{
    ScadaScene *s = page()->scene();
    Core::IEditor *other = Core::EditorManager::openEditor(m_folder + "/b.sca");
    QVERIFY(other);
    ScadaMainWidget *b = mainOf(other);
    ScadaObject *there = b->itemInserted(QStringLiteral("u7"), QPointF(90, 90));
    QVERIFY(there);
    there->setSelected(true);
    action(b, "copyAction")->trigger();
    // While page b is open its items paste onto this page.
    page()->onPasteItems();
    QCOMPARE(s->items().size(), 1);
    QCOMPARE(records()->objects.size(), 1);
    QCOMPARE(there->scene(), b->scene());
    Core::EditorManager::closeEditor(other, false);
    Core::EditorManager::activateEditor(m_editorA);

    const int before = stack()->index();
    page()->onPasteItems();
    QCOMPARE(stack()->index(), before);
    QCOMPARE(s->items().size(), 1);
    selectOnly(s, s->items());
    page()->on_deleteAction_triggered();

    QGraphicsItem *x = schedule({100, 100});
    QGraphicsItem *y = schedule({200, 100});
    selectOnly(s, {x, y});
    action(page(), "actionGroupItems")->trigger();
    selectOnly(s, {x->parentItem()});
    action(page(), "copyAction")->trigger();
    action(page(), "actionUngroupItems")->trigger();
    const int steps = stack()->index();
    page()->onPasteItems();
    QCOMPARE(stack()->index(), steps);
    QCOMPARE(s->items().size(), 2);
}

// A pasted group that is ungrouped or deleted is gone; undoing and redoing
// the paste then works on its copies alone (ASan watches the freed group).
void tst_EditorArrange::pastedGroupDissolvedThenUndone()
{
    ScadaScene *s = page()->scene();
    QGraphicsItem *a = page()->schedularInserted(QPointF(100, 100));
    QGraphicsItem *b = page()->schedularInserted(QPointF(200, 100));
    selectOnly(s, {a, b});
    action(page(), "actionGroupItems")->trigger();
    selectOnly(s, {a->parentItem()});
    action(page(), "copyAction")->trigger();
    for (const char *dissolve : {"actionUngroupItems", "deleteAction"}) {
        s->clearSelection();
        action(page(), "pasteAction")->trigger();
        QGraphicsItem *pasted = s->selectedItems().value(0);
        QVERIFY(pasted && pasted->type() == ScadaItemGroup::Type);
        const QList<QGraphicsItem *> copies = pasted->childItems();
        QCOMPARE(copies.size(), 2);
        selectOnly(s, {pasted});
        action(page(), dissolve)->trigger();
        if (qstrcmp(dissolve, "deleteAction") == 0)
            stack()->undo();
        QCOMPARE(records()->scheduleItems.size(), 4);
        stack()->undo(); // the paste
        QVERIFY(!copies.at(0)->scene() && !copies.at(1)->scene());
        QCOMPARE(records()->scheduleItems.size(), 2);
        stack()->redo();
        QCOMPARE(copies.at(0)->scene(), s);
        QCOMPARE(records()->scheduleItems.size(), 4);
        stack()->undo();
        // Dropped while undone: the command frees its copies.
        stack()->clear();
        QCOMPARE(records()->scheduleItems.size(), 2);
        QCOMPARE(s->items().size(), 3);
    }
}

// Two groups pasted in one go get ids of their own and stay two groups
// through save and load.
void tst_EditorArrange::pastedGroupsStayApart()
{
    ScadaScene *s = page()->scene();
    QList<QGraphicsItem *> groups;
    for (int row : {100, 300}) {
        QGraphicsItem *a = page()->schedularInserted(QPointF(100, row));
        QGraphicsItem *b = page()->schedularInserted(QPointF(200, row));
        selectOnly(s, {a, b});
        action(page(), "actionGroupItems")->trigger();
        groups << a->parentItem();
    }
    selectOnly(s, groups);
    action(page(), "copyAction")->trigger();
    s->clearSelection();
    action(page(), "pasteAction")->trigger();
    const QList<QGraphicsItem *> pasted = s->selectedItems();
    QCOMPARE(pasted.size(), 2);
    QVERIFY(pasted.at(0)->data(0).toULongLong() != pasted.at(1)->data(0).toULongLong());

    QTemporaryDir out;
    const QString path = out.filePath("copied.sca");
    QVERIFY(page()->saveFile(path));
    Core::IEditor *reopened = Core::EditorManager::openEditor(path);
    QVERIFY(reopened);
    const QList<ScadaItemGroup *> loaded = groupsOf(mainOf(reopened)->scene());
    QSet<quint64> ids;
    for (ScadaItemGroup *g : loaded) {
        QCOMPARE(g->childItems().size(), 2);
        ids << g->data(0).toULongLong();
    }
    QCOMPARE(loaded.size(), 4);
    QCOMPARE(ids.size(), 4);
    Core::EditorManager::closeEditor(reopened, false);
    Core::EditorManager::activateEditor(m_editorA);
}


void tst_EditorArrange::groupMoveOutlivesGroup_data()
{
    QTest::addColumn<QStringList>("dissolve");
    QTest::newRow("ungroup") << QStringList{"actionUngroupItems"};
    QTest::newRow("delete, undone") << QStringList{"deleteAction", "undo"};
    QTest::newRow("cut, then ungroup") << QStringList{"cutAction", "actionUngroupItems"};
}

// A dragged group that is dissolved afterwards: undo and redo of the drag
// move its former members, never the freed group, and the whole history
// goes down and up again to the same page.
void tst_EditorArrange::groupMoveOutlivesGroup()
{
    QFETCH(QStringList, dissolve);
    ScadaScene *s = page()->scene();
    QGraphicsItem *a = page()->schedularInserted(QPointF(100, 100));
    QGraphicsItem *b = page()->schedularInserted(QPointF(200, 100));
    selectOnly(s, {a, b});
    action(page(), "actionGroupItems")->trigger();
    QGraphicsItem *group = a->parentItem();
    QVERIFY(group);
    drag(s, {110, 110}, {150, 130});
    QCOMPARE(a->scenePos(), QPointF(140, 120));
    QCOMPARE(stack()->text(stack()->index() - 1), QStringLiteral(" ,Move"));
    selectOnly(s, {group});
    for (const QString &step : dissolve) {
        if (step == "undo")
            stack()->undo();
        else
            action(page(), qPrintable(step))->trigger();
    }
    QVERIFY(groupsOf(s).isEmpty());
    QCOMPARE(a->scene(), s);

    // Down to the move (a cut is a step of its own), then the move itself.
    while (stack()->text(stack()->index() - 1) != QStringLiteral(" ,Move"))
        stack()->undo();
    stack()->undo();
    QCOMPARE(a->scenePos(), QPointF(100, 100));
    QCOMPARE(b->scenePos(), QPointF(200, 100));
    stack()->redo();
    QCOMPARE(a->scenePos(), QPointF(140, 120));
    QCOMPARE(b->scenePos(), QPointF(240, 120));

    const QList<QPoint> shown = placesShown(s);
    const int top = stack()->index();
    while (stack()->canUndo())
        stack()->undo();
    QCOMPARE(placesShown(s), QList<QPoint>());
    while (stack()->index() < top)
        stack()->redo();
    QCOMPARE(placesShown(s), shown);
    QCOMPARE(placesSaved(*records()), shown);
}

// Group, drag, copy, paste at the cursor, then thirty undos and redos: the
// page shows what it showed before, and the saved file has it too.
void tst_EditorArrange::undoRedoKeepsSavedAsShown()
{
    ScadaScene *s = page()->scene();
    QGraphicsItem *a = page()->schedularInserted(QPointF(100, 100));
    QGraphicsItem *c = inserted({200, 150});
    QGraphicsItem *free = page()->schedularInserted(QPointF(100, 400));
    selectOnly(s, {a, c});
    action(page(), "actionGroupItems")->trigger();
    drag(s, {110, 110}, {150, 110});
    selectOnly(s, {a->parentItem(), free});
    action(page(), "copyAction")->trigger();
    cursorAt(page(), {600, 300});
    action(page(), "pasteAction")->trigger();
    const QList<QPoint> shown = placesShown(s);
    // The set's top-left (the free schedule's x, the dragged member's y) at the cursor.
    QCOMPARE(shown.size(), 6);
    QVERIFY(shown.contains(QPoint(600, 600)) && shown.contains(QPoint(640, 300)));

    for (int i = 0; i < 30; ++i)
        stack()->undo();
    for (int i = 0; i < 30; ++i)
        stack()->redo();
    QCOMPARE(placesShown(s), shown);
    const QString path = m_dir.filePath("shown.sca");
    QVERIFY(page()->saveFile(path));
    std::unique_ptr<ScaFileData, PageDeleter> saved(ScaFileProcessor::loadFileData(testsupport::readFile(path), path));
    QVERIFY(saved);
    QCOMPARE(placesSaved(*saved), shown);
}

// While a note or a table cell is typed into, Delete deletes characters
// (through the host's shortcut and the scene, as a person presses it); the
// note and the table stay, and nothing enters the undo history.
void tst_EditorArrange::deleteWhileEditingInPlace()
{
    ScadaScene *s = page()->scene();
    ScadaView *v = page()->view();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window, testsupport::HangMs));
    TextItem *n = page()->textInserted(QPointF(300, 300), QStringLiteral("Pump"));
    TableItem *t = page()->tableInserted(QPointF(300, 500));

    const auto pointOf = [&](QGraphicsItem *item, const QPointF &inside) {
        return v->mapFromScene(item->mapToScene(inside));
    };
    // Press, release, double click and release, as the platform sends them.
    const auto doubleClick = [&](const QPoint &at) {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(pointOf(n, {8, 8}));
    QVERIFY(s->isEditingInPlace());
    int steps = stack()->index();
    QTest::keyClick(v, Qt::Key_Home);
    QTest::keyClick(v, Qt::Key_Delete);
    QCOMPARE(n->toPlainText(), QStringLiteral("ump"));
    QCOMPARE(n->scene(), s);
    QCOMPARE(stack()->index(), steps);

    const QAbstractItemView *grid = t->tableWidget();
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    doubleClick(pointOf(t, cell.center() + grid->viewport()->pos()));
    QVERIFY(!t->isEditingLocked());
    QVERIFY(s->isEditingInPlace());
    steps = stack()->index();
    QTest::keyClick(v, Qt::Key_Delete);
    QCOMPARE(t->scene(), s);
    QCOMPARE(records()->tableItems.size(), 1);
    QCOMPARE(stack()->index(), steps);

    // Not editing: Delete deletes the selection.
    t->clearFocus();
    selectOnly(s, {n});
    QVERIFY(!s->isEditingInPlace());
    QTest::keyClick(v, Qt::Key_Delete);
    QVERIFY(!n->scene());
    QCOMPARE(stack()->index(), steps + 1);
}

QTEST_MAIN(tst_EditorArrange)
#include "tst_editorarrange.moc"
