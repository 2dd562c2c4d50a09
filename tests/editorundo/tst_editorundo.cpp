#include "commands.h"
#include "dbquerytextitem.h"
#include "gateclipboard.h"
#include "pagesmith.h"
#include "pagesmithplugin.h"
#include "realtimechartitem.h"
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
#include "modalanswerer.h"
#include "pageeditorhost.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "scafileprocessor.h"
#include "testsupport.h"
#include "uniqueidmanager.h"
#include "zentriplexproject.h"

#include <QGraphicsSceneMouseEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace pagesmith;

namespace {

const QByteArray emptyPage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n"
                             "    <PageProperties>\n        <pageName>empty</pageName>\n"
                             "        <pageGeometry W=\"800\" H=\"600\"/>\n    </PageProperties>\n</ScadaFile>\n";

ScadaMainWidget *mainOf(Core::IEditor *editor)
{
    return testsupport::PageEditorHost::mainOf(editor);
}

ScadaFile *docOf(Core::IEditor *editor)
{
    return testsupport::PageEditorHost::documentOf(editor);
}

struct PageDeleter {
    void operator()(ScaFileData *page) const
    {
        if (page)
            page->freeItems();
        delete page;
    }
};
using PagePtr = std::unique_ptr<ScaFileData, PageDeleter>;

PagePtr readPage(const QString &path)
{
    return PagePtr(ScaFileProcessor::loadFileData(testsupport::readFile(path), path));
}

// Every item kind, with two groups of two and a table that names a group.
// Group 11: the first object (z 2 stored) and the schedule; group 77: the
// note (z 7 stored) and the chart.
void setGroups(ScaFileData *page)
{
    page->objects[0]->rootData->groupId = 11;
    page->objects[0]->rootData->groupZVal = 2;
    page->scheduleItems[0]->rootData->groupId = 11;
    page->scheduleItems[0]->rootData->groupZVal = 4;
    page->textItems[0]->rootData->groupId = 77;
    page->textItems[0]->rootData->groupZVal = 7;
    page->rtchartItems[0]->rootData->groupId = 77;
    page->rtchartItems[0]->rootData->groupZVal = 9;
    page->tableItems[0]->rootData->groupId = 55;
}

QList<ScadaItemGroup *> groupsOf(ScadaScene *scene)
{
    QList<ScadaItemGroup *> out;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder))
        if (item->type() == ScadaItemGroup::Type)
            out << static_cast<ScadaItemGroup *>(item);
    return out;
}

int pageItems(ScadaScene *scene)
{
    int n = 0;
    for (QGraphicsItem *item : scene->items())
        n += item->type() != ScadaItemGroup::Type && !item->parentItem() ? 1 : 0;
    for (ScadaItemGroup *g : groupsOf(scene))
        n += g->childItems().size();
    return n;
}

void click(ScadaScene *scene, const QPointF &at)
{
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(at);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    QApplication::sendEvent(scene, &press);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(at);
    release.setButton(Qt::LeftButton);
    QApplication::sendEvent(scene, &release);
}

ScadaComponentData *component(const QString &uid)
{
    auto *c = new ScadaComponentData;
    c->setUid(uid);
    c->setName(QStringLiteral("Pump"));
    c->setDefaultSize(QSize(40, 30));
    return c;
}

} // namespace

class tst_EditorUndo : public QObject
{
    Q_OBJECT
private:
    Core::IEditor *openPage(const QString &name, const QByteArray &text) { return m_host->openPage(name, text); }

    std::unique_ptr<testsupport::PageEditorHost> m_host;
    Core::IEditor *m_positions = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundTripWithGroups();
    void loadEdges();
    void brokenPageSaysWhy();
    void failedSaveKeepsFile();
    void insertPositions_data();
    void insertPositions();
    void componentUndoRedoAndDelete();
    void textsAndTable();
    void missingComponent();
    void clickInsertion();
    void lifetime();
    void sharedStackAcrossPages();
};

void tst_EditorUndo::initTestCase()
{
    m_host = std::make_unique<testsupport::PageEditorHost>();
    const QString errors = m_host->start();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void tst_EditorUndo::cleanupTestCase()
{
    if (m_positions)
        Core::EditorManager::closeEditor(m_positions, false);
    m_host.reset();
}

// Load, move one group by (10, 20), save, load again: the records are the
// stored ones, list order included, with the group's members moved and the
// group's z as their groupZVal.
void tst_EditorUndo::roundTripWithGroups()
{
    const QString path = m_host->pagePath("groups.sca");
    {
        PagePtr fixture = readPage(QStringLiteral(SUPPORT_DATA_DIR "/allkinds.sca"));
        QVERIFY(fixture);
        setGroups(fixture.get());
        QVERIFY(ScaFileProcessor::saveFileData(fixture.get(), path));
    }
    Core::IEditor *editor = Core::EditorManager::openEditor(path);
    QVERIFY(editor);
    ScadaMainWidget *w = mainOf(editor);
    QUndoStack *stack = docOf(editor)->undoStack();
    QCOMPARE(stack->count(), 0);
    QVERIFY(stack->isClean());

    const QList<ScadaItemGroup *> groups = groupsOf(w->scene());
    QCOMPARE(groups.size(), 2);
    ScadaItemGroup *first = groups[0]->data(0).toULongLong() == 11 ? groups[0] : groups[1];
    ScadaItemGroup *second = first == groups[0] ? groups[1] : groups[0];
    QCOMPARE(first->data(0).toULongLong(), 11ull);
    QCOMPARE(second->data(0).toULongLong(), 77ull);
    QCOMPARE(first->childItems().size(), 2);
    QCOMPARE(second->childItems().size(), 2);
    // The z of the first member as stored; the anchor over both members.
    QCOMPARE(first->zValue(), 2.0);
    QCOMPARE(second->zValue(), 7.0);
    QCOMPARE(first->data(2).toPoint(), QPoint(-5, 20));
    TableItem *table = nullptr;
    for (QGraphicsItem *item : w->scene()->items())
        if (item->type() == TableItem::Type)
            table = static_cast<TableItem *>(item);
    QVERIFY(table);
    QVERIFY(!table->parentItem());

    first->moveBy(10, 20);
    const QString saved = m_host->pagePath("groups.saved.sca");
    QVERIFY(w->saveFile(saved));
    QVERIFY(testsupport::xmllintAccepts(saved));

    PagePtr expected = readPage(path);
    expected->objects[0]->rootData->x += 10;
    expected->objects[0]->rootData->y += 20;
    expected->scheduleItems[0]->rootData->x += 10;
    expected->scheduleItems[0]->rootData->y += 20;
    expected->scheduleItems[0]->rootData->groupZVal = 2;
    expected->rtchartItems[0]->rootData->groupZVal = 7;
    // The table stretches its last column to its width as it shows; that
    // is the table's own doing, not the load's.
    expected->tableItems[0]->columnData = docOf(editor)->fileData()->tableItems[0]->columnData;
    const QByteArray actual = testsupport::readFile(saved);
    QVERIFY(ScaFileProcessor::saveFileData(expected.get(), saved));
    QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(testsupport::readFile(saved)));
    Core::EditorManager::closeEditor(editor, false);
}

// Empty pages, notes without a paper style, bytes that do not parse, a null
// record, and the record passed in that a load must not erase.
void tst_EditorUndo::loadEdges()
{
    Core::IEditor *editor = openPage("edges.sca", emptyPage);
    QVERIFY(editor);
    ScadaMainWidget *w = mainOf(editor);
    ScadaFile *doc = docOf(editor);
    QVERIFY(w->loadFile(emptyPage));
    QCOMPARE(pageItems(w->scene()), 0);
    QVERIFY(doc->undoStack()->isClean());
    QCOMPARE(doc->undoStack()->count(), 0);

    // A note stored without its paper style gets the yellow one and keeps
    // its paper flag, which the stations paint by, through a save; without
    // a family it takes the program's font, as the stations do.
    QByteArray withNotes = testsupport::readFile(QStringLiteral(SUPPORT_DATA_DIR "/allkinds.sca"));
    withNotes.replace("<SvgElement>&lt;svg/&gt;</SvgElement>", "");
    withNotes.replace("<Family>DejaVu Sans</Family>", "<Family></Family>");
    QVERIFY(w->loadFile(withNotes));
    TextItemLoadData_t *note = doc->fileData()->textItems.value(0);
    QVERIFY(note);
    QCOMPARE(note->svgElement, QStringLiteral("yellow-notes"));
    QVERIFY(note->drawPaper);
    QCOMPARE(pageItems(w->scene()), 7);
    TextItem *noteItem = nullptr;
    for (QGraphicsItem *item : w->scene()->items())
        if (item->type() == TextItem::Type)
            noteItem = static_cast<TextItem *>(item);
    QVERIFY(noteItem && noteItem->isDrawingPaper());
    QCOMPARE(noteItem->noteFont().family(), QApplication::font().family());
    const QString resaved = m_host->pagePath("edges.resaved.sca");
    QVERIFY(w->saveFile(resaved));
    PagePtr again = readPage(resaved);
    QVERIFY(again->textItems.value(0) && again->textItems[0]->drawPaper);

    // Bytes that do not parse, and a null record: false, no record, no item.
    QVERIFY(!w->loadFile(QByteArray("<ScadaFile><ItemList>")));
    QVERIFY(w->loadError().startsWith("line 1, column "));
    QVERIFY(!doc->fileData());
    QCOMPARE(pageItems(w->scene()), 0);
    QVERIFY(!w->loadFile(static_cast<ScaFileData *>(nullptr)));
    QVERIFY(!doc->fileData());
    QCOMPARE(pageItems(w->scene()), 0);

    // The record passed in stays whole, loaded once or twice.
    PagePtr held = readPage(QStringLiteral(SUPPORT_DATA_DIR "/allkinds.sca"));
    QVERIFY(w->loadFile(held.get()));
    QVERIFY(w->loadFile(held.get()));
    QCOMPARE(held->objects.size(), 2);
    QCOMPARE(held->objects[0]->uid, 1234567);
    QCOMPARE(pageItems(w->scene()), 7);
    // The document's own bytes take over again; the held record is ours.
    QVERIFY(w->loadFile(emptyPage));
    QCOMPARE(held->textItems.size(), 1);
    Core::EditorManager::closeEditor(editor, false);
}

// A page that does not parse is not opened, and the host says where and why.
void tst_EditorUndo::brokenPageSaysWhy()
{
    const QByteArray broken = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <PageProperties>\n"
                              "    </ItemList>\n</ScadaFile>\n";
    QVERIFY(!openPage("broken.sca", broken));
    const QString why = Core::EditorManager::lastOpenError();
    QVERIFY2(why.startsWith("line 4, column ") && why.size() > 20, qPrintable(why));
    const QString shown = m_host->window()->statusBar()->currentMessage();
    QVERIFY2(shown.startsWith("Cannot open ") && shown.endsWith(": " + why), qPrintable(shown));
    QVERIFY(!Core::EditorManager::editorForFile(m_host->pagePath("broken.sca")));
}

void tst_EditorUndo::failedSaveKeepsFile()
{
    Core::IEditor *editor = openPage("full.sca", testsupport::readFile(QStringLiteral(SUPPORT_DATA_DIR "/allkinds.sca")));
    QVERIFY(editor);
    const QString target = m_host->pagePath("target.sca");
    const QByteArray old(4096, 'x');
    testsupport::writeFile(target, old);
    {
        testsupport::FileSizeLimit limit(512);
        QVERIFY(!mainOf(editor)->saveFile(target));
    }
    QCOMPARE(testsupport::readFile(target), old);
    Core::EditorManager::closeEditor(editor, false);
}

void tst_EditorUndo::insertPositions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QPointF>("lands");
    for (const char *kind : {"note", "schedule", "chart", "dbq", "table"}) {
        QTest::addRow("%s snaps", kind) << kind << QPointF(17, 23) << false << QPointF(10, 20);
        QTest::addRow("%s snaps toward zero", kind) << kind << QPointF(-17, -23) << false << QPointF(-10, -20);
        QTest::addRow("%s pasted keeps its point", kind) << kind << QPointF(17.5, 23.5) << true << QPointF(17.5, 23.5);
    }
    QTest::newRow("component snaps, then 10 right and down") << "component" << QPointF(17, 23) << false << QPointF(20, 30);
    QTest::newRow("component ignores pasted") << "component" << QPointF(17, 23) << true << QPointF(20, 30);
}

// Where each insertion lands; undo and redo bring it back to the same place.
void tst_EditorUndo::insertPositions()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, at);
    QFETCH(bool, pasted);
    QFETCH(QPointF, lands);
    // One page for every row; it closes with the host.
    if (!m_positions) {
        m_positions = openPage("pos.sca", emptyPage);
        mainOf(m_positions)->scene()->componentLoader()->addComponent(component("pump"));
    }
    Core::IEditor *editor = m_positions;
    ScadaMainWidget *w = mainOf(editor);
    QGraphicsItem *item = nullptr;
    if (kind == "note")
        item = w->textInserted(at, "n", pasted);
    else if (kind == "schedule")
        item = w->schedularInserted(at, pasted);
    else if (kind == "chart")
        item = w->rtchartInserted(at, pasted);
    else if (kind == "dbq")
        item = w->dbqTextInserted(at, pasted);
    else if (kind == "table")
        item = w->tableInserted(at, pasted);
    else
        item = w->itemInserted("pump", at, pasted);
    QVERIFY(item);
    QCOMPARE(item->pos(), lands);
    QUndoStack *stack = docOf(editor)->undoStack();
    stack->undo();
    QVERIFY(!item->scene());
    stack->redo();
    QCOMPARE(item->scene(), w->scene());
    QCOMPARE(item->pos(), lands);
    GateClipBoard::instance()->clearPasteItems();
}

// A new component keeps its block number and name through undo and redo;
// its record leaves and comes back at the end. Deleting two and undoing
// puts their records last. A loaded page's commands add no record and take
// no number.
void tst_EditorUndo::componentUndoRedoAndDelete()
{
    Core::IEditor *editor = openPage("blocks.sca", testsupport::readFile(QStringLiteral(SUPPORT_DATA_DIR "/allkinds.sca")));
    ScadaMainWidget *w = mainOf(editor);
    ScaFileData *page = docOf(editor)->fileData();
    ProjectDeck::UniqueIDManager *ids = w->scene()->IdManager();
    QUndoStack *stack = docOf(editor)->undoStack();
    // Loaded with their own numbers, none reserved, no record added.
    QCOMPARE(page->objects.size(), 2);
    QCOMPARE(page->objects[0]->uid, 1234567);
    QVERIFY(ids->blockNumbers().isEmpty());
    ScadaObjectLoadData_t *loaded0 = page->objects[0];
    ScadaObjectLoadData_t *loaded1 = page->objects[1];

    w->scene()->componentLoader()->addComponent(component("pump"));
    ScadaObject *a = w->itemInserted("pump", QPointF(40, 40));
    QVERIFY(a);
    const int number = a->getUID();
    QCOMPARE(number, 1);
    QCOMPARE(a->scadaItemName(), QStringLiteral("Object1"));
    QCOMPARE(page->objects.last(), a->bLoadData());
    QCOMPARE(stack->text(0), QStringLiteral(" ,Add Block"));

    stack->undo();
    QVERIFY(!a->scene());
    QVERIFY(!page->objects.contains(a->bLoadData()));
    QVERIFY(!ids->checkBlockNo(number));
    stack->redo();
    QCOMPARE(a->scene(), w->scene());
    QCOMPARE(a->pos(), QPointF(50, 50));
    QCOMPARE(a->getUID(), number);
    QCOMPARE(a->scadaItemName(), QStringLiteral("Object1"));
    QVERIFY(ids->checkBlockNo(number));
    QCOMPARE(page->objects.count(a->bLoadData()), 1);
    QCOMPARE(page->objects.last(), a->bLoadData());

    // Delete the two loaded objects (ungrouped first by the caller).
    w->scene()->clearSelection();
    QList<QGraphicsItem *> two;
    for (QGraphicsItem *item : w->scene()->items())
        if (item->type() == ScadaObject::Type && item != a)
            two << item;
    QCOMPARE(two.size(), 2);
    for (QGraphicsItem *item : two) {
        if (item->parentItem() && item->parentItem()->type() == ScadaItemGroup::Type)
            static_cast<ScadaItemGroup *>(item->parentItem())->removeFromGroup(item);
        item->setFlag(QGraphicsItem::ItemIsSelectable, true);
        item->setSelected(true);
    }
    stack->push(new DeleteCommand(w->scene()));
    QCOMPARE(stack->text(stack->count() - 1), QStringLiteral(" ,Delete"));
    QCOMPARE(page->objects, QList<ScadaObjectLoadData_t *>{a->bLoadData()});
    for (QGraphicsItem *item : two)
        QVERIFY(!item->scene());
    stack->undo();
    QCOMPARE(page->objects.size(), 3);
    QCOMPARE(page->objects[0], a->bLoadData());
    QVERIFY(page->objects.mid(1).contains(loaded0) && page->objects.mid(1).contains(loaded1));
    QCOMPARE(loaded0->uid, 1234567);
    QCOMPARE(loaded1->uid, 99);
    QVERIFY(ids->checkBlockNo(1234567) && ids->checkBlockNo(99));
    for (QGraphicsItem *item : two)
        QCOMPARE(item->scene(), w->scene());
    Core::EditorManager::closeEditor(editor, false);
}

// Entry texts of moves and the silent insertions; a table insert is undone
// in one step, and one more step reaches what came before.
void tst_EditorUndo::textsAndTable()
{
    Core::IEditor *editor = openPage("texts.sca", emptyPage);
    ScadaMainWidget *w = mainOf(editor);
    QUndoStack *stack = docOf(editor)->undoStack();
    TextItem *note = w->textInserted(QPointF(0, 0), "n");
    w->schedularInserted(QPointF(0, 0));
    w->rtchartInserted(QPointF(0, 0));
    w->dbqTextInserted(QPointF(0, 0));
    QCOMPARE(stack->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(stack->text(i), QString());

    note->setPos(100, 100);
    stack->push(new MoveCommand({note}, {QPointF(0, 0)}));
    note->setPos(200, 100);
    stack->push(new MoveCommand({note}, {QPointF(100, 100)}));
    QCOMPARE(stack->count(), 6);
    QCOMPARE(stack->text(5), QStringLiteral(" ,Move"));
    stack->undo();
    QCOMPARE(note->pos(), QPointF(100, 100));
    QCOMPARE(stack->text(5), QStringLiteral(" ,UndoMove"));
    stack->undo();
    QCOMPARE(note->pos(), QPointF(0, 0));
    // A list of old places that does not pair with the items moves nothing.
    note->setPos(30, 30);
    auto *bad = new MoveCommand({note}, {});
    stack->push(bad);
    stack->undo();
    QCOMPARE(note->pos(), QPointF(30, 30));

    ScaFileData *page = docOf(editor)->fileData();
    const int before = stack->index();
    TableItem *table = w->tableInserted(QPointF(55, 55));
    QCOMPARE(page->tableItems, QList<TableItemLoadData_t *>{table->tabledata()});
    stack->undo();
    QVERIFY(!table->scene());
    QVERIFY(page->tableItems.isEmpty());
    QCOMPARE(stack->index(), before);
    stack->undo();
    QCOMPARE(stack->index(), before - 1);
    Core::EditorManager::closeEditor(editor, false);
}

// A component the project lacks: message box 0, nothing pushed, the page,
// the stack and the block numbers unchanged.
void tst_EditorUndo::missingComponent()
{
    Core::IEditor *editor = openPage("missing.sca", emptyPage);
    ScadaMainWidget *w = mainOf(editor);
    QUndoStack *stack = docOf(editor)->undoStack();
    QSignalSpy modified(w, &ScadaMainWidget::modified);
    testsupport::ModalAnswerer answerer([](QWidget *box) { static_cast<QMessageBox *>(box)->accept(); });
    QVERIFY(!w->itemInserted("nothing", QPointF(10, 10)));
    QCOMPARE(answerer.texts, QStringList{"Component Not Exists. Code: 0"});
    QCOMPARE(stack->count(), 0);
    QVERIFY(docOf(editor)->fileData()->objects.isEmpty());
    QVERIFY(w->scene()->IdManager()->blockNumbers().isEmpty());
    QCOMPARE(pageItems(w->scene()), 0);
    QCOMPARE(modified.count(), 0);
    Core::EditorManager::closeEditor(editor, false);
}

// Insertion by the mouse: one note for two clicks (the second acts in move
// mode), every insertion emits modified, and the point insertions return
// the scene to move mode.
void tst_EditorUndo::clickInsertion()
{
    Core::IEditor *editor = openPage("clicks.sca", emptyPage);
    ScadaMainWidget *w = mainOf(editor);
    ScadaScene *s = w->scene();
    s->componentLoader()->addComponent(component("pump"));
    ScaFileData *page = docOf(editor)->fileData();
    QSignalSpy modified(w, &ScadaMainWidget::modified);

    s->setSceneMode(ScadaScene::AddTextMode);
    click(s, QPointF(300, 300));
    QCOMPARE(s->sceneMode(), int(ScadaScene::ObjectMoveMode));
    click(s, QPointF(500, 500));
    QCOMPARE(page->textItems.size(), 1);
    QVERIFY(modified.count() >= 1);

    const struct {
        ScadaScene::Mode mode;
        std::function<int()> count;
    } modes[] = {
        {ScadaScene::AddSchedulerMode, [&] { return page->scheduleItems.size(); }},
        {ScadaScene::AddRTChartMode, [&] { return page->rtchartItems.size(); }},
        {ScadaScene::AddDbQueryTextMode, [&] { return page->dbqTextItems.size(); }},
        {ScadaScene::AddTableMode, [&] { return page->tableItems.size(); }},
    };
    for (const auto &m : modes) {
        modified.clear();
        s->setSceneMode(m.mode);
        click(s, QPointF(600, 100));
        QCOMPARE(m.count(), 1);
        QCOMPARE(s->sceneMode(), int(ScadaScene::ObjectMoveMode));
        QVERIFY(modified.count() >= 1);
    }

    // A component: Ctrl keeps the add mode for the next one.
    modified.clear();
    s->setItemType("pump");
    s->setSceneMode(ScadaScene::AddObjectMode);
    QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
    click(s, QPointF(700, 700));
    QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(page->objects.size(), 1);
    QCOMPARE(s->sceneMode(), int(ScadaScene::AddObjectMode));
    QVERIFY(modified.count() >= 1);
    Core::EditorManager::closeEditor(editor, false);
}

// 1000 insert/undo cycles leave at most one item off the page, and closing
// the page frees the rest (LeakSanitizer checks every one); the clipboard
// forgets what went with the page.
void tst_EditorUndo::lifetime()
{
    Core::IEditor *editor = openPage("cycles.sca", emptyPage);
    ScadaMainWidget *w = mainOf(editor);
    ScadaScene *s = w->scene();
    s->componentLoader()->addComponent(component("pump"));
    QUndoStack *stack = docOf(editor)->undoStack();
    for (int i = 0; i < 1000; ++i) {
        // Mostly notes and objects; a table (a widget, dear to make) now and then.
        if (i % 50 == 1)
            w->tableInserted(QPointF(i, i));
        else if (i % 2)
            w->itemInserted("pump", QPointF(i, i));
        else
            w->textInserted(QPointF(i, i), "n");
        stack->undo();
    }
    QCOMPARE(s->parkedCount(), 1);
    QCOMPARE(s->notes().size(), 0);
    QVERIFY(docOf(editor)->fileData()->objects.isEmpty());
    QVERIFY(s->IdManager()->blockNumbers().isEmpty());

    // Parked (cut) and on-page items in the clipboard go with the page.
    TextItem *kept = w->textInserted(QPointF(0, 0), "kept");
    ScheduleItem *cut = w->schedularInserted(QPointF(50, 50));
    cut->setSelected(true);
    GateClipBoard::instance()->copyItems({kept, cut});
    stack->push(new DeleteCommand(s));
    QVERIFY(s->isParked(cut));
    Core::EditorManager::closeEditor(editor, false);
    QVERIFY(GateClipBoard::instance()->getCopiedItems().isEmpty());
}

// Pages of one project share one undo stack: closing one clears it, so
// undo on the other never reaches the closed page's items.
void tst_EditorUndo::sharedStackAcrossPages()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("plant");
    QDir().mkpath(folder);
    testsupport::writeFile(folder + "/project.ini", "[General]\nName=plant\nDbType=0\n");
    testsupport::writeFile(folder + "/one.sca", emptyPage);
    testsupport::writeFile(folder + "/two.sca", emptyPage);
    QVERIFY(m_host->window()->openProject(folder));
    ProjectDeck::ZentriplexProject *project = PageSmithPlugin::instance()->startupProject();
    QVERIFY(project);
    project->componentLoader()->addComponent(component("pump"));

    Core::IEditor *one = Core::EditorManager::openEditor(folder + "/one.sca");
    Core::IEditor *two = Core::EditorManager::openEditor(folder + "/two.sca");
    QVERIFY(one && two);
    QCOMPARE(docOf(one)->undoStack(), docOf(two)->undoStack());
    QUndoStack *stack = docOf(one)->undoStack();
    ScaFileData *oneRecord = docOf(one)->fileData();
    QVERIFY(oneRecord);

    ScadaObject *onOne = mainOf(one)->itemInserted("pump", QPointF(10, 10));
    mainOf(one)->textInserted(QPointF(10, 10), "one");
    mainOf(two)->textInserted(QPointF(10, 10), "two");
    QVERIFY(onOne);
    const int number = onOne->getUID();
    GateClipBoard::instance()->copyItems({onOne});
    stack->undo();
    Core::EditorManager::closeEditor(one, false);
    QCOMPARE(stack->count(), 0);
    QVERIFY(GateClipBoard::instance()->getCopiedItems().isEmpty());
    stack->undo();
    stack->redo();
    // The project's record of the closed page is the project's still.
    QCOMPARE(project->dataOfFilename(folder + "/one.sca"), oneRecord);
    QCOMPARE(oneRecord->objects.size(), 1);
    QCOMPARE(oneRecord->objects[0]->uid, number);

    QVERIFY(mainOf(two)->textInserted(QPointF(20, 20), "again"));
    stack->undo();
    Core::EditorManager::closeEditor(two, false);
    m_host->window()->closeStartupProject();
}

QTEST_MAIN(tst_EditorUndo)
#include "tst_editorundo.moc"
