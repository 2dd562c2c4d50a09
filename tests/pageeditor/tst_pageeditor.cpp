/*
 * Drives the page editor through its real widgets. A ScadaMainWidget, or a bare ScadaScene and
 * ScadaView, receives synthetic mouse, key, wheel and context-menu events; the tests then check
 * scene modes, emitted signals, item positions, enabled actions and painted pixels. Tests that
 * need documents, commands or contexts open pages through one PageEditorHost, started in
 * initTestCase, with pageText supplying a minimal page, and each of them closes the editors it
 * opened. The helpers build events the way the view sends them, hold Ctrl so keyboardModifiers()
 * agrees, and close popup menus from a timer. main can limit the run to the screenshots test.
 */
#include "gateclipboard.h"
#include "objectproptable.h"
#include "pagesmith.h"
#include "pagesmithconstants.h"
#include "pagesmithwidget.h"
#include "scadafile.h"
#include "scadaitemgroup.h"
#include "scadasidebarwidgetfactory.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "scadatoolbar.h"
#include "scadatreeitem.h"
#include "scadaview.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "textitem.h"

#include "componentloader.h"
#include "core/actionmanager.h"
#include "core/command.h"
#include "core/editormanager.h"
#include "core/icontext.h"
#include "core/icore.h"
#include "core/id.h"
#include "core/mainwindow.h"
#include "core/navigationwidget.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "pageeditorhost.h"
#include "testsupport.h"
#include "uniqueidmanager.h"
#include "zentriplexmanager.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using namespace pagesmith;

namespace {
// A minimal page document whose geometry is 200x100. Tests expect that size as the scene rect
// while customPageSize is on.
QByteArray pageText(const QByteArray &name, bool customSize = true, int type = 0, const QByteArray &bgImage = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
           "    <PageProperties>\n        <pageName>" + name + "</pageName>\n        <pageID>-1</pageID>\n"
           "        <pageOrder>-1</pageOrder>\n        <pageType>" + QByteArray::number(type) + "</pageType>\n"
           "        <pageBgImage>" + bgImage + "</pageBgImage>\n"
           "        <customPageSize>" + (customSize ? "1" : "0") + "</customPageSize>\n"
           "        <pageGeometry W=\"200\" H=\"100\"/>\n    </PageProperties>\n</ScadaFile>\n";
}

ScadaMainWidget *mainOf(Core::IEditor *editor)
{
    return testsupport::PageEditorHost::mainOf(editor);
}

// A scene mouse event with the buttons held, as the view sends it.
void mouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
           Qt::MouseButtons held, const QPointF &downPos = QPointF())
{
    QGraphicsSceneMouseEvent e(type);
    e.setScenePos(pos);
    e.setScreenPos(pos.toPoint());
    e.setButton(button);
    e.setButtons(held);
    e.setButtonDownScenePos(Qt::LeftButton, type == QEvent::GraphicsSceneMousePress ? pos : downPos);
    QCoreApplication::sendEvent(scene, &e);
}

// A press lists its own button as held, a move lists buttons as held with none changing, and a
// release lists none held.
void press(QGraphicsScene *s, const QPointF &p, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(s, QEvent::GraphicsSceneMousePress, p, b, b);
}

void move(QGraphicsScene *s, const QPointF &p, const QPointF &down, Qt::MouseButtons held = Qt::LeftButton)
{
    mouse(s, QEvent::GraphicsSceneMouseMove, p, Qt::NoButton, held, down);
}

void release(QGraphicsScene *s, const QPointF &p, const QPointF &down, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(s, QEvent::GraphicsSceneMouseRelease, p, b, Qt::NoButton, down);
}

// Takes the modifiers from QGuiApplication, so a preceding holdCtrl(…, true) turns an arrow into
// Ctrl+arrow.
void pressKey(QGraphicsScene *scene, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(scene, &e);
}

// Holds or lets go of Ctrl the way a real key does, so that
// QGuiApplication::keyboardModifiers() follows.
void holdCtrl(QWidget *w, bool held)
{
    if (held)
        QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
    else
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
}

// Closes the next popup menu once it shows and notes its entries' states.
class MenuWatcher : public QObject
{
public:
    // Polls every 5 ms. The first time a QMenu is the active popup, it records the menu and its
    // actions' enabled states, closes it and stops. Construct it before sending the event that
    // opens the menu so the timer is already running when the menu shows.
    MenuWatcher()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = menu;
            for (QAction *a : menu->actions())
                enabled << a->isEnabled();
            menu->close();
            m_timer.stop();
        });
        m_timer.start();
    }
    // Remains null when no menu appeared.
    QMenu *shown = nullptr;
    QList<bool> enabled;

private:
    QTimer m_timer;
};

QList<bool> enabledStates(QMenu *menu)
{
    QList<bool> out;
    for (QAction *a : menu->actions())
        out << a->isEnabled();
    return out;
}

QStringList names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets)
        out << w->objectName();
    return out;
}

// Lists widget names in the pane's layout order; a pane without a layout gives an empty list.
QStringList paneNames(ScadaToolBar *bar, int pane)
{
    QList<QWidget *> widgets;
    QLayout *layout = bar->pane(pane)->layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        widgets << layout->itemAt(i)->widget();
    return names(widgets);
}

// Counts registered context objects whose widget is a page widget; the tests expect one per open
// page.
int pageContexts()
{
    int n = 0;
    for (Core::IContext *c : Core::ICore::contextObjects())
        n += qobject_cast<ScadaMainWidget *>(c->widget()) ? 1 : 0;
    return n;
}

// An undo step that counts its undos.
class CountingCommand : public QUndoCommand
{
public:
    explicit CountingCommand(int *undos) : m_undos(undos) {}
    void undo() override { ++*m_undos; }
    void redo() override {}

private:
    int *m_undos;
};

// A page item as the scene sees it: selectable, movable, taking presses.
QGraphicsRectItem *box(QGraphicsScene *scene, const QPointF &pos)
{
    auto *item = new QGraphicsRectItem(0, 0, 100, 100);
    item->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
    scene->addItem(item);
    item->setPos(pos);
    return item;
}

// A group as grouping makes it: movable and selectable, with its id.
ScadaItemGroup *groupOf(ScadaScene *scene, const QList<QGraphicsItem *> &items)
{
    ScadaItemGroup *group = scene->createItemGroup(items);
    group->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
    group->setData(0, QVariant::fromValue<quint64>(1765700000000ULL));
    return group;
}

QColor pixel(const QImage &image, const QPoint &p)
{
    return QColor(image.pixel(p));
}
} // namespace

class tst_PageEditor : public QObject
{
    Q_OBJECT
private:
    Core::IEditor *openPage(const QString &name, const QByteArray &text);

    std::unique_ptr<testsupport::PageEditorHost> m_host;
    // Taken from the host after start; used for the focus-dependent and screenshot tests.
    Core::MainWindow *m_window = nullptr;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clipboardAndPaste();
    void insertModes_data();
    void insertModes();
    void dragOnGrid_data();
    void dragOnGrid();
    void clickAndRubberBand();
    void ctrlKeepsAddModeResizeDropsPress();
    void arrowKeys_data();
    void arrowKeys();
    void keysWithoutNudge();
    void gridedPt_data();
    void gridedPt();
    void releaseFeedsPanels();
    void contextMenu();
    void pageOptions();
    void itemGroups();
    void groupFrame();
    void groupContextMenu();
    void notesVisibility();
    void ownManagersOutsideProject();
    void zoomSteps_data();
    void zoomSteps();
    void zoomAnchor();
    void coordinatesAndReset();
    void pageFrame();
    void widgetStructure();
    void hostActions();
    void oneContextPerWidget();
    void sidebarClick();
    void screenshots();
};

void tst_PageEditor::initTestCase()
{
    m_host = std::make_unique<testsupport::PageEditorHost>();
    // QSignalSpy can only store itemMoved's list arguments once these types are registered.
    qRegisterMetaType<QList<QGraphicsItem *>>();
    qRegisterMetaType<QList<QPointF>>();
    // Before any host: the Save and Save As buttons find no command and do nothing.
    {
        ScadaMainWidget alone;
        alone.findChild<QToolButton *>("saveButton")->click();
        alone.findChild<QToolButton *>("saveAsButton")->click();
        QCOMPARE(alone.scene()->sceneMode(), int(ScadaScene::ObjectMoveMode));
    }
    // start returns error text; an empty string means the host came up.
    const QString errors = m_host->start();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    m_window = m_host->window();
}

void tst_PageEditor::cleanupTestCase()
{
    m_host.reset();
}

Core::IEditor *tst_PageEditor::openPage(const QString &name, const QByteArray &text)
{
    return m_host->openPage(name, text);
}

// The editor's own clipboard: paste follows it, the system clipboard never.
void tst_PageEditor::clipboardAndPaste()
{
    GateClipBoard *clip = GateClipBoard::instance();
    // The clipboard is a single instance, so every page shares one copy list.
    QCOMPARE(GateClipBoard::instance(), clip);
    QVERIFY(!clip->thereIsSomeThingInClipboard());
    // Watches the system clipboard; the final check requires that nothing here ever reached it.
    QSignalSpy system(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    Core::IEditor *editor = openPage("clip.sca", pageText("clip.sca"));
    ScadaMainWidget *w = mainOf(editor);
    QAction *paste = w->findChild<QAction *>("pasteAction");
    // Paste starts disabled because nothing has been copied yet.
    QVERIFY(!paste->isEnabled());

    auto *a = new ScheduleItem(w->scene());
    auto *b = new ScheduleItem(w->scene());
    w->scene()->addItem(a);
    w->scene()->addItem(b);
    a->setSelected(true);
    w->findChild<QAction *>("copyAction")->trigger();
    QCOMPARE(clip->getCopiedItems(), QList<QGraphicsItem *>{a});
    QVERIFY(paste->isEnabled());
    // Copying an empty list empties the copied items but leaves Paste enabled.
    clip->copyItems({});
    QVERIFY(clip->getCopiedItems().isEmpty());
    QVERIFY(paste->isEnabled());
    clip->copyItems({a});
    // A cut replaces the copied list just as a copy does.
    clip->cutItems({b});
    QCOMPARE(clip->getCopiedItems(), QList<QGraphicsItem *>{b});
    // Pasted items are kept in a list of their own, emptied by clearPasteItems.
    clip->appendPastItems(a);
    QCOMPARE(clip->getPastedItems(), QList<QGraphicsItem *>{a});
    clip->clearPasteItems();
    QVERIFY(clip->getPastedItems().isEmpty());

    // A load rebuilds the actions and asks the clipboard again.
    auto *doc = qobject_cast<ScadaFile *>(editor->document());
    QVERIFY(doc->reload(nullptr, Core::IDocument::FlagReload, Core::IDocument::TypeContents));
    QVERIFY(paste->isEnabled());
    // The reload took the old page's items away, from the clipboard too.
    QVERIFY(clip->getCopiedItems().isEmpty());
    a = new ScheduleItem(w->scene());
    b = new ScheduleItem(w->scene());
    w->scene()->addItem(a);
    w->scene()->addItem(b);
    clip->copyItems({b});

    // A copied group that is dissolved, and the items of a closed page,
    // leave the clipboard: a later paste never reaches them.
    ScadaItemGroup *group = w->scene()->createItemGroup({a});
    clip->copyItems({group, b});
    w->scene()->destroyItemGroup(group);
    QCOMPARE(clip->getCopiedItems(), QList<QGraphicsItem *>{b});
    Core::EditorManager::closeEditor(editor);
    QVERIFY(clip->getCopiedItems().isEmpty());
    // The "something in clipboard" flag stays set even though the closed page took every copied
    // item.
    QVERIFY(clip->thereIsSomeThingInClipboard());
    QCOMPARE(system.count(), 0);
}

// Modes 0 to 5 each emit one insert signal. Only the component mode carries the item type, here
// u9.
void tst_PageEditor::insertModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("emitted");
    QTest::newRow("component") << 0 << "itemInserted(u9,33.7,41.2)";
    QTest::newRow("note") << 1 << "textInserted(33.7,41.2,Note...)";
    QTest::newRow("scheduler") << 2 << "schedularInserted(33.7,41.2)";
    QTest::newRow("chart") << 3 << "rtchartInserted(33.7,41.2)";
    QTest::newRow("db text") << 4 << "dbqTextInserted(33.7,41.2)";
    QTest::newRow("table") << 5 << "tableInserted(33.7,41.2)";
}

// A left press in an insert mode asks for the item at the exact point, then
// reports the page modified; other buttons insert nothing.
void tst_PageEditor::insertModes()
{
    QFETCH(int, mode);
    QFETCH(QString, emitted);
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    QStringList seen;
    // Formats points as "x,y", so 33.7,41.2 shows the point arrives unsnapped.
    auto at = [](const QPointF &p) { return QString::number(p.x()) + ',' + QString::number(p.y()); };
    connect(s, &ScadaScene::itemInserted, this, [&](const QString &t, const QPointF &p) { seen << "itemInserted(" + t + ',' + at(p) + ')'; });
    connect(s, &ScadaScene::textInserted, this, [&](const QPointF &p, const QString &t) { seen << "textInserted(" + at(p) + ',' + t + ')'; });
    connect(s, &ScadaScene::schedularInserted, this, [&](const QPointF &p) { seen << "schedularInserted(" + at(p) + ')'; });
    connect(s, &ScadaScene::rtchartInserted, this, [&](const QPointF &p) { seen << "rtchartInserted(" + at(p) + ')'; });
    connect(s, &ScadaScene::dbqTextInserted, this, [&](const QPointF &p) { seen << "dbqTextInserted(" + at(p) + ')'; });
    connect(s, &ScadaScene::tableInserted, this, [&](const QPointF &p) { seen << "tableInserted(" + at(p) + ')'; });
    connect(&w, &ScadaMainWidget::modified, this, [&] { seen << "modified"; });
    s->setItemType("u9");
    s->setSceneMode(mode);
    // A right press comes first and must emit nothing, not even modified.
    press(s, QPointF(33.7, 41.2), Qt::RightButton);
    QCOMPARE(seen, QStringList());
    press(s, QPointF(33.7, 41.2));
    QCOMPARE(seen, (QStringList{emitted, "modified"}));
}

// One item moves by 20,0 to 33.4,27.6, and that is truncated to the 10 px grid, 30,20. With two
// items each moves by 20,0 and is only rounded: 33.4 to 33, 27.6 to 28, 67.5 to 68, 61.2 to 61.
void tst_PageEditor::dragOnGrid_data()
{
    QTest::addColumn<QList<QPointF>>("starts");
    QTest::addColumn<QList<QPointF>>("ends");
    QTest::newRow("one item snaps") << QList<QPointF>{{13.4, 27.6}} << QList<QPointF>{{30, 20}};
    QTest::newRow("two keep their offsets")
        << QList<QPointF>{{13.4, 27.6}, {47.5, 61.2}} << QList<QPointF>{{33, 28}, {68, 61}};
}

// A drag from scene x 100 to 125 is one 20 px grid step; the release reports
// the move with the positions from before it.
void tst_PageEditor::dragOnGrid()
{
    QFETCH(QList<QPointF>, starts);
    QFETCH(QList<QPointF>, ends);
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 1000, 800);
    QList<QGraphicsItem *> items;
    for (const QPointF &p : starts) {
        QGraphicsItem *item = box(s, p);
        item->setSelected(true);
        items << item;
    }
    QSignalSpy moved(s, &ScadaScene::itemMoved);
    QSignalSpy modified(&w, &ScadaMainWidget::modified);
    const QPointF down(100, 60);
    press(s, down);
    // modified is already emitted at the press, before any move.
    QCOMPARE(modified.count(), 1);
    move(s, QPointF(125, 64), down);
    release(s, QPointF(125, 64), down);
    QList<QPointF> now;
    for (QGraphicsItem *item : items)
        now << item->pos();
    QCOMPARE(now, ends);
    QCOMPARE(moved.count(), 1);
    // The moved items and their old positions, pairwise.
    const auto movedItems = moved.at(0).at(0).value<QList<QGraphicsItem *>>();
    const auto oldPositions = moved.at(0).at(1).value<QList<QPointF>>();
    QCOMPARE(movedItems.size(), items.size());
    QCOMPARE(oldPositions.size(), items.size());
    for (int i = 0; i < movedItems.size(); ++i)
        QCOMPARE(oldPositions.at(i), starts.at(items.indexOf(movedItems.at(i))));
}

// A click on an item without moving still reports a move (old positions
// unchanged); a press on empty page draws a rubber band through the view,
// selects what it covers and leaves the move mode as it was, reporting no move.
void tst_PageEditor::clickAndRubberBand()
{
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 600, 400);
    QGraphicsItem *item = box(s, QPointF(40, 40));
    QSignalSpy moved(s, &ScadaScene::itemMoved);
    QSignalSpy modified(&w, &ScadaMainWidget::modified);
    press(s, QPointF(60, 60));
    release(s, QPointF(60, 60), QPointF(60, 60));
    QCOMPARE(modified.count(), 1);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(1).value<QList<QPointF>>(), QList<QPointF>{QPointF(40, 40)});
    QCOMPARE(item->pos(), QPointF(40, 40));
    s->clearSelection();

    ScadaView view;
    view.setScadaScene(s);
    view.resize(700, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *vp = view.viewport();
    const QPoint from = view.mapFromScene(QPointF(300, 300));
    const QPoint to = view.mapFromScene(QPointF(20, 20));
    QMouseEvent down(QEvent::MouseButtonPress, from, vp->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &down);
    // A press on empty page switches the scene to rubber band mode.
    QCOMPARE(s->sceneMode(), int(ScadaScene::RubberBandMode));
    // One intermediate move and then the end point, as a real drag would send them.
    for (QPoint p : {from - QPoint(50, 50), to}) {
        QMouseEvent drag(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &drag);
    }
    QMouseEvent up(QEvent::MouseButtonRelease, to, vp->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &up);
    QCOMPARE(s->sceneMode(), int(ScadaScene::ObjectMoveMode));
    QVERIFY(item->isSelected());
    QCOMPARE(item->pos(), QPointF(40, 40));
    // The rubber band adds no move to the one from the click.
    QCOMPARE(moved.count(), 1);
}

// Ctrl held at the release keeps the component insert mode for more copies;
// a resizing item owns the mouse, so the scene drops left presses.
void tst_PageEditor::ctrlKeepsAddModeResizeDropsPress()
{
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    QSignalSpy inserted(s, &ScadaScene::itemInserted);
    s->setSceneMode(ScadaScene::AddObjectMode);
    // A real Ctrl key press, so keyboardModifiers() reports Ctrl when the release arrives.
    holdCtrl(&w, true);
    press(s, QPointF(10, 10));
    release(s, QPointF(10, 10), QPointF(10, 10));
    QCOMPARE(s->sceneMode(), int(ScadaScene::AddObjectMode));
    holdCtrl(&w, false);
    press(s, QPointF(20, 10));
    release(s, QPointF(20, 10), QPointF(20, 10));
    // Without Ctrl the release returns to move mode, after two insertions in all.
    QCOMPARE(s->sceneMode(), int(ScadaScene::ObjectMoveMode));
    QCOMPARE(inserted.count(), 2);

    s->setSceneMode(ScadaScene::ResizeMode);
    QSignalSpy modified(&w, &ScadaMainWidget::modified);
    // In resize mode a left press emits nothing and the mode stays.
    press(s, QPointF(20, 10));
    QCOMPARE(modified.count(), 0);
    QCOMPARE(s->sceneMode(), int(ScadaScene::ResizeMode));
}

// Plain arrows move 10 px; with Ctrl they move 1 px.
void tst_PageEditor::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QPointF>("delta");
    QTest::newRow("left") << int(Qt::Key_Left) << false << QPointF(-10, 0);
    QTest::newRow("right") << int(Qt::Key_Right) << false << QPointF(10, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << false << QPointF(0, -10);
    QTest::newRow("down") << int(Qt::Key_Down) << false << QPointF(0, 10);
    QTest::newRow("ctrl+right") << int(Qt::Key_Right) << true << QPointF(1, 0);
    QTest::newRow("ctrl+up") << int(Qt::Key_Up) << true << QPointF(0, -1);
}

// The arrows nudge every selected item, unsnapped, and report the move.
void tst_PageEditor::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(QPointF, delta);
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 600, 400);
    QList<QPointF> starts{{33, 47}, {105.5, 12}};
    for (const QPointF &p : starts) {
        auto *item = new ScheduleItem(s);
        s->addItem(item);
        item->setPos(p);
        item->setSelected(true);
    }
    QSignalSpy moved(s, &ScadaScene::itemMoved);
    holdCtrl(&w, ctrl);
    pressKey(s, key);
    // Ctrl is let go at once so later events do not see it held.
    holdCtrl(&w, false);
    QCOMPARE(moved.count(), 1);
    const auto items = moved.at(0).at(0).value<QList<QGraphicsItem *>>();
    const auto before = moved.at(0).at(1).value<QList<QPointF>>();
    QCOMPARE(items.size(), 2);
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items.at(i)->pos(), before.at(i) + delta);
}

// Nothing selected or a note being edited: the arrows move nothing and
// report nothing. Delete asks for deletion whatever the selection.
void tst_PageEditor::keysWithoutNudge()
{
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 600, 400);
    auto *item = new ScheduleItem(s);
    s->addItem(item);
    item->setPos(50, 50);
    QSignalSpy moved(s, &ScadaScene::itemMoved);
    QSignalSpy deleted(s, &ScadaScene::itemsDeleted);
    // Nothing is selected yet, so this press must move nothing.
    pressKey(s, Qt::Key_Right);
    item->setSelected(true);
    // With a note being edited, the arrows belong to the text and move nothing.
    s->setTextEditingState(true);
    pressKey(s, Qt::Key_Right);
    QCOMPARE(item->pos(), QPointF(50, 50));
    QCOMPARE(moved.count(), 0);
    s->setTextEditingState(false);
    pressKey(s, Qt::Key_Delete);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(item->pos(), QPointF(50, 50));
}

void tst_PageEditor::gridedPt_data()
{
    QTest::addColumn<QPointF>("in");
    QTest::addColumn<QPoint>("out");
    QTest::newRow("negative toward zero") << QPointF(-15, -7) << QPoint(-10, 0);
    QTest::newRow("fraction truncated") << QPointF(19.9, 25) << QPoint(10, 20);
    QTest::newRow("on the grid") << QPointF(30, -40) << QPoint(30, -40);
}

void tst_PageEditor::gridedPt()
{
    QFETCH(QPointF, in);
    QFETCH(QPoint, out);
    ScadaScene scene;
    QCOMPARE(scene.gridedPt(in), out);
}

// After every release the property panel and the font tools hear of the
// selection: one item of a property kind is shown; a table, several items or
// none disable the panel and leave it bound to nothing.
void tst_PageEditor::releaseFeedsPanels()
{
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 600, 400);
    auto *a = new ScheduleItem(s);
    auto *b = new ScheduleItem(s);
    auto *table = new TableItem(s);
    for (QGraphicsItem *i : std::initializer_list<QGraphicsItem *>{a, b, table})
        s->addItem(i);
    a->setPos(0, 0);
    b->setPos(200, 0);
    table->setPos(400, 200);
    const auto releaseWith = [&](const QList<QGraphicsItem *> &select) {
        s->clearSelection();
        for (QGraphicsItem *i : select)
            i->setSelected(true);
        const QPointF p(590, 390); // empty page: the selection stays as set
        release(s, p, p);
    };
    releaseWith({a});
    // Only a single ScheduleItem updates the table and becomes the shown item.
    QCOMPARE(w.propertyTableUpdates(), 1);
    QCOMPARE(w.lastPropertyItem(), static_cast<RootItem *>(a));
    QCOMPARE(w.shownItem(), static_cast<RootItem *>(a));
    releaseWith({table});
    // The table does not add an update; it disables the panel instead.
    QCOMPARE(w.propertyTableUpdates(), 1);
    QCOMPARE(w.propertyTableDisables(), 1);
    QVERIFY(!w.shownItem());
    releaseWith({a, b});
    QCOMPARE(w.propertyTableDisables(), 2);
    QVERIFY(!w.shownItem());
    releaseWith({});
    QCOMPARE(w.propertyTableDisables(), 3);
    // The font tools hear of all four releases, whatever the selection.
    QCOMPARE(w.fontBoxUpdates(), 4);
}

// The item menu offers rotate, flip, align and group for a free item and
// only ungroup for a group member; on empty page only Paste, for as long as
// the menu is open.
void tst_PageEditor::contextMenu()
{
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 600, 400);
    QMenu *menu = w.getItemMenu();
    // 18 entries, separators included, in the order widgetStructure checks. 8 to 11 are the
    // rotations and flips, 13 and 14 align, 16 groups, 17 ungroups and 2 pastes.
    QCOMPARE(menu->actions().size(), 18);
    auto *free = new ScheduleItem(s);
    auto *member = new ScheduleItem(s);
    s->addItem(free);
    s->addItem(member);
    free->setPos(0, 0);
    member->setPos(300, 0);
    groupOf(s, {member});

    // The watcher is created before the event so it can close the menu the scene opens.
    const auto rightClick = [&](const QPointF &p) {
        MenuWatcher watcher;
        QGraphicsSceneContextMenuEvent e(QEvent::GraphicsSceneContextMenu);
        e.setScenePos(p);
        e.setScreenPos(p.toPoint());
        QCoreApplication::sendEvent(s, &e);
        return watcher.enabled;
    };
    const QList<int> groupOnlyOff{8, 9, 10, 11, 13, 14, 16};
    // A right click on the group member disables rotate, flip, align and group, and leaves ungroup
    // enabled.
    rightClick(QPointF(350, 50));
    for (int i : groupOnlyOff)
        QVERIFY2(!menu->actions().at(i)->isEnabled(), qPrintable(QString::number(i)));
    QVERIFY(menu->actions().at(17)->isEnabled());
    s->clearSelection();
    // A right click on the free item selects it and enables the opposite set.
    rightClick(QPointF(50, 50));
    QVERIFY(free->isSelected());
    for (int i : groupOnlyOff)
        QVERIFY2(menu->actions().at(i)->isEnabled(), qPrintable(QString::number(i)));
    QVERIFY(!menu->actions().at(17)->isEnabled());

    s->clearSelection();
    // Sets states the empty-page menu does not use, so the check after closing shows they are put
    // back.
    menu->actions().at(2)->setEnabled(true);
    menu->actions().at(9)->setEnabled(false);
    const QList<bool> before = enabledStates(menu);
    const QList<bool> open = rightClick(QPointF(500, 300));
    QCOMPARE(open.size(), 18);
    for (int i = 0; i < open.size(); ++i)
        QCOMPARE(open.at(i), i == 2);
    QCOMPARE(enabledStates(menu), before);
}

// The page's size, grid and background follow the page and project options.
void tst_PageEditor::pageOptions()
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_host->pagePath("bg.png")));
    Core::IEditor *editor = openPage("options.sca", pageText("options.sca"));
    QVERIFY(editor);
    ScadaMainWidget *w = mainOf(editor);
    ScadaScene *s = w->scene();
    auto *doc = qobject_cast<ScadaFile *>(editor->document());
    // The display and page data are changed in place; updateOptions rereads them.
    ProjectDisplayData_t &display = doc->projectTree()->displayData;
    SceneLoadData_t &page = doc->fileData()->sceneData;
    display.bgColor = "#336699";
    display.width = 640;
    display.height = 480;
    display.showBlockNo = true;
    s->updateOptions();
    // customPageSize on: the page's own 200x100 geometry.
    QCOMPARE(s->sceneRect(), QRectF(0, 0, 200, 100));
    const QImage tile = s->backgroundBrush().textureImage();
    // The background is a 10x10 tile. Pixel 9,9 is the black grid dot and the rest is the page
    // colour.
    QCOMPARE(tile.size(), QSize(10, 10));
    QCOMPARE(tile.pixel(9, 9), 0xFF000000u);
    QCOMPARE(tile.pixel(0, 0), QColor("#336699").rgb());
    QCOMPARE(tile.pixel(9, 8), QColor("#336699").rgb());
    QVERIFY(s->isBlockNumVisible());
    QVERIFY(!s->showTagNames());

    page.customPageSize = false;
    s->updateOptions();
    // customPageSize off: the project's 640x480.
    QCOMPARE(s->sceneRect(), QRectF(0, 0, 640, 480));
    page.pageType = ScadaDialog;
    page.customPageSize = true;
    s->updateOptions();
    // A dialog page takes the project size even with customPageSize set. ScadaTab is restored
    // next, so the image case uses 200x100 again.
    QCOMPARE(s->sceneRect(), QRectF(0, 0, 640, 480));
    page.pageType = ScadaTab;

    // A background image from the page's folder, stretched to the page.
    page.bgImage = "bg.png";
    s->updateOptions();
    // The 20x10 picture is stretched to the 200x100 page, so pixel 150,80 is red.
    QCOMPARE(s->backgroundBrush().texture().size(), QSize(200, 100));
    QCOMPARE(s->backgroundBrush().texture().toImage().pixel(150, 80), QColor(Qt::red).rgb());
    // A name from the file that leaves the folder is not read, and an image
    // that is not there leaves the page its colour, as on the stations.
    testsupport::LogCapture log;
    page.bgImage = "../bg.png";
    s->updateOptions();
    QCOMPARE(s->backgroundBrush().textureImage().size(), QSize(10, 10));
    QCOMPARE(log.countContaining("outside the page's folder"), 1);
    page.bgImage = "images/gone.png";
    s->updateOptions();
    QCOMPARE(s->backgroundBrush().textureImage().pixel(0, 0), QColor("#336699").rgb());
    QCOMPARE(log.countContaining("cannot be read"), 1);
    Core::EditorManager::closeEditor(editor);
}

// Grouping puts the items under one new group; dissolving leaves them where
// they are on the page, deselected.
void tst_PageEditor::itemGroups()
{
    ScadaScene s;
    s.setSceneRect(0, 0, 600, 400);
    auto *a = new ScheduleItem(&s);
    auto *b = new ScheduleItem(&s);
    s.addItem(a);
    s.addItem(b);
    a->setPos(30, 40);
    b->setPos(200, 90);
    ScadaItemGroup *group = s.createItemGroup({a, b});
    // The group's item type is UserType + 10.
    QCOMPARE(group->type(), QGraphicsItem::UserType + 10);
    QCOMPARE(group->scene(), &s);
    QCOMPARE(a->parentItem(), group);
    QCOMPARE(b->parentItem(), group);
    // Gives 30,40 here, which is a's position, with b at 200,90.
    QCOMPARE(s.calcGroupPos(group), QPointF(30, 40));
    group->setPos(5, 7);
    a->setSelected(true);
    s.destroyItemGroup(group);
    QCOMPARE(a->parentItem(), nullptr);
    // Dissolving keeps scene positions. After the group moved by 5,7, a is at 35,47 and b at
    // 205,97.
    QCOMPARE(a->scenePos(), QPointF(35, 47));
    QCOMPARE(b->scenePos(), QPointF(205, 97));
    QVERIFY(!a->isSelected());
    // Only the two items remain; the group itself is gone from the scene.
    QCOMPARE(s.items().size(), 2);

    // Even an empty list yields a group in the scene.
    ScadaItemGroup *empty = s.createItemGroup({});
    QVERIFY(empty->childItems().isEmpty());
    QCOMPARE(empty->scene(), &s);
}

// A selected group draws a dark green dash-dot frame 2 px outside its
// members; an unselected one draws nothing of its own.
void tst_PageEditor::groupFrame()
{
    ScadaScene s;
    s.setSceneRect(0, 0, 300, 200);
    auto *a = new ScheduleItem(&s);
    s.addItem(a);
    a->setPos(50, 50);
    ScadaItemGroup *group = groupOf(&s, {a});
    const auto frameColumn = [&] {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        s.render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 300, 200));
        painter.end();
        int green = 0;
        // Column x = 48 is 2 px left of the member at 50. The loop counts the dark green pixels
        // down its height.
        for (int y = 48; y <= 152; ++y)
            green += pixel(image, QPoint(48, y)) == QColor(Qt::darkGreen) ? 1 : 0;
        return green;
    };
    QCOMPARE(frameColumn(), 0);
    group->setSelected(true);
    QVERIFY(frameColumn() > 40); // dash-dot: most of the edge, not all
}

// A right click on a group that is not selected selects it alone and opens
// the item menu at the mouse.
void tst_PageEditor::groupContextMenu()
{
    ScadaMainWidget w;
    ScadaScene *s = w.scene();
    s->setSceneRect(0, 0, 600, 400);
    auto *a = new ScheduleItem(s);
    auto *other = new ScheduleItem(s);
    s->addItem(a);
    s->addItem(other);
    a->setPos(100, 100);
    other->setPos(300, 100);
    ScadaItemGroup *group = groupOf(s, {a});
    other->setSelected(true);
    MenuWatcher watcher;
    QGraphicsSceneContextMenuEvent e(QEvent::GraphicsSceneContextMenu);
    // The point lies on the grouped item, while another item is selected.
    e.setScenePos(QPointF(150, 150));
    e.setScreenPos(QPoint(150, 150));
    QCoreApplication::sendEvent(s, &e);
    QCOMPARE(watcher.shown, w.getItemMenu());
    // The previous selection is dropped and only the group is selected.
    QCOMPARE(s->selectedItems(), QList<QGraphicsItem *>{group});
}

// Showing and hiding walk the notes in order and stop at the first one
// already in the wanted state; true hides.
void tst_PageEditor::notesVisibility()
{
    ScadaScene s;
    QList<TextItem *> notes;
    for (int i = 0; i < 3; ++i) {
        auto *note = new TextItem(&s);
        s.addItem(note);
        s.notes().append(note);
        notes << note;
    }
    const auto shown = [&] {
        QList<bool> out;
        for (TextItem *n : notes)
            out << n->isVisible();
        return out;
    };
    notes.at(1)->setVisible(false);
    s.setNotesVisible(true);
    // true hides: note 0 is hidden, note 1 is already hidden so the walk stops, and note 2 stays
    // visible.
    QCOMPARE(shown(), (QList<bool>{false, false, true}));
    notes.at(0)->setVisible(true);
    s.setNotesVisible(false);
    // false shows: note 0 is already visible, so the walk stops at once and note 1 stays hidden.
    QCOMPARE(shown(), (QList<bool>{true, false, true}));
    notes.at(0)->setVisible(false);
    s.setNotesVisible(false);
    // Note 0 and note 1 are shown, and the walk stops at note 2.
    QCOMPARE(shown(), (QList<bool>{true, true, true}));
}

// A page outside a project has the scene's own block numbers and component
// loader, made once; the loader reads the library folder.
void tst_PageEditor::ownManagersOutsideProject()
{
    Core::IEditor *editor = openPage("alone.sca", pageText("alone.sca"));
    ScadaScene *s = mainOf(editor)->scene();
    ProjectDeck::UniqueIDManager *ids = s->IdManager();
    QVERIFY(ids);
    // The second call returns the same pointer, so the manager is made once.
    QCOMPARE(s->IdManager(), ids);
    ProjectDeck::ComponentLoader *loader = s->componentLoader();
    QVERIFY(loader);
    QCOMPARE(s->componentLoader(), loader);
    Core::EditorManager::closeEditor(editor);
}

void tst_PageEditor::zoomSteps_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("to");
    QTest::addColumn<QString>("label");
    // The step is 0.1 at 1.0, 1/30 at 0.25 (0.2833, labelled 0.28), 1/20 at 0.4, 1/15 at 0.6
    // (0.6667) and 1/5 at 2.0. 5.0 and 0.05 are the bounds and do not move.
    QTest::newRow("1.0 in") << 1.0 << 1 << 1.1 << " X 1.10";
    QTest::newRow("1.0 out") << 1.0 << -1 << 0.9 << " X 0.90";
    QTest::newRow("0.25 in, step 1/30") << 0.25 << 1 << 0.25 + 1.0 / 30 << " X 0.28";
    QTest::newRow("0.4 out, step 1/20") << 0.4 << -1 << 0.35 << " X 0.35";
    QTest::newRow("0.6 in, step 1/15") << 0.6 << 1 << 0.6 + 1.0 / 15 << " X 0.67";
    QTest::newRow("2.0 in, step 1/5") << 2.0 << 1 << 2.2 << " X 2.20";
    QTest::newRow("5.0 stays") << 5.0 << 1 << 5.0 << " X 5.00";
    QTest::newRow("0.05 stays") << 0.05 << -1 << 0.05 << " X 0.05";
}

// Ctrl+wheel steps zoom by a step that grows finer when zoomed out, between
// 0.05 and 5.0, label and signal each time.
void tst_PageEditor::zoomSteps()
{
    QFETCH(double, from);
    QFETCH(int, range);
    QFETCH(double, to);
    QFETCH(QString, label);
    ScadaScene scene;
    scene.setSceneRect(0, 0, 2000, 2000);
    ScadaView view;
    view.setScadaScene(&scene);
    view.resize(400, 300);
    view.setZoom(from);
    QSignalSpy changed(&view, &ScadaView::zoomChanged);
    // A delta of 120 is one notch; its sign gives the direction.
    QWheelEvent wheel(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, range * 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    // Compared with a tolerance because values such as 0.25 + 1/30 are not exact in floating
    // point.
    QVERIFY(qAbs(view.getScaleFactor() - to) < 1e-9);
    QCOMPARE(view.transform().m11(), view.getScaleFactor());
    QCOMPARE(view.findChild<QLabel *>("zoomLabel")->text(), label);
    QCOMPARE(changed.count(), 1);
}

// Wheel steps with the mouse resting (within 5 px) zoom about the same scene
// point, kept under where the wheel first turned; 6 px takes a new one. A
// plain wheel scrolls and takes the anchor too; a zero delta zooms nothing.
void tst_PageEditor::zoomAnchor()
{
    ScadaScene scene;
    scene.setSceneRect(0, 0, 4000, 4000);
    ScadaView view;
    view.setScadaScene(&scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget *vp = view.viewport();
    const auto wheel = [&](const QPoint &at, int delta, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(vp, &e);
    };
    // Allows 2 px (Manhattan) for rounding when mapping the anchor back to the viewport.
    const auto near = [](const QPoint &a, const QPoint &b) { return (a - b).manhattanLength() <= 2; };
    view.centerOn(2000, 2000);
    const QPoint p(120, 90);
    const QPointF anchor = view.mapToScene(p);
    wheel(p, 120);
    QCOMPARE(view.getZoomAnchor(), anchor);
    QVERIFY(near(view.mapFromScene(anchor), p));
    wheel(p + QPoint(5, -5), 120);
    QCOMPARE(view.getZoomAnchor(), anchor);
    QVERIFY(near(view.mapFromScene(anchor), p));
    // 6 px to the right is beyond the resting range, so a new anchor is taken at q.
    const QPoint q = p + QPoint(6, 0);
    const QPointF second = view.mapToScene(q);
    wheel(q, -120);
    QCOMPARE(view.getZoomAnchor(), second);
    QVERIFY(near(view.mapFromScene(second), q));

    const QPoint r(300, 200);
    const QPointF third = view.mapToScene(r);
    const int scroll = view.verticalScrollBar()->value();
    // A plain wheel scrolls instead of zooming, but still records r's scene point as the anchor.
    wheel(r, -120, Qt::NoModifier);
    QVERIFY(view.verticalScrollBar()->value() != scroll);
    QCOMPARE(view.getZoomAnchor(), third);
    wheel(r, 120);
    // The next Ctrl zoom keeps that recorded point under r.
    QVERIFY(near(view.mapFromScene(third), r));

    const double scale = view.getScaleFactor();
    QSignalSpy changed(&view, &ScadaView::zoomChanged);
    // A zero delta changes neither the scale nor emits zoomChanged.
    wheel(r, 0);
    QCOMPARE(view.getScaleFactor(), scale);
    QCOMPARE(changed.count(), 0);
}

// The mouse's scene point shows rounded in the lower right corner; Ctrl+right
// click resets the zoom silently, keeping the scroll translation.
void tst_PageEditor::coordinatesAndReset()
{
    ScadaScene scene;
    scene.setSceneRect(-100, -100, 400, 300);
    ScadaView view;
    view.setScadaScene(&scene);
    view.resize(500, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setZoom(5.0); // one pixel is 0.2 scene units
    const QPoint at = view.mapFromScene(QPointF(12.6, -3.4));
    QCOMPARE(view.mapToScene(at), QPointF(12.6, -3.4));
    QMouseEvent hover(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &hover);
    auto *coords = view.findChild<QLabel *>("coordLabel");
    // 12.6 rounds to 13 and -3.4 to -3.
    QCOMPARE(coords->text(), QStringLiteral(" X:13 , Y:-3"));
    // The label sits 130 px from the right and 40 px from the bottom, 100x15.
    QCOMPARE(coords->geometry(), QRect(500 - 130, 400 - 40, 100, 15));

    QSignalSpy changed(&view, &ScadaView::zoomChanged);
    auto *zoom = view.findChild<QLabel *>("zoomLabel");
    const QString label = zoom->text();
    const qreal dx = view.transform().dx();
    QMouseEvent reset(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::ControlModifier);
    QApplication::sendEvent(view.viewport(), &reset);
    QCOMPARE(view.getScaleFactor(), 1.0);
    QCOMPARE(view.transform().m11(), 1.0);
    // The reset sets the scale back to 1 but keeps the translation.
    QCOMPARE(view.transform().dx(), dx);
    QCOMPARE(zoom->text(), label);
    // Neither the label nor the signal follows the reset.
    QCOMPARE(changed.count(), 0);
}

// Around the page the view is one solid colour; the page shows its grid
// inside a dark grey frame.
void tst_PageEditor::pageFrame()
{
    Core::IEditor *editor = openPage("frame.sca", pageText("frame.sca"));
    auto *doc = qobject_cast<ScadaFile *>(editor->document());
    doc->projectTree()->displayData.bgColor = "#336699";
    ScadaScene *s = mainOf(editor)->scene();
    s->updateOptions();
    ScadaView view;
    view.setScadaScene(s);
    view.resize(400, 300);
    // The viewport is grabbed without being shown.
    const QImage shot = view.viewport()->grab().toImage();
    const auto at = [&](double x, double y) { return pixel(shot, view.mapFromScene(QPointF(x, y))); };
    QCOMPARE(at(-40, 50), QColor(Qt::black));
    QCOMPARE(at(250, -30), QColor(Qt::black));
    QCOMPARE(at(0, 50), QColor(Qt::darkGray));
    QCOMPARE(at(100, 0), QColor(Qt::darkGray));
    QCOMPARE(at(15, 15), QColor("#336699"));
    // The tile's dot at 9,9 repeats every 10 px, so scene point 19,19 is a dot.
    QCOMPARE(at(19, 19), QColor(Qt::black)); // a grid dot

    // An item reaching past the page: the view scrolls to all of it, and the
    // page's edge is drawn across it where the stations cut it off.
    auto *item = new QGraphicsRectItem(0, 0, 100, 60);
    item->setBrush(Qt::white);
    item->setPen(Qt::NoPen);
    s->addItem(item);
    item->setPos(150, 500);
    // Waits until the view's rect grows to take in the item; the scene's own rect stays the page
    // size.
    QTRY_VERIFY_WITH_TIMEOUT(view.sceneRect().contains(QRectF(150, 500, 100, 60)), testsupport::HangMs);
    QCOMPARE(s->sceneRect(), QRectF(0, 0, 200, 100));
    item->setPos(150, 70);
    view.centerOn(200, 100);
    const QImage over = view.viewport()->grab().toImage();
    const auto overAt = [&](double x, double y) { return pixel(over, view.mapFromScene(QPointF(x, y))); };
    // The page edges at x = 200 and y = 100 are drawn over the item; beyond them the item shows
    // white.
    QCOMPARE(overAt(200, 90), QColor(Qt::darkGray));
    QCOMPARE(overAt(180, 100), QColor(Qt::darkGray));
    QCOMPARE(overAt(220, 120), QColor(Qt::white));
    delete item;
    Core::EditorManager::closeEditor(editor);
}

// An open page: move mode at the start, mode buttons by the group's checked
// id, the upper and lower tool bars and the item menu in their order.
void tst_PageEditor::widgetStructure()
{
    Core::IEditor *editor = openPage("widget.sca", pageText("widget.sca"));
    ScadaMainWidget *w = mainOf(editor);
    QVERIFY(w->findChild<QToolButton *>("moveModeButton")->isChecked());
    QCOMPARE(w->scene()->sceneMode(), int(ScadaScene::ObjectMoveMode));
    QTest::mouseClick(w->findChild<QToolButton *>("addTableButton"), Qt::LeftButton);
    QCOMPARE(w->scene()->sceneMode(), int(ScadaScene::AddTableMode));
    QTest::mouseClick(w->findChild<QToolButton *>("moveModeButton"), Qt::LeftButton);
    QCOMPARE(w->scene()->sceneMode(), int(ScadaScene::ObjectMoveMode));

    auto *upper = w->findChild<QToolBar *>("mainToolBar");
    QList<QWidget *> upperButtons;
    for (QAction *a : upper->actions())
        upperButtons << upper->widgetForAction(a);
    QCOMPARE(names(upperButtons), (QStringList{"saveButton", "saveAsButton", "moveModeButton", "addModeButton",
                                               "replaceTagsButton", "clearBrokenTagsButton"}));
    auto *lower = w->findChild<ScadaToolBar *>("editorToolBar");
    QCOMPARE(paneNames(lower, FontPane), (QStringList{"fontCombo", "fontSizeSpin", "fontColorButton", "bgColorButton",
                                                      "boldButton", "italicButton", "underlineButton"}));
    QCOMPARE(paneNames(lower, AlignPane), (QStringList{"alignLeftButton", "alignCenterButton", "alignRightButton"}));
    QCOMPARE(paneNames(lower, StandardPane), (QStringList{"addTextButton", "addSchedulerButton", "addRTChartButton",
                                                          "addDbQueryTextButton", "addTableButton"}));
    QStringList entries;
    for (QAction *a : w->getItemMenu()->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // contextMenu relies on this order for its action indices.
    QCOMPARE(entries, (QStringList{"copyAction", "cutAction", "pasteAction", "deleteAction", "-",
                                   "action_BringFront", "action_SendBack", "-", "actionRotate_90",
                                   "actionRotate_cc90", "actionFlip_Horizontal", "actionFlip_Vertical", "-",
                                   "actionAlignHorizontal", "actionAlignVertical", "-", "actionGroupItems",
                                   "actionUngroupItems"}));
    QCOMPARE(w->getItemMenu()->title(), QStringLiteral("Component"));
    // The property table starts disabled with nothing selected.
    QVERIFY(!w->findChild<ObjectPropTable *>()->isEnabled());
    Core::EditorManager::closeEditor(editor);
}

// The host's Undo, Redo, Select All, Print Preview, Copy, Paste, Cut and the
// page editor's Delete run the page's actions in the page editor's context;
// with two pages, Undo reaches the page that has the focus. The Save button
// saves the current page.
void tst_PageEditor::hostActions()
{
    Core::IEditor *e1 = openPage("one.sca", pageText("one.sca"));
    Core::IEditor *e2 = openPage("two.sca", pageText("two.sca"));
    ScadaMainWidget *w1 = mainOf(e1);
    ScadaMainWidget *w2 = mainOf(e2);
    Core::EditorManager::activateEditor(e1);
    // Sets the page editor's context so each host command resolves to the page's own action.
    Core::ActionManager::instance()->setContext(Core::Context(PageSmithConstants::Constants::C_PAGESMITH_CONTEXT));
    const QList<QPair<QByteArray, QString>> bindings{
        {"Brastonique.Undo", "undoAction"},        {"Brastonique.Redo", "redoAction"},
        {"Brastonique.SelectAll", "selectAllAction"}, {"Brastonique.PrintPreview", "printPreviewAction"},
        {"Brastonique.Copy", "copyAction"},        {"Brastonique.Paste", "pasteAction"},
        {"Brastonique.Cut", "cutAction"},          {"PageSmithPlugin.Delete", "deleteAction"}};
    for (const auto &b : bindings) {
        Core::Command *c = Core::ActionManager::command(Core::Id(b.first));
        QVERIFY2(c, b.first.constData());
        QCOMPARE(c->currentAction(), w1->findChild<QAction *>(b.second));
    }
    QCOMPARE(Core::ActionManager::command(Core::Id("PageSmithPlugin.Delete"))->defaultKeySequence(),
             QKeySequence(QKeySequence::Delete));
    QSignalSpy modified(w1, &ScadaMainWidget::modified);
    w1->findChild<QAction *>("printPreviewAction")->trigger();
    // Print preview does not mark the page modified.
    QCOMPARE(modified.count(), 0);

    int undos1 = 0, undos2 = 0;
    qobject_cast<ScadaFile *>(e1->document())->undoStack()->push(new CountingCommand(&undos1));
    qobject_cast<ScadaFile *>(e2->document())->undoStack()->push(new CountingCommand(&undos2));
    // The window must be shown and active, since the page with focus decides which undo stack Undo
    // reaches.
    m_window->show();
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QAction *undo = Core::ActionManager::command(Core::Id("Brastonique.Undo"))->action();
    Core::EditorManager::activateEditor(e2);
    w2->view()->setFocus();
    undo->trigger();
    QCOMPARE(undos2, 1);
    QCOMPARE(undos1, 0);
    Core::EditorManager::activateEditor(e1);
    w1->view()->setFocus();
    undo->trigger();
    QCOMPARE(undos1, 1);
    QCOMPARE(undos2, 1);

    auto *doc1 = qobject_cast<ScadaFile *>(e1->document());
    // Marks the document modified so the Save button has something to clear.
    doc1->modified();
    QVERIFY(doc1->isModified());
    w1->findChild<QToolButton *>("saveButton")->click();
    QVERIFY(!doc1->isModified());
    m_window->hide();
    Core::EditorManager::closeEditor(e1);
    Core::EditorManager::closeEditor(e2);
}

// One context object per page however often the pages take turns; closing
// a page takes its context away.
void tst_PageEditor::oneContextPerWidget()
{
    const int before = pageContexts();
    Core::IEditor *e1 = openPage("c1.sca", pageText("c1.sca"));
    Core::IEditor *e2 = openPage("c2.sca", pageText("c2.sca"));
    for (int i = 0; i < 20; ++i)
        Core::EditorManager::activateEditor(i % 2 ? e1 : e2);
    QCOMPARE(pageContexts(), before + 2);
    Core::EditorManager::closeEditor(e1);
    QCOMPARE(pageContexts(), before + 1);
    Core::EditorManager::closeEditor(e2);
    QCOMPARE(pageContexts(), before);
}

// A sidebar click arms the current page with the component; another page,
// a category row or an entry without a uid change nothing.
void tst_PageEditor::sidebarClick()
{
    Core::IEditor *e1 = openPage("s1.sca", pageText("s1.sca"));
    Core::IEditor *e2 = openPage("s2.sca", pageText("s2.sca"));
    ScadaMainWidget *w1 = mainOf(e1);
    QTreeWidget tree;
    auto *category = new QTreeWidgetItem(&tree, QStringList{"Valves"});
    auto *valve = new ScadaTreeItem("u7", category);
    auto *blank = new ScadaTreeItem(QString(), category);
    // e2 is active, so a click on w1 is ignored.
    Core::EditorManager::activateEditor(e2);
    w1->treeWidgetClicked(valve, 0);
    QCOMPARE(w1->scene()->sceneMode(), int(ScadaScene::ObjectMoveMode));
    Core::EditorManager::activateEditor(e1);
    // An entry with an empty uid and a category row both leave the mode and item type unchanged.
    w1->treeWidgetClicked(blank, 0);
    w1->treeWidgetClicked(category, 0);
    QCOMPARE(w1->scene()->sceneMode(), int(ScadaScene::ObjectMoveMode));
    QCOMPARE(w1->scene()->itemType(), QString());
    // With its page current, a component entry arms insert mode with its uid.
    w1->treeWidgetClicked(valve, 0);
    QCOMPARE(w1->scene()->sceneMode(), int(ScadaScene::AddObjectMode));
    QCOMPARE(w1->scene()->itemType(), QStringLiteral("u7"));
    Core::EditorManager::closeEditor(e1);
    Core::EditorManager::closeEditor(e2);
}

// The host with a page open: tool bars, property panel and sidebar.
void tst_PageEditor::screenshots()
{
    // Runs only on the xcb platform; elsewhere it is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_pageeditor_screenshots)");
    Core::IEditor *editor = openPage("boiler.sca", pageText("boiler.sca"));
    QVERIFY(editor);
    auto *doc = qobject_cast<ScadaFile *>(editor->document());
    doc->projectTree()->displayData.bgColor = "#e8eef4";
    ScadaMainWidget *w = mainOf(editor);
    ScadaScene *s = w->scene();
    s->updateOptions();
    auto *a = new ScheduleItem(s);
    auto *b = new ScheduleItem(s);
    s->addItem(a);
    s->addItem(b);
    a->setPos(20, 10);
    b->setPos(140, 10);
    // A selected group of two items, so the picture shows its frame.
    groupOf(s, {a, b})->setSelected(true);
    m_window->navigationWidget()->activate(ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>());
    m_window->resize(1200, 760);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window, testsupport::HangMs));
    QTest::qWait(300); // let the last paint reach the screen
    // SCREENSHOT_DIR comes from the build and is created if missing.
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QVERIFY(m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/pageeditor_window.png")));
    m_window->hide();
    Core::EditorManager::closeEditor(editor);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_PageEditor t;
    // With "screenshots" as the first argument, qExec gets a two-entry argv whose second entry
    // names the only test function to run.
    if (argc > 1 && QByteArray(argv[1]) == "screenshots") {
        const char *only[] = {argv[0], "screenshots"};
        return QTest::qExec(&t, 2, const_cast<char **>(only));
    }
    return QTest::qExec(&t, argc, argv);
}
#include "tst_pageeditor.moc"
