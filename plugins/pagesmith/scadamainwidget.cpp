/*
 * Edits one page. The constructor builds the mode and save toolbar, a text-format bar, the
 * graphics view over a ScadaScene, and the page and object property trees, in an order where each
 * step uses the previous one's work. A page arrives through loadFile after setFile: closePage
 * empties the scene and undo stack, createActions fetches the document's stack, and each stored
 * item is re-added through an add command before that stack is cleared. Insertions, pastes,
 * deletes and moves then go through the stack. The property panels write straight into the shown
 * item's record, and isUpdating mutes them while they are being filled.
 */
#include "scadamainwidget.h"
#include "ui_scadamainwidget.h"

#include "addchildcommand.h"
#include "addgroupcommand.h"
#include "commands.h"
#include "dbquerytextitem.h"
#include "formwidgets.h"
#include "gateclipboard.h"
#include "groupid.h"
#include "objectproptable.h"
#include "pageproptable.h"
#include "pagesmith.h"
#include "pagesmithconstants.h"
#include "realtimechartitem.h"
#include "rootscadaitem.h"
#include "scadafile.h"
#include "scadaitemgroup.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scadasidebarwidgetfactory.h"
#include "scadatoolbar.h"
#include "scadatreeitem.h"
#include "scadaview.h"
#include "scheduleitem.h"
#include "scrolltext.h"
#include "customcombobox.h"
#include "dbquerytextitem.h"
#include "highlighter.h"
#include "imagechooser.h"
#include "mrichtextedit.h"
#include "pageorderdisplay.h"
#include "pageordereditor.h"
#include "pageselectcombobox.h"
#include "replacetagsdialog.h"
#include "rootscadaitem.h"
#include "scadaobject.h"
#include "stylechooser.h"
#include "tableitem.h"
#include "tagselectbox.h"
#include "textitem.h"
#include "userrightswidget.h"
#include "valuelimiter.h"
#include "weblinkselection.h"

#include "core/actionmanager.h"
#include "core/command.h"
#include "core/editormanager.h"
#include "core/icontext.h"
#include "core/icore.h"
#include "core/id.h"
#include "core/modemanager.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "scafileprocessor.h"
#include "imagedata.h"
#include "scadacomponentdata.h"
#include "tagchannelitemmodel.h"
#include "uniqueidmanager.h"
#include "zentriplexproject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QSpinBox>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using pagesmith::GateClipBoard;
using pagesmith::ScadaScene;
using pagesmith::ScadaView;

namespace {
// Builds a tool button with a 30 by 30 minimum size. An empty icon path leaves it without an icon,
// as the text-format buttons are until connectTextTools gives some of them one.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &icon, const QString &tip, bool checkable)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(30, 30);
    if (!icon.isEmpty())
        b->setIcon(QIcon(icon));
    b->setToolTip(tip);
    b->setCheckable(checkable);
    return b;
}

// Runs the host's command when the host has it; without it, nothing.
void triggerHostCommand(const char *id)
{
    if (Core::Command *c = Core::ActionManager::command(Core::Id(id)))
        c->action()->trigger();
}
} // namespace

ScadaMainWidget::ScadaMainWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ScadaMainWidget)
    , mainWidgetData(new MainWidgetData)
{
    // setupUi comes first because createMenus and registerActions use the actions it makes. The
    // property controls must exist before createView places them into the trees, and the item menu
    // before createView hands it to the scene. connectInsertion and the connection below both need
    // the scene that createView makes.
    ui->setupUi(this);
    sceneMenu = new QMenu(this);
    sceneMenu->setObjectName(QStringLiteral("sceneMenu"));
    createPropertyControls();
    createMenus();
    createView();
    connectInsertion();
    // A selection change only schedules a refresh, so a burst of changes such as select all or a
    // paste fills the property panel once.
    connect(scene(), &QGraphicsScene::selectionChanged, this, &ScadaMainWidget::scheduleFollowSelection);
}

ScadaMainWidget::~ScadaMainWidget()
{
    // The context registered by registerActions leaves the host before the widget goes.
    if (context)
        Core::ICore::removeContextObject(context);
    // The scene is cut off first, because clearing the stack and dropping items below change the
    // selection, and that must not queue work for a widget being destroyed.
    scene()->disconnect(this);
    closePage();
    // The scene's items may still reach their widget while they go.
    delete mainWidgetData->view;
    delete mainWidgetData->scene;
}

void ScadaMainWidget::setFile(ScadaFile *file)
{
    // The scene keeps the document too. Both loadFile overloads return false until this has been
    // called.
    m_file = file;
    scene()->setFile(file);
}

// ---- page loading, saving and item insertion ----

void ScadaMainWidget::connectInsertion()
{
    // The lambdas pick the position-based overloads and leave their last flag at its default. The
    // overloads that copy an existing item are reached only from onPasteItems.
    ScadaScene *s = scene();
    connect(s, &ScadaScene::itemInserted, this, [this](const QString &type, const QPointF &pos) { itemInserted(type, pos); });
    connect(s, &ScadaScene::textInserted, this, [this](const QPointF &pos, const QString &text) { textInserted(pos, text); });
    connect(s, &ScadaScene::schedularInserted, this, [this](const QPointF &pos) { schedularInserted(pos); });
    connect(s, &ScadaScene::rtchartInserted, this, [this](const QPointF &pos) { rtchartInserted(pos); });
    connect(s, &ScadaScene::dbqTextInserted, this, [this](const QPointF &pos) { dbqTextInserted(pos); });
    connect(s, &ScadaScene::tableInserted, this, [this](const QPointF &pos) { tableInserted(pos); });
}

void ScadaMainWidget::closePage()
{
    // The commands first: they point at the items. One stack serves the
    // project's pages, and none may keep a command into this one.
    if (QUndoStack *stack = mainWidgetData->undoStack) {
        // Drops the indexChanged connection made in createActions; the next load makes it again.
        stack->disconnect(this);
        // Clearing deletes every command on the stack, this page's and those of any other page
        // sharing it. setClean then marks the emptied stack clean.
        stack->clear();
        stack->setClean();
    }
    // The items leave the scene only after the commands that point at them are gone.
    scene()->dropItems();
    // An own stack may go with the document; the next load asks again.
    mainWidgetData->undoStack = nullptr;
    // The group lists and current pointers would otherwise point at items that no longer exist.
    groupList.clear();
    groupIdList.clear();
    currentObject = nullptr;
    currentItem = nullptr;
    currentTextItem = nullptr;
    selectedTextList.clear();
    objList.clear();
    // The items are gone: the records are their page's or project's alone.
    if (ScaFileData *record = m_shownRecord) {
        m_shownRecord = nullptr;
        for (auto *r : qAsConst(record->objects))
            pagesmith::forgetPageRecord(r);
        for (auto *r : qAsConst(record->textItems))
            pagesmith::forgetPageRecord(r);
        for (auto *r : qAsConst(record->scheduleItems))
            pagesmith::forgetPageRecord(r);
        for (auto *r : qAsConst(record->rtchartItems))
            pagesmith::forgetPageRecord(r);
        for (auto *r : qAsConst(record->dbqTextItems))
            pagesmith::forgetPageRecord(r);
        for (auto *r : qAsConst(record->tableItems))
            pagesmith::forgetPageRecord(r);
    }
}

bool ScadaMainWidget::createSceneElements(ScaFileData *record, MainWidgetData *data)
{
    // Group lookups start empty for each page, and itemGroupAppend fills them as members arrive.
    groupList.clear();
    groupIdList.clear();
    ScadaScene *s = data->scene;
    QUndoStack *stack = data->undoStack;
    // Set before any item exists, so a later closePage releases this page's records even after a
    // partial load.
    m_shownRecord = record;
    // Creators add items; copies keep the loop safe from list changes.
    for (ScadaObjectLoadData_t *r : QList<ScadaObjectLoadData_t *>(record->objects))
        itemGroupAppend(createScadaObject(r, s, stack));
    for (TextItemLoadData_t *r : QList<TextItemLoadData_t *>(record->textItems))
        itemGroupAppend(createTextItem(r, s, stack));
    for (ScheduleItemLoadData_t *r : QList<ScheduleItemLoadData_t *>(record->scheduleItems))
        itemGroupAppend(createScheduleItem(r, s, stack));
    for (RealTimeChartItemLoadData_t *r : QList<RealTimeChartItemLoadData_t *>(record->rtchartItems))
        itemGroupAppend(createRTChartItem(r, s, stack));
    for (DbQueryTextItemLoadData_t *r : QList<DbQueryTextItemLoadData_t *>(record->dbqTextItems))
        itemGroupAppend(createDbqTextItem(r, s, stack));
    for (TableItemLoadData_t *r : QList<TableItemLoadData_t *>(record->tableItems))
        itemGroupAppend(createTableItem(r, s, stack));
    // The load's own insertions leave the stack, so undo cannot take the freshly loaded page apart
    // and the stack starts clean.
    if (stack) {
        stack->clear();
        stack->setClean();
    }
    // Always returns true; showRecord reports false only for a null record.
    return true;
}

namespace {
// Runs a from-file insertion: its record already stands in the page, which
// keeps it from here on.
template<typename Command, typename Record>
Command *pushLoaded(Command *command, Record *record, QUndoStack *stack)
{
    pagesmith::recordToPage(record);
    if (stack)
        stack->push(command);
    else {
        // Without a stack the insertion runs once directly and the command is deleted. This is why
        // callers read the item from the command before making this call.
        command->redo();
        // Nothing to undo without a stack; the item stays on the page.
        delete command;
        return nullptr;
    }
    return command;
}
} // namespace

pagesmith::ScadaObject *ScadaMainWidget::createScadaObject(ScadaObjectLoadData_t *record, ScadaScene *s,
                                                           QUndoStack *stack)
{
    // A null record makes no item, and itemGroupAppend then returns at its first cast.
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddCommand(record, QPointF(pagesmith::placementOf(record)->x, record->rootData->y), s, true);
    // Read before pushLoaded, which may delete the command.
    pagesmith::ScadaObject *object = command->insertedItem();
    pushLoaded(command, record, stack);
    return object;
}

pagesmith::TextItem *ScadaMainWidget::createTextItem(TextItemLoadData_t *record, ScadaScene *s, QUndoStack *stack)
{
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddTextCommand(record, s, true);
    pagesmith::TextItem *note = command->insertedItem();
    pushLoaded(command, record, stack);
    // A note without a paper style gets the yellow one; its paper flag stays
    // as stored, since the stations paint the background by it.
    if (record->svgElement.isEmpty())
        record->svgElement = QStringLiteral("yellow-notes");
    return note;
}

pagesmith::ScheduleItem *ScadaMainWidget::createScheduleItem(ScheduleItemLoadData_t *record, ScadaScene *s,
                                                             QUndoStack *stack)
{
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddScheduleCommand(record, s, true);
    pagesmith::ScheduleItem *item = command->insertedItem();
    pushLoaded(command, record, stack);
    return item;
}

pagesmith::RealTimeChartItem *ScadaMainWidget::createRTChartItem(RealTimeChartItemLoadData_t *record, ScadaScene *s,
                                                                 QUndoStack *stack)
{
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddRTChartCommand(record, s, true);
    pagesmith::RealTimeChartItem *item = command->insertedItem();
    pushLoaded(command, record, stack);
    return item;
}

pagesmith::DbQueryTextItem *ScadaMainWidget::createDbqTextItem(DbQueryTextItemLoadData_t *record, ScadaScene *s,
                                                               QUndoStack *stack)
{
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddDbqTextCommand(record, s, true);
    pagesmith::DbQueryTextItem *item = command->insertedItem();
    pushLoaded(command, record, stack);
    return item;
}

pagesmith::TableItem *ScadaMainWidget::createTableItem(TableItemLoadData_t *record, ScadaScene *s, QUndoStack *stack)
{
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddTableCommand(record, s, true);
    pagesmith::TableItem *item = command->insertedItem();
    pushLoaded(command, record, stack);
    return item;
}

void ScadaMainWidget::itemGroupAppend(QGraphicsItem *item)
{
    // Tables never join a group, whatever their record says.
    auto *root = dynamic_cast<pagesmith::RootItem *>(item);
    // A null item fails the first cast. Of the rest, only RootScadaItem kinds and notes go on; any
    // other kind stays ungrouped whatever its record holds.
    if (!root || (!dynamic_cast<pagesmith::RootScadaItem *>(item) && item->type() != pagesmith::TextItem::Type))
        return;
    const quint64 id = root->scadaItemGroupID();
    // Group id 0 means the item belongs to no group.
    if (id == 0)
        return;
    // Positions are truncated toward zero, as the page file's integer coordinates are: (120.7,
    // 40.2) gives (120, 40).
    const QPoint at(int(item->pos().x()), int(item->pos().y()));
    const int index = groupIdList.indexOf(id);
    // The first member with an unseen id forms the group. groupList and groupIdList stay
    // index-aligned, so a later member's id finds its group by the same index.
    if (index < 0) {
        pagesmith::ScadaItemGroup *group = scene()->createItemGroup({item});
        // The group's z comes from the first member's record; later members do not change it.
        group->setZValue(root->rootData()->groupZVal);
        // Data 0 holds the group id, which ScadaItemGroup::isLive compares. Data 2 holds the
        // top-left of the members' positions, which onPasteItems adds to the group's position.
        group->setData(0, id);
        group->setData(2, at);
        group->setFlag(QGraphicsItem::ItemIsMovable, true);
        group->setFlag(QGraphicsItem::ItemIsSelectable, true);
        groupList.append(group);
        groupIdList.append(id);
    } else {
        pagesmith::ScadaItemGroup *group = groupList.at(index);
        QPoint anchor = group->data(2).toPoint();
        // The anchor moves to the smallest x and the smallest y seen. Members at (120, 40) and
        // then (80, 95) leave (80, 40), which need not be any member's own corner.
        anchor.setX(qMin(anchor.x(), at.x()));
        anchor.setY(qMin(anchor.y(), at.y()));
        group->addToGroup(item);
        group->setData(2, anchor);
    }
    item->setData(0, id);
    // From here on, members are moved and selected only through their group.
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    item->setFlag(QGraphicsItem::ItemIsSelectable, false);
}

void ScadaMainWidget::storeGroupPlacement()
{
    // A member's record holds its place in the group; the page file wants
    // its place on the page and the group's z.
    for (QGraphicsItem *item : scene()->items(Qt::DescendingOrder)) {
        // Only direct members of a ScadaItemGroup need converting; free items keep their records
        // as they are.
        QGraphicsItem *parent = item->parentItem();
        if (!parent || parent->type() != pagesmith::ScadaItemGroup::Type)
            continue;
        // Tables and any other kind are skipped, just as itemGroupAppend never groups them.
        switch (item->type()) {
        case pagesmith::ScadaObject::Type:
        case pagesmith::TextItem::Type:
        case pagesmith::RealTimeChartItem::Type:
        case pagesmith::DbQueryTextItem::Type:
        case pagesmith::ScheduleItem::Type:
            break;
        default:
            continue;
        }
        RootScadaData *root = dynamic_cast<pagesmith::RootItem *>(item)->rootData();
        // A member's position is relative to its group. A group at (200, 100) with a member at
        // (15, 30) writes 215 and 130, truncated toward zero.
        root->x = int(item->pos().x() + parent->pos().x());
        root->y = int(item->pos().y() + parent->pos().y());
        root->groupZVal = int(parent->zValue());
    }
}

void ScadaMainWidget::finishInsertion(QGraphicsItem *item, bool pasted, bool toMoveMode)
{
    // A paste registers the new item with the clipboard, and onPasteItems reads those items back
    // to offset and select the pasted set.
    if (pasted && item)
        GateClipBoard::instance()->appendPastItems(item);
    emit modified();
    if (toMoveMode)
        scene()->setSceneMode(ScadaScene::ObjectMoveMode);
}

// Used for copies: the scene's mode stays as it is and the paste action is re-evaluated.
void ScadaMainWidget::finishCopy(QGraphicsItem *item, bool pasted)
{
    emit modified();
    if (pasted && item)
        GateClipBoard::instance()->appendPastItems(item);
    updateActions();
}

pagesmith::ScadaObject *ScadaMainWidget::itemInserted(const QString &itemType, const QPointF &pos, bool)
{
    // No page shown, no page to insert into.
    if (!mainWidgetData->undoStack)
        return nullptr;
    // Always snapped and numbered afresh, whoever asks.
    auto *command = new pagesmith::AddCommand(itemType, pos, scene(), false);
    // A failed command is never pushed, so the undo history holds only objects that reached the
    // page.
    if (!command->objectAddSuccesful()) {
        // The message box has been shown; nothing enters the page.
        delete command;
        return nullptr;
    }
    pagesmith::ScadaObject *object = command->insertedItem();
    mainWidgetData->undoStack->push(command);
    // Unlike the other insertions, this one neither switches the scene's mode nor touches the
    // clipboard.
    emit modified();
    return object;
}

template<typename Command>
auto ScadaMainWidget::pushInsertion(Command *command, bool pasted, bool toMoveMode)
{
    // The item is read first. With no stack the command is deleted, and the caller gets a null
    // pointer of the item's type.
    auto *item = command->insertedItem();
    if (!mainWidgetData->undoStack) {
        delete command;
        return decltype(item)(nullptr);
    }
    mainWidgetData->undoStack->push(command);
    // Fresh insertions, group pastes and note copies take finishInsertion, which ends in move
    // mode. The other copies take finishCopy.
    if (toMoveMode)
        finishInsertion(item, pasted, true);
    else
        finishCopy(item, pasted);
    return item;
}

void ScadaMainWidget::updateAllBlocks()
{
    // Repaints the scene, then asks every item to repaint as well.
    scene()->update();
    for (QGraphicsItem *item : scene()->items(Qt::DescendingOrder))
        item->update();
}

pagesmith::TextItem *ScadaMainWidget::textInserted(const QPointF &pos, const QString &text, bool pasted)
{
    // Adds a new note with the given text at pos. Like the four insertions below it, it ends in
    // move mode.
    return pushInsertion(new pagesmith::AddTextCommand(pos, scene(), text, pasted), pasted, true);
}

pagesmith::ScheduleItem *ScadaMainWidget::schedularInserted(const QPointF &pos, bool pasted)
{
    return pushInsertion(new pagesmith::AddScheduleCommand(pos, scene(), pasted), pasted, true);
}

pagesmith::RealTimeChartItem *ScadaMainWidget::rtchartInserted(const QPointF &pos, bool pasted)
{
    return pushInsertion(new pagesmith::AddRTChartCommand(pos, scene(), pasted), pasted, true);
}

pagesmith::DbQueryTextItem *ScadaMainWidget::dbqTextInserted(const QPointF &pos, bool pasted)
{
    return pushInsertion(new pagesmith::AddDbqTextCommand(pos, scene(), pasted), pasted, true);
}

pagesmith::TableItem *ScadaMainWidget::tableInserted(const QPointF &pos, bool pasted)
{
    return pushInsertion(new pagesmith::AddTableCommand(pos, scene(), pasted), pasted, true);
}

pagesmith::TextItem *ScadaMainWidget::textInserted(pagesmith::TextItem *source, bool pasted)
{
    // Unlike the copy overloads below, a copied note ends in move mode, as a fresh insertion does.
    return pushInsertion(new pagesmith::AddTextCommand(source, scene(), pasted), pasted, true);
}

pagesmith::ScheduleItem *ScadaMainWidget::schedularInserted(pagesmith::ScheduleItem *source, bool pasted)
{
    return pushInsertion(new pagesmith::AddScheduleCommand(source, scene(), false), pasted, false);
}

pagesmith::RealTimeChartItem *ScadaMainWidget::rtchartInserted(pagesmith::RealTimeChartItem *source, bool pasted)
{
    return pushInsertion(new pagesmith::AddRTChartCommand(source, scene(), false), pasted, false);
}

pagesmith::DbQueryTextItem *ScadaMainWidget::dbqTextInserted(pagesmith::DbQueryTextItem *source, bool pasted)
{
    return pushInsertion(new pagesmith::AddDbqTextCommand(source, scene(), false), pasted, false);
}

pagesmith::TableItem *ScadaMainWidget::tableInserted(pagesmith::TableItem *source, bool pasted)
{
    return pushInsertion(new pagesmith::AddTableCommand(source, scene(), false), pasted, false);
}

void ScadaMainWidget::createView()
{
    // The view and the property panel share one horizontal splitter inside centre, and the view
    // takes the spare width.
    auto *centre = new QWidget(this);
    auto *propertyPanel = new QWidget(centre);
    auto *view = new ScadaView(centre);
    view->setObjectName(QStringLiteral("view"));
    mainWidgetData->view = view;
    // The item menu must already exist, so createMenus runs before this.
    auto *scene = new ScadaScene(itemMenu, sceneMenu, this, this);
    mainWidgetData->scene = scene;
    view->setScadaScene(scene);
    // Any clipboard change re-evaluates the paste action.
    connect(GateClipBoard::instance(), &GateClipBoard::clipboardEvent, this, &ScadaMainWidget::updateActions);

    auto *objTable = new ObjectPropTable(propertyPanel);
    auto *pageTable = new PagePropTable(propertyPanel);
    mainWidgetData->objPropTable = objTable;
    mainWidgetData->pagePropTable = pageTable;
    auto *tables = new QSplitter(Qt::Vertical, propertyPanel);
    tables->addWidget(pageTable);
    tables->addWidget(objTable);
    auto *panelLayout = new QVBoxLayout(propertyPanel);
    panelLayout->addWidget(tables);

    // Signals stay blocked while the columns are set and the controls placed, so setup fires no
    // property handlers.
    pageTable->blockSignals(true);
    objTable->blockSignals(true);
    pageTable->setColumnCount(2);
    // Object table trees 1 to 3 are the property, tag and other trees that placePropertyControls
    // fills.
    for (int n = 1; n <= 3; ++n) {
        if (QTreeWidget *tree = objTable->tree(n))
            tree->setColumnCount(2);
    }
    objTable->setEnabled(false);
    if (QTreeWidget *first = objTable->tree(1)) {
        first->setColumnWidth(0, 130);
        first->setColumnWidth(1, 90);
    }
    // Needs the controls from createPropertyControls, which the constructor ran first.
    placePropertyControls();

    auto *centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, centre);
    split->addWidget(view);
    split->addWidget(propertyPanel);
    split->setStretchFactor(0, 1);
    centreLayout->addWidget(split);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // createToolBar runs before createEditorToolBar, which places the add-item buttons that
    // createToolBar made.
    layout->addWidget(createToolBar());
    layout->addWidget(createEditorToolBar());
    layout->addWidget(centre);

    pageTable->blockSignals(false);
    objTable->blockSignals(false);
    pageTable->setColumnWidth(0, 130);
    pageTable->setColumnWidth(1, 90);
    pageTable->resize(290, pageTable->height());
    objTable->resize(290, objTable->height());

    // The scrolling caption is a child of the view, and showRecord calls its updateWidgetGeometry
    // after each load.
    scrollText = new pagesmith::ScrollText(view);
    const QString caption = tr("Double click to add scrolling caption data.");
    scrollText->setText(caption + QStringLiteral("    ") + caption + QStringLiteral("    ") + caption
                        + QStringLiteral("    "));
    // Shown by updatePageWidgets() for a page that has a caption.
    scrollText->setVisible(false);
    // The arranging connections use the scene and the ui actions, and both are ready by now.
    connectArranging();
}

QToolBar *ScadaMainWidget::createToolBar()
{
    mainToolBar = new QToolBar(this);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mainToolBar->setIconSize(QSize(30, 30));
    mainToolBar->setMinimumHeight(45);
    mainToolBar->setMovable(false);

    // Only save, save as, the two mode buttons and the two tag tools go on this bar. The five
    // add-item buttons are made here but placed by createEditorToolBar.
    moveModeButton = toolButton(this, "moveModeButton", QStringLiteral(":/images/pointer.png"), tr("Object Move Mode"), true);
    // Move mode is the starting mode.
    moveModeButton->setChecked(true);
    addModeButton = toolButton(this, "addModeButton", QStringLiteral(":/images/INSERT.png"), tr("Objects Add Mode"), true);
    addTextButton = toolButton(this, "addTextButton", QStringLiteral(":/images/textpointer.png"), tr("Add Text"), true);
    addSchedulerButton = toolButton(this, "addSchedulerButton", QStringLiteral(":/images/clock-icon.png"), tr("Add Scheduler"), true);
    addRTChartButton = toolButton(this, "addRTChartButton", QStringLiteral(":/images/chart-icon.png"), tr("Add RTChart"), true);
    addDbQueryTextButton = toolButton(this, "addDbQueryTextButton", QStringLiteral(":/images/dbq-icon.png"), tr("Add Db Query Text"), true);
    addTableButton = toolButton(this, "addTableButton", QStringLiteral(":/images/table_icon.png"), tr("Add Table"), true);
    replaceTagsButton = toolButton(this, "replaceTagsButton", QStringLiteral(":/images/replace-icon.png"), tr("Replace Tags"), false);
    clearBrokenTagsButton = toolButton(this, "clearBrokenTagsButton", QStringLiteral(":/images/replace-icon.png"), tr("Clear Broken Tags"), false);
    for (QToolButton *b : {addTextButton, addSchedulerButton, addRTChartButton, addDbQueryTextButton, addTableButton,
                           replaceTagsButton, clearBrokenTagsButton})
        b->setIconSize(QSize(24, 24));
    auto *saveButton = toolButton(this, "saveButton", QStringLiteral(":/images/save.png"), tr("Save"), false);
    auto *saveAsButton = toolButton(this, "saveAsButton", QStringLiteral(":/images/saveas.png"), tr("Save As.."), false);
    // Save and Save As go through the host's commands rather than through this widget.
    connect(saveButton, &QToolButton::clicked, this, [] { triggerHostCommand(Core::Constants::SAVE); });
    connect(saveAsButton, &QToolButton::clicked, this, [] { triggerHostCommand(Core::Constants::SAVEAS); });

    for (QToolButton *b : {saveButton, saveAsButton, moveModeButton, addModeButton, replaceTagsButton, clearBrokenTagsButton})
        mainToolBar->addWidget(b);
    return mainToolBar;
}

ScadaToolBar *ScadaMainWidget::createEditorToolBar()
{
    editorToolBar = new ScadaToolBar(this);
    editorToolBar->setObjectName(QStringLiteral("editorToolBar"));
    fontCombo = new QFontComboBox(this);
    fontCombo->setObjectName(QStringLiteral("fontCombo"));
    fontSizeSpin = new QSpinBox(this);
    fontSizeSpin->setObjectName(QStringLiteral("fontSizeSpin"));
    fontColorButton = toolButton(this, "fontColorButton", QString(), tr("Font Color"), false);
    bgColorButton = toolButton(this, "bgColorButton", QString(), tr("Background Color"), false);
    boldButton = toolButton(this, "boldButton", QString(), tr("Bold"), true);
    italicButton = toolButton(this, "italicButton", QString(), tr("Italic"), true);
    underlineButton = toolButton(this, "underlineButton", QString(), tr("Underline"), true);
    alignLeftButton = toolButton(this, "alignLeftButton", QString(), tr("Align Left"), true);
    alignCenterButton = toolButton(this, "alignCenterButton", QString(), tr("Align Center"), true);
    alignRightButton = toolButton(this, "alignRightButton", QString(), tr("Align Right"), true);
    boldButton->setText(QStringLiteral("B"));
    italicButton->setText(QStringLiteral("I"));
    underlineButton->setText(QStringLiteral("U"));
    // Each pane gets its own controls: the font tools, the three alignments, and the add-item
    // buttons.
    for (QWidget *w : std::initializer_list<QWidget *>{fontCombo, fontSizeSpin, fontColorButton, bgColorButton,
                                                       boldButton, italicButton, underlineButton})
        editorToolBar->addWidget(w, FontPane);
    for (QWidget *w : {alignLeftButton, alignCenterButton, alignRightButton})
        editorToolBar->addWidget(w, AlignPane);
    for (QWidget *w : {addTextButton, addSchedulerButton, addRTChartButton, addDbQueryTextButton, addTableButton})
        editorToolBar->addWidget(w, StandardPane);

    // The button ids are the scene's mode values, so the checked id can go straight to
    // setSceneMode. The group is exclusive, so only one mode is checked at a time.
    modeButtonGroup = new QButtonGroup(this);
    modeButtonGroup->setExclusive(true);
    modeButtonGroup->addButton(addModeButton, ScadaScene::AddObjectMode);
    modeButtonGroup->addButton(addTextButton, ScadaScene::AddTextMode);
    modeButtonGroup->addButton(addSchedulerButton, ScadaScene::AddSchedulerMode);
    modeButtonGroup->addButton(addRTChartButton, ScadaScene::AddRTChartMode);
    modeButtonGroup->addButton(addDbQueryTextButton, ScadaScene::AddDbQueryTextMode);
    modeButtonGroup->addButton(addTableButton, ScadaScene::AddTableMode);
    modeButtonGroup->addButton(moveModeButton, ScadaScene::ObjectMoveMode);
    connect(modeButtonGroup, &QButtonGroup::idClicked, this,
            &ScadaMainWidget::pointerGroupClicked);
    // connectTextTools needs the replace and clear buttons from createToolBar as well as the
    // widgets made above.
    connectTextTools();
    // Nothing is selected yet.
    editorToolBar->enableFontBar(false);
    return editorToolBar;
}

void ScadaMainWidget::createMenus()
{
    // The item menu is handed to the scene in createView, and ScadaItemGroup takes it from the
    // scene for its own context menu. It must therefore be complete before createView runs.
    itemMenu = new QMenu(tr("Component"), this);
    itemMenu->setObjectName(QStringLiteral("itemMenu"));
    itemMenu->addAction(ui->copyAction);
    itemMenu->addAction(ui->cutAction);
    itemMenu->addAction(ui->pasteAction);
    itemMenu->addAction(ui->deleteAction);
    itemMenu->addSeparator();
    itemMenu->addAction(ui->action_BringFront);
    itemMenu->addAction(ui->action_SendBack);
    itemMenu->addSeparator();
    itemMenu->addAction(ui->actionRotate_90);
    itemMenu->addAction(ui->actionRotate_cc90);
    itemMenu->addAction(ui->actionFlip_Horizontal);
    itemMenu->addAction(ui->actionFlip_Vertical);
    itemMenu->addSeparator();
    itemMenu->addAction(ui->actionAlignHorizontal);
    itemMenu->addAction(ui->actionAlignVertical);
    itemMenu->addSeparator();
    itemMenu->addAction(ui->actionGroupItems);
    itemMenu->addAction(ui->actionUngroupItems);
}

void ScadaMainWidget::createActions()
{
    // The document decides which stack is used: its project's shared one, or one of its own.
    if (m_file)
        mainWidgetData->undoStack = m_file->undoStack();
    // Each load makes fresh Undo and Redo for the document's stack.
    delete undoAction;
    // Deleting an action also takes it out of sceneMenu, so the menu holds only the pair made
    // below.
    delete redoAction;
    undoAction = nullptr;
    redoAction = nullptr;
    // With no stack there is no Undo or Redo, and registerActions skips their null entries.
    if (QUndoStack *stack = mainWidgetData->undoStack) {
        // Undo, redo and every new step may move or remove what is shown.
        connect(stack, &QUndoStack::indexChanged, this, &ScadaMainWidget::scheduleFollowSelection,
                Qt::UniqueConnection);
        undoAction = stack->createUndoAction(this, tr("&Undo"));
        undoAction->setObjectName(QStringLiteral("undoAction"));
        undoAction->setIcon(QIcon(QStringLiteral(":/core/images/undo.png")));
        redoAction = stack->createRedoAction(this, tr("&Redo"));
        redoAction->setObjectName(QStringLiteral("redoAction"));
        redoAction->setIcon(QIcon(QStringLiteral(":/core/images/redo.png")));
        sceneMenu->addAction(undoAction);
        sceneMenu->addAction(redoAction);
    }
    // Paste starts disabled until updateActions finds something on the clipboard.
    ui->pasteAction->setEnabled(false);
    // These are unique connections because this runs on every load.
    connect(ui->selectAllAction, &QAction::triggered, this, &ScadaMainWidget::selectAll, Qt::UniqueConnection);
    connect(ui->copyAction, &QAction::triggered, this, &ScadaMainWidget::onCopyItems, Qt::UniqueConnection);
    registerActions();
}

void ScadaMainWidget::registerActions()
{
    const Core::Context pageContext(PageSmithConstants::Constants::C_PAGESMITH_CONTEXT);
    // The context is made once per widget but added to the host on every call.
    if (!context) {
        context = new Core::IContext(this);
        context->setContext(pageContext);
        context->setWidget(this);
    }
    Core::ICore::addContextObject(context);
    const std::pair<const char *, QAction *> bindings[] = {
        {Core::Constants::UNDO, undoAction},
        {Core::Constants::REDO, redoAction},
        {Core::Constants::SELECTALL, ui->selectAllAction},
        {Core::Constants::PRINTPREVIEW, ui->printPreviewAction},
        {Core::Constants::COPY, ui->copyAction},
        {Core::Constants::PASTE, ui->pasteAction},
        {Core::Constants::CUT, ui->cutAction},
        {PageSmithConstants::Constants::DELETE_ID, ui->deleteAction},
    };
    // For each id, the action currently holding it is unregistered and this widget's action is
    // registered in its place, so the latest caller among the open pages owns the ids. A null
    // action leaves the id with its previous owner.
    for (const auto &binding : bindings) {
        if (!binding.second)
            continue;
        const Core::Id id(binding.first);
        if (Core::Command *existing = Core::ActionManager::command(id))
            Core::ActionManager::unregisterAction(existing->action(), id);
        Core::Command *command = Core::ActionManager::registerAction(binding.second, id, pageContext);
        // Only Delete gets a default key here.
        if (command && binding.second == ui->deleteAction)
            command->setDefaultKeySequence(QKeySequence::Delete);
    }
}

void ScadaMainWidget::updateActions()
{
    ++m_actionUpdates;
    // Paste is enabled exactly when the clipboard holds something.
    ui->pasteAction->setEnabled(GateClipBoard::instance()->thereIsSomeThingInClipboard());
}

void ScadaMainWidget::updateDockWindows()
{
    ++m_dockUpdates;
    // Asking for the trees marks every sidebar as past its first run.
    if (ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>())
        ScadaSidebarWidgetFactory::getTreeWidget();
    // Re-registering gives this page's actions the shared ids again.
    registerActions();
}

void ScadaMainWidget::pointerGroupClicked(int)
{
    // The group's checked button counts, not the one that sent the click.
    scene()->setSceneMode(modeButtonGroup->checkedId());
}

void ScadaMainWidget::treeWidgetClicked(QTreeWidgetItem *item, int)
{
    // Category rows have no parent and carry no uid.
    if (!item || !item->parent())
        return;
    // Relies on the child rows of the sidebar trees being ScadaTreeItem.
    const QString uid = static_cast<ScadaTreeItem *>(item)->uid();
    // Every open page hears the sidebar click, but only the one whose editor is current acts on
    // it. A row with a null uid does nothing.
    if (Core::EditorManager::currentEditor() != parentEditor || uid.isNull())
        return;
    scene()->setItemType(uid);
    scene()->setSceneMode(ScadaScene::AddObjectMode);
}

void ScadaMainWidget::onCopyItems()
{
    // Copies the selection as it stands, with groups taken as whole items.
    GateClipBoard::instance()->copyItems(scene()->selectedItems());
}

void ScadaMainWidget::selectAll()
{
    // Group members are not selectable: the groups are taken whole.
    QPainterPath page;
    page.addRect(scene()->sceneRect());
    // The test is intersection, not containment, so an item reaching past the page edge is still
    // selected.
    scene()->setSelectionArea(page, Qt::IntersectsItemShape, QTransform());
}

// ---- Arranging: groups, alignment, stacking, flips and rotation ----

namespace {
// Truncates toward zero, as the page's integer coordinates do.
int truncated(qreal v)
{
    // For example, 12.9 gives 12 and -3.7 gives -3.
    return static_cast<int>(v);
}

// The exchange sort the arranging commands use: neighbours swap only when
// the left one is strictly greater, so equal keys keep their order.
void exchangeSort(QList<QGraphicsItem *> *list, qreal (*key)(const QGraphicsItem *))
{
    // Passes stop once one makes no swap. Keys 5a, 3, 5b, 1 become 1, 3, 5a, 5b after three
    // swapping passes and one quiet pass, with 5a still ahead of 5b.
    const int n = list->size();
    for (int pass = 0; pass < n; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (key(list->at(i)) > key(list->at(i + 1))) {
                list->swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

qreal keyX(const QGraphicsItem *item)
{
    return item->pos().x();
}

qreal keyY(const QGraphicsItem *item)
{
    return item->pos().y();
}

// The item's own children do not count as what it overlaps.
bool isInside(const QGraphicsItem *item, const QGraphicsItem *ancestor)
{
    // Walks up the parent chain. A group's own members collide with it and would otherwise count
    // as overlapping it.
    for (const QGraphicsItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p == ancestor)
            return true;
    }
    return false;
}
} // namespace

void ScadaMainWidget::sortX(QList<QGraphicsItem *> *list)
{
    exchangeSort(list, keyX);
}

void ScadaMainWidget::sortY(QList<QGraphicsItem *> *list)
{
    exchangeSort(list, keyY);
}

void ScadaMainWidget::connectArranging()
{
    // Moves reported by the scene become MoveCommands, and its delete request runs the same path
    // as the Delete action.
    connect(scene(), &ScadaScene::itemMoved, this, &ScadaMainWidget::itemMoved);
    connect(scene(), &ScadaScene::itemsDeleted, this, &ScadaMainWidget::on_deleteAction_triggered);
    connect(ui->cutAction, &QAction::triggered, this, &ScadaMainWidget::onCutItems);
    connect(ui->pasteAction, &QAction::triggered, this, &ScadaMainWidget::onPasteItems);
}

void ScadaMainWidget::on_actionGroupItems_triggered()
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    if (selection.isEmpty())
        return;
    QList<QGraphicsItem *> members;
    // Items that already carry a group id stay out of the new group.
    for (QGraphicsItem *item : selection) {
        if (pagesmith::isGroupable(item) && pagesmith::groupIdOf(item) == 0)
            members << item;
    }
    const quint64 id = pagesmith::newGroupId();
    // A large starting value, so the first member's position becomes the anchor.
    QPoint anchor(1000000, 1000000);
    for (QGraphicsItem *item : qAsConst(members)) {
        pagesmith::setGroupId(item, id);
        item->setFlag(QGraphicsItem::ItemIsMovable, false);
        item->setFlag(QGraphicsItem::ItemIsSelectable, false);
        anchor.setX(std::min(anchor.x(), truncated(item->pos().x())));
        anchor.setY(std::min(anchor.y(), truncated(item->pos().y())));
    }
    pagesmith::ScadaItemGroup *group = scene()->createItemGroup(members);
    group->setData(2, anchor);
    // Stored as quint64 so that isLive's toULongLong comparison matches the id.
    group->setData(0, QVariant::fromValue<quint64>(id));
    group->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    // Each overlapping item not below the new group lifts it; the last decides.
    const qreal z0 = group->zValue();
    for (QGraphicsItem *other : group->collidingItems(Qt::IntersectsItemShape)) {
        if (other->zValue() >= z0)
            group->setZValue(other->zValue() + 1);
    }
    // No command is pushed; the change reaches the document only through modified.
    emit modified();
}

void ScadaMainWidget::on_actionUngroupItems_triggered()
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    if (selection.isEmpty())
        return;
    // Only groups are dissolved; other selected items are left as they are.
    for (QGraphicsItem *item : selection) {
        if (item->type() != pagesmith::ScadaItemGroup::Type)
            continue;
        for (QGraphicsItem *member : item->childItems()) {
            // Group id 0 keeps the members from being regrouped at the next load and lets them
            // join new groups.
            pagesmith::setGroupId(member, 0);
            member->setFlag(QGraphicsItem::ItemIsMovable, true);
            member->setFlag(QGraphicsItem::ItemIsSelectable, true);
        }
        scene()->destroyItemGroup(static_cast<pagesmith::ScadaItemGroup *>(item));
    }
    // The dissolved groups were the selection, and clearing it leaves nothing stale selected.
    scene()->clearSelection();
    emit modified();
}

void ScadaMainWidget::alignSelection(Qt::Orientation axis)
{
    QList<QGraphicsItem *> items = scene()->selectedItems();
    if (items.isEmpty())
        return;
    // The topmost item (leftmost for horizontal) gives the line; first of equals wins.
    QGraphicsItem *anchor = items.first();
    for (QGraphicsItem *item : qAsConst(items)) {
        if (axis == Qt::Vertical ? item->pos().y() < anchor->pos().y() : item->pos().x() < anchor->pos().x())
            anchor = item;
    }
    // Vertical alignment puts every item on the topmost item's x, and horizontal alignment puts
    // every item on the leftmost item's y. Items at (40, 100), (90, 20) and (10, 60) aligned
    // vertically all move to x = 90.
    const int line = axis == Qt::Vertical ? truncated(anchor->pos().x()) : truncated(anchor->pos().y());
    // The items are sorted before moving, and before is filled in that same order, matching the
    // way itemMoved pairs items and old positions by index.
    if (axis == Qt::Vertical)
        sortY(&items);
    else
        sortX(&items);
    QList<QPointF> before;
    for (QGraphicsItem *item : qAsConst(items)) {
        before << item->pos();
        item->setPos(axis == Qt::Vertical ? QPointF(line, item->pos().y()) : QPointF(item->pos().x(), line));
    }
    // One MoveCommand covers the whole alignment, so a single undo restores every item.
    itemMoved(items, before);
}

void ScadaMainWidget::on_actionAlignVertical_triggered()
{
    alignSelection(Qt::Vertical);
}

void ScadaMainWidget::on_actionAlignHorizontal_triggered()
{
    alignSelection(Qt::Horizontal);
}

void ScadaMainWidget::stackSelection(bool toFront)
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    if (selection.isEmpty())
        return;
    // Only the first selected item is restacked.
    QGraphicsItem *item = selection.first();
    // Past the highest overlapping item not below it (or under the lowest
    // not above it), whatever order the scene reports them in.
    const qreal z0 = item->zValue();
    bool found = false;
    qreal edge = z0;
    for (QGraphicsItem *other : item->collidingItems(Qt::IntersectsItemShape)) {
        if (isInside(other, item))
            continue;
        const qreal z = other->zValue();
        // Colliders strictly on the other side are ignored. A collider at equal z counts for both
        // directions.
        if (toFront ? z < z0 : z > z0)
            continue;
        // To the front, with z0 = 2 and colliders at 1, 5 and 3: 1 is skipped, edge ends at 5 and
        // the item goes to 6. To the back with the same colliders: 5 and 3 are skipped, edge is 1
        // and the item goes to 0.
        edge = !found ? z : toFront ? std::max(edge, z) : std::min(edge, z);
        found = true;
    }
    // With no qualifying collider the z stays as it is, though modified is still emitted.
    if (found)
        item->setZValue(toFront ? edge + 1 : edge - 1);
    emit modified();
}

void ScadaMainWidget::on_action_BringFront_triggered()
{
    stackSelection(true);
}

void ScadaMainWidget::on_action_SendBack_triggered()
{
    stackSelection(false);
}

void ScadaMainWidget::turnSelection(bool flip, bool horizontalOrClockwise)
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    if (selection.isEmpty())
        return;
    for (QGraphicsItem *item : selection) {
        // Page objects take all four turns and notes take only the rotations. Any other kind,
        // groups included, is left alone.
        if (item->type() == pagesmith::ScadaObject::Type) {
            auto *object = static_cast<pagesmith::ScadaObject *>(item);
            if (flip && horizontalOrClockwise)
                object->onFlipHorizontal();
            else if (flip)
                object->onFlipVertical();
            else if (horizontalOrClockwise)
                object->onRotateClockWise();
            else
                object->onRotateCounterClockWise();
            object->update();
        } else if (!flip && item->type() == pagesmith::TextItem::Type) {
            auto *note = static_cast<pagesmith::TextItem *>(item);
            if (horizontalOrClockwise)
                note->onRotateClockWise();
            else
                note->onRotateCounterClockWise();
        }
    }
    emit modified();
}

void ScadaMainWidget::on_actionFlip_Horizontal_triggered()
{
    turnSelection(true, true);
}

void ScadaMainWidget::on_actionFlip_Vertical_triggered()
{
    turnSelection(true, false);
}

void ScadaMainWidget::on_actionRotate_90_triggered()
{
    turnSelection(false, true);
}

void ScadaMainWidget::on_actionRotate_cc90_triggered()
{
    turnSelection(false, false);
}

// ---- Clipboard, deletion and move recording ----

pagesmith::ScadaObject *ScadaMainWidget::itemInserted(pagesmith::ScadaObject *source, bool pasted)
{
    // Copies a page object; it takes the finishCopy path and keeps the scene's mode.
    return pushInsertion(new pagesmith::AddChildCommand(source, scene(), pasted), pasted, false);
}

pagesmith::ScadaItemGroup *ScadaMainWidget::groupInserted(pagesmith::ScadaItemGroup *source)
{
    // The command forms its group on the page at once: no page, no command.
    if (!mainWidgetData->undoStack)
        return nullptr;
    // Always counted as pasted, and it ends in move mode like a fresh insertion.
    return pushInsertion(new pagesmith::AddGroupCommand(source, scene()), true, true);
}

void ScadaMainWidget::onCutItems()
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    // The clipboard takes the selection before the delete command is built.
    GateClipBoard::instance()->cutItems(selection);
    // Groups stay: the delete command takes only their kinds of items.
    if (selection.isEmpty() || !mainWidgetData->undoStack)
        return;
    mainWidgetData->undoStack->push(new pagesmith::DeleteCommand(scene()));
    emit modified();
    scene()->update();
    updateActions();
}

void ScadaMainWidget::onPasteItems()
{
    GateClipBoard *clip = GateClipBoard::instance();
    // Items that are gone (a dissolved group, a closed page) have left the list.
    const QList<QGraphicsItem *> copied = clip->getCopiedItems();
    // Each copy command clears the selection; what was selected stays so.
    const QList<QGraphicsItem *> selected = scene()->selectedItems();
    // A large starting value, so the first copied item's corner becomes the anchor.
    QPoint anchor(1000000, 1000000);
    for (QGraphicsItem *item : copied) {
        QPointF topLeft = item->pos();
        switch (item->type()) {
        case pagesmith::ScadaObject::Type:
            itemInserted(static_cast<pagesmith::ScadaObject *>(item), true);
            break;
        case pagesmith::ScheduleItem::Type:
            schedularInserted(static_cast<pagesmith::ScheduleItem *>(item), true);
            break;
        case pagesmith::RealTimeChartItem::Type:
            rtchartInserted(static_cast<pagesmith::RealTimeChartItem *>(item), true);
            break;
        case pagesmith::DbQueryTextItem::Type:
            dbqTextInserted(static_cast<pagesmith::DbQueryTextItem *>(item), true);
            break;
        case pagesmith::TextItem::Type: {
            auto *source = static_cast<pagesmith::TextItem *>(item);
            if (pagesmith::TextItem *note = textInserted(source, true)) {
                note->setNoteFont(source->noteFont());
                note->setNoteTextColor(source->noteTextColor());
            }
            break;
        }
        case pagesmith::ScadaItemGroup::Type:
            groupInserted(static_cast<pagesmith::ScadaItemGroup *>(item));
            // A group's position alone is not its corner, because data 2 holds its members'
            // top-left. A group at (50, 0) with data 2 of (100, 80) counts as (150, 80).
            topLeft += item->data(2).toPoint();
            break;
        default:
            // Tables are not pasted and do not count for the anchor.
            continue;
        }
        anchor.setX(std::min(anchor.x(), truncated(topLeft.x())));
        anchor.setY(std::min(anchor.y(), truncated(topLeft.y())));
    }
    // The set's top-left goes under the cursor when the cursor is over the page.
    QPointF offset;
    QWidget *viewport = view()->viewport();
    const QPoint cursor = viewport->mapFromGlobal(QCursor::pos());
    // With an anchor of (80, 40) and the cursor over scene point (300, 200), the offset is (220,
    // 160). With the cursor off the viewport the offset stays zero, and the copies stay where the
    // commands put them.
    if (viewport->rect().contains(cursor))
        offset = view()->mapToScene(cursor) - QPointF(anchor);
    // Items that have left this scene are not reselected.
    for (QGraphicsItem *item : selected) {
        if (item->scene() == scene())
            item->setSelected(true);
    }
    for (QGraphicsItem *item : clip->getPastedItems()) {
        item->setPos(item->pos() + offset);
        item->setSelected(true);
    }
    // The pasted list is emptied so the next paste offsets only its own items.
    clip->clearPasteItems();
}

void ScadaMainWidget::on_deleteAction_triggered()
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    if (selection.isEmpty() || !mainWidgetData->undoStack)
        return;
    // A group goes with its members: they leave it and are deleted with the
    // rest. Undo brings them back as free items; a group id left on them
    // would keep them out of new groups and regroup them at the next load.
    for (QGraphicsItem *item : selection) {
        // Only groups are dissolved here; their members, selected below, are deleted with the
        // rest.
        if (item->type() != pagesmith::ScadaItemGroup::Type)
            continue;
        // The members are listed before the group is destroyed and they leave it.
        const QList<QGraphicsItem *> members = item->childItems();
        scene()->destroyItemGroup(static_cast<pagesmith::ScadaItemGroup *>(item));
        for (QGraphicsItem *member : members) {
            pagesmith::setGroupId(member, 0);
            member->setFlag(QGraphicsItem::ItemIsSelectable, true);
            member->setFlag(QGraphicsItem::ItemIsMovable, true);
            member->setSelected(true);
        }
    }
    // Built only after every group is dissolved and its members are selected.
    mainWidgetData->undoStack->push(new pagesmith::DeleteCommand(scene()));
    emit modified();
    scene()->update();
    updateActions();
}

void ScadaMainWidget::deleteSingleItem(QGraphicsItem *item)
{
    if (!item || !mainWidgetData->undoStack)
        return;
    // One command for one item, independent of the selection.
    mainWidgetData->undoStack->push(new pagesmith::DeleteCommand(item, scene()));
    emit modified();
    scene()->update();
    updateActions();
}

void ScadaMainWidget::itemMoved(const QList<QGraphicsItem *> &items, const QList<QPointF> &oldPositions)
{
    // A move command needs an item to find its scene.
    if (items.isEmpty() || !mainWidgetData->undoStack)
        return;
    // Items and their old positions are paired by index.
    mainWidgetData->undoStack->push(new pagesmith::MoveCommand(items, oldPositions));
    emit modified();
    updateActions();
}

bool ScadaMainWidget::loadFile(const QByteArray &content)
{
    // Without a document there is nothing to parse into and nothing to own the record.
    if (!m_file)
        return false;
    // Commands and items of the old page go before its record may.
    closePage();
    m_loadError.clear();
    // A parse failure leaves its reason in m_loadError, which ScadaFile::open reports through
    // loadError(), and it may return a null record.
    ScaFileData *record = ScaFileProcessor::loadFileData(content, m_file->filePath(), &m_loadError);
    // The document takes ownership and frees a record it owned before. A null record then shows
    // nothing, and the call returns false.
    m_file->adoptFileData(record);
    return showRecord(record, false);
}

bool ScadaMainWidget::loadFile(ScaFileData *record)
{
    if (!m_file)
        return false;
    // The record handed in is the caller's (the project's or the
    // document's tree): the old one is not erased here.
    closePage();
    // The document only points at this record and frees nothing on its account.
    m_file->setFileData(record);
    return showRecord(record, true);
}

bool ScadaMainWidget::showRecord(ScaFileData *record, bool fromProject)
{
    // The actions come first because they fetch the document's undo stack, which the item commands
    // below are pushed onto.
    createActions();
    // The page's size first: items keep their place within reach of the
    // page as they go on it, and the scene's own reckoning of its size over
    // every item would cost each insertion a walk over all the others.
    scene()->updateOptions();
    bool built = false;
    // A null record builds nothing, leaves the page widgets unchanged and returns false.
    if (record) {
        built = createSceneElements(record, mainWidgetData.get());
        if (fromProject)
            updateActions();
    }
    // The flag keeps the panel's change handlers from writing the values being shown back into the
    // record.
    isUpdating = true;
    if (built)
        updatePageWidgets();
    isUpdating = false;
    if (scrollText)
        scrollText->updateWidgetGeometry();
    return built;
}

void ScadaMainWidget::pageOrderUpdated()
{
    // Relayed from the project's pageOrderUpdated by ScadaFile::updatePageOrder. It shows the
    // order stored in the document's record.
    if (ScaFileData *data = m_file ? m_file->fileData() : nullptr)
        pageOrderDisplay->setText(QString::number(data->sceneData.pageOrder));
}

bool ScadaMainWidget::saveFile(const QString &fileName)
{
    if (!m_file || !m_file->fileData())
        return false;
    // Group members' records get page coordinates and the group's z first. Without this step a
    // grouped item would be saved at its place inside the group.
    storeGroupPlacement();
    // Writes the document's record, not the scene, so every edit must already be in the record.
    return ScaFileProcessor::saveFileData(m_file->fileData(), fileName);
}

// ---- Property panel, text tools and page-wide tag maintenance ----

namespace {
// Marked for translation under the ScadaMainWidget context and translated where it is used with
// tr(). %1 takes the tag slot number.
const char *const kTagTip = QT_TRANSLATE_NOOP(
    "ScadaMainWidget",
    "<img src=':/images/io.png'><ul><li><b>i%1</b> input</li><li><b>o%1</b> output</li><li><b>s%1</b> set</li>"
    "<li><b>w%1</b> write</li></ul>");

using pagesmith::named;

QSpinBox *rangedSpin(QWidget *parent, const char *name, int min, int max)
{
    auto *spin = named(new QSpinBox(parent), name);
    spin->setRange(min, max);
    return spin;
}

// Cross-casts from the item interface to its graphics item; the result is null when the object is
// not a graphics item.
QGraphicsItem *graphicsOf(pagesmith::RootItem *item)
{
    return dynamic_cast<QGraphicsItem *>(item);
}
} // namespace

// The order follows the tag boxes: box i reads and writes entry i, and the last entry, the event
// target, belongs to the last box, which sits in the event rows. updatePropertyTable reads
// TagBoxCount entries, so TagBoxCount must not exceed the 18 listed.
QList<int *> ScadaMainWidget::tagFields(ScadaObjectLoadData_t *r)
{
    return {&r->tagID_image, &r->tagID_label, &r->tagID_posx, &r->tagID_posy, &r->tagID_width,
            &r->tagID_height, &r->tagID_rotAng, &r->tagID_txtColor, &r->tagID_maskColor, &r->tagID_maskOpac,
            &r->tagID_cusProp1, &r->tagID_cusProp2, &r->tagID_cusProp3, &r->tagID_cusProp4, &r->tagID_cusProp5,
            &r->tagID_cusProp6, &r->tagID_cusProp7, &r->tagID_eventTarget};
}

void ScadaMainWidget::createPropertyControls()
{
    // The controls are parented here and moved into tree rows by placePropertyControls. The page
    // id is shown but never editable.
    pageNameEdit = named(new QLineEdit(this), "pageNameEdit");
    pageIdEdit = named(new QLineEdit(this), "pageIdEdit");
    pageIdEdit->setEnabled(false);
    pageOrderEditor = named(new PageOrderEditor(this), "pageOrderEditor");
    pageOrderDisplay = named(new PageOrderDisplay(pageOrderEditor, this), "pageOrderDisplay");
    pageTypeCombo = named(new CustomComboBox(this), "pageTypeCombo");
    // The item order is the PageType value, because onPagePropComboValueChanged casts the index
    // straight to it.
    pageTypeCombo->addItems({tr("ScadaTab"), tr("ScadaDialog"), tr("ScadaLinkedPage")});
    scaleCombo = named(new CustomComboBox(this), "scaleCombo");
    // Likewise, the index is the ScaleType stored in the page.
    scaleCombo->addItems({tr("None"), tr("Visible"), tr("Width"), tr("Height")});
    customSizeCheck = named(new QCheckBox(this), "customSizeCheck");
    pageWidthSpin = rangedSpin(this, "pageWidthSpin", 0, 4096);
    pageHeightSpin = rangedSpin(this, "pageHeightSpin", 0, 7500);
    bgImageChooser = named(new ImageChooser(this), "bgImageChooser");
    pageIconChooser = named(new ImageChooser(this), "pageIconChooser");
    scrollTextCheck = named(new QCheckBox(this), "scrollTextCheck");
    userRightsWidget = named(new UserRightsWidget(this), "userRightsWidget");

    objectNameEdit = named(new QLineEdit(this), "objectNameEdit");
    objectTypeEdit = named(new QLineEdit(this), "objectTypeEdit");
    objectTypeEdit->setReadOnly(true);
    xSpin = rangedSpin(this, "xSpin", 0, 4096);
    ySpin = rangedSpin(this, "ySpin", 0, 3112);
    widthSpin = rangedSpin(this, "widthSpin", 0, 4096);
    heightSpin = rangedSpin(this, "heightSpin", 0, 3112);
    rotationSpin = rangedSpin(this, "rotationSpin", 0, 360);
    labelOffsetXSpin = rangedSpin(this, "labelOffsetXSpin", -4096, 4096);
    labelOffsetYSpin = rangedSpin(this, "labelOffsetYSpin", -4096, 4096);
    labelTextEdit = named(new QLineEdit(this), "labelTextEdit");
    labelTextEdit->setToolTip(tr(" <font color='blue' ><b> Example: </b> </font><ul><li><b>%.3f</b> : Float number "
                                 "with 3 decimal parts </li></ul>"));
    labelStyleChooser = named(new StyleChooser(this), "labelStyleChooser");
    labelStyleChooser->setToolTip(
        tr(" <font color='blue' ><b> Example: </b> </font><ul><li>font: 12px \"Arial\"; </li><li>color:green; font: "
           "italic 14px \"Tahoma\"; </li><li>font: 75 8px \"Tahoma\"; </li><li>background-color: rgb(85, 255, 255); "
           "</li></ul>"));
    textWidthSpin = rangedSpin(this, "textWidthSpin", -999999, 999999);
    eventTypeCombo = named(new CustomComboBox(this), "eventTypeCombo");
    // The indexes of these two lists are stored as the record's eventType and eventAction.
    eventTypeCombo->addItems({tr("MousePressed"), tr("MouseReleased"), tr("KeyPressed")});
    eventActionCombo = named(new CustomComboBox(this), "eventActionCombo");
    eventActionCombo->addItems({tr("SET"), tr("CLEAR"), tr("TOGGLE"), tr("LOADVALUE"), tr("NEXTPAGE"),
                                tr("PREVPAGE"), tr("GOPAGE"), tr("GOLINK")});
    goPageCombo = named(new PageSelectComboBox(this), "goPageCombo");
    // Named tagBox0 up to TagBoxCount - 1, in tagFields order.
    for (int i = 0; i < TagBoxCount; ++i)
        tagBoxes << new TagSelectBox(this);
    for (int i = 0; i < TagBoxCount; ++i)
        tagBoxes.at(i)->setObjectName(QStringLiteral("tagBox%1").arg(i));
    valueLimiter = named(new ValueLimiter(this), "valueLimiter");
    tooltipEdit = named(new MRichTextEdit(this), "tooltipEdit");
    macroEdit = named(new QTextEdit(this), "macroEdit");
    macroHighlighter = new Highlighter(macroEdit->document());
    weblinkSelection = named(new WeblinkSelection(this), "weblinkSelection");
    // Ten labels preview the object's image list; any further images are not shown.
    for (int i = 0; i < 10; ++i)
        imageLabels << new QLabel(this);
    for (int i = 0; i < imageLabels.size(); ++i)
        imageLabels.at(i)->setObjectName(QStringLiteral("imageLabel%1").arg(i));
}

void ScadaMainWidget::placePropertyControls()
{
    PagePropTable *page = mainWidgetData->pagePropTable;
    const QList<QWidget *> pageRows = {pageNameEdit, pageIdEdit, pageOrderDisplay, pageTypeCombo, scaleCombo,
                                       customSizeCheck, pageWidthSpin, pageHeightSpin, bgImageChooser,
                                       pageIconChooser, scrollTextCheck, userRightsWidget};
    // Row n of the page table gets the nth control. If the table has fewer rows, the remaining
    // controls are left unplaced.
    for (int row = 0; row < pageRows.size() && row < page->topLevelItemCount(); ++row)
        page->setItemWidget(page->topLevelItem(row), 1, pageRows.at(row));

    connect(pageNameEdit, &QLineEdit::textChanged, this, &ScadaMainWidget::onPagePropTextChanged);
    connect(pageTypeCombo, &QComboBox::currentTextChanged, this, &ScadaMainWidget::onPagePropComboValueChanged);
    connect(scaleCombo, &QComboBox::currentTextChanged, this, &ScadaMainWidget::onPagePropComboValueChanged);
    connect(customSizeCheck, &QCheckBox::clicked, this, &ScadaMainWidget::onCheckBoxChanged);
    // The spins report through textChanged so that one text handler serves them all. They carry no
    // prefix or suffix, so their text converts straight back to the number.
    connect(pageWidthSpin, &QSpinBox::textChanged, this, &ScadaMainWidget::onPagePropTextChanged);
    connect(pageHeightSpin, &QSpinBox::textChanged, this, &ScadaMainWidget::onPagePropTextChanged);
    connect(bgImageChooser, &ImageChooser::textChanged, this, &ScadaMainWidget::onPagePropTextChanged);
    connect(pageIconChooser, &ImageChooser::textChanged, this, &ScadaMainWidget::onPagePropTextChanged);
    connect(scrollTextCheck, &QCheckBox::clicked, this, &ScadaMainWidget::onCheckBoxChanged);
    connect(userRightsWidget, &UserRightsWidget::valueChanged, this, &ScadaMainWidget::onRightsUpdated);

    ObjectPropTable *objects = mainWidgetData->objPropTable;
    QTreeWidget *props = objects->tree(1);
    QTreeWidget *tags = objects->tree(2);
    QTreeWidget *other = objects->tree(3);
    // cell(tree, top, -1) is a top-level row, and cell(tree, top, n) is its nth child. A missing
    // top row gives null, and place then does nothing.
    const auto cell = [](QTreeWidget *tree, int top, int child) {
        QTreeWidgetItem *t = tree->topLevelItem(top);
        return child < 0 || !t ? t : t->child(child);
    };
    const auto place = [](QTreeWidget *tree, QTreeWidgetItem *row, QWidget *w) {
        if (row)
            tree->setItemWidget(row, 1, w);
    };
    place(props, cell(props, 0, -1), objectNameEdit);
    place(props, cell(props, 1, -1), objectTypeEdit);
    // The children of row 2 take x, y, width, height and rotation, in that order.
    const QList<QWidget *> geometry = {xSpin, ySpin, widthSpin, heightSpin, rotationSpin};
    for (int i = 0; i < geometry.size(); ++i)
        place(props, cell(props, 2, i), geometry.at(i));
    const QList<QWidget *> statics = {labelOffsetXSpin, labelOffsetYSpin, labelTextEdit, labelStyleChooser,
                                      textWidthSpin};
    for (int i = 0; i < statics.size(); ++i)
        place(props, cell(props, 3, i), statics.at(i));
    place(props, cell(props, 4, 0), eventTypeCombo);
    place(props, cell(props, 4, 1), eventActionCombo);
    place(props, cell(props, 4, 2), tagBoxes.last());
    place(props, cell(props, 4, 3), goPageCombo);
    // Slot 0 is the event target, 1..10 the property tags, 11..17 the custom ones.
    if (QTreeWidgetItem *row = cell(props, 4, 2))
        row->setToolTip(1, tr(kTagTip).arg(0));
    // Box i goes to child i of the first tag row while i is under 10, and otherwise to child i -
    // 10 of the second. For example, box 12 lands in the second row's child 2 with tooltip number
    // 13.
    for (int i = 0; i < TagBoxCount - 1; ++i) {
        QTreeWidgetItem *row = i < 10 ? cell(tags, 0, i) : cell(tags, 1, i - 10);
        place(tags, row, tagBoxes.at(i));
        if (row)
            row->setToolTip(1, tr(kTagTip).arg(i + 1));
    }
    place(other, cell(other, 0, 0), valueLimiter);
    place(other, cell(other, 1, 0), tooltipEdit);
    place(other, cell(other, 2, 0), macroEdit);
    place(other, cell(other, 3, 0), weblinkSelection);
    for (int i = 0; i < imageLabels.size(); ++i)
        place(other, cell(other, 4, i), imageLabels.at(i));
    for (QTreeWidget *tree : {props, tags})
        tree->expandAll();
    // Only the limits row of the other tree starts expanded.
    if (QTreeWidgetItem *limits = other->topLevelItem(0))
        limits->setExpanded(true);

    connect(objectNameEdit, &QLineEdit::textChanged, this, &ScadaMainWidget::onTextChanged);
    connect(labelTextEdit, &QLineEdit::textChanged, this, &ScadaMainWidget::onTextChanged);
    connect(labelStyleChooser, &StyleChooser::textChanged, this, &ScadaMainWidget::onTextChanged);
    // All the object spins share onSpinValueChanged, which tells them apart by sender.
    for (QSpinBox *spin : {xSpin, ySpin, widthSpin, heightSpin, rotationSpin, labelOffsetXSpin, labelOffsetYSpin,
                           textWidthSpin})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &ScadaMainWidget::onSpinValueChanged);
    connect(eventTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ScadaMainWidget::onTypeEventNameChanged);
    connect(eventActionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ScadaMainWidget::onActionEventNameChanged);
    connect(goPageCombo, &PageSelectComboBox::valueChanged, this, &ScadaMainWidget::onGoPageChanged);
    for (TagSelectBox *box : qAsConst(tagBoxes))
        connect(box, &TagSelectBox::currentIndexChanged, this, &ScadaMainWidget::onTagboxValueChanged);
    connect(valueLimiter, &ValueLimiter::clicked, this, &ScadaMainWidget::onLimitsClicked);
    connect(valueLimiter, &ValueLimiter::highValChanged, this, &ScadaMainWidget::onLimitHighChanged);
    connect(valueLimiter, &ValueLimiter::lowValChanged, this, &ScadaMainWidget::onLimitLowChanged);
    connect(tooltipEdit, &MRichTextEdit::textChanged, this, &ScadaMainWidget::onTooltipTextChanged);
    connect(macroEdit, &QTextEdit::textChanged, this, &ScadaMainWidget::onMacroTextChanged);
    connect(weblinkSelection, &WeblinkSelection::textChanged, this, &ScadaMainWidget::onWeblinkTextChanged);
    connect(weblinkSelection, &WeblinkSelection::clicked, this, &ScadaMainWidget::onWeblinkClicked);
}

void ScadaMainWidget::connectTextTools()
{
    fontCombo->setMinimumSize(120, 30);
    // Size 0 is allowed in the spin but means no pixel size. The size handler ignores it, and a
    // note whose font has no pixel size shows 0 here because -1 clamps to the range.
    fontSizeSpin->setRange(0, 120);
    fontSizeSpin->setMinimumSize(40, 30);
    fontColorButton->setIcon(QIcon(QStringLiteral(":/images/font-color-icon.png")));
    bgColorButton->setIcon(QIcon(QStringLiteral(":/images/fill-icon.png")));
    alignLeftButton->setIcon(QIcon(QStringLiteral(":/images/text_align_left.png")));
    alignCenterButton->setIcon(QIcon(QStringLiteral(":/images/text_align_center.png")));
    alignRightButton->setIcon(QIcon(QStringLiteral(":/images/text_align_right.png")));
    // Created checkable but turned into plain buttons here, so an alignment carries no on state.
    for (QToolButton *b : {alignLeftButton, alignCenterButton, alignRightButton})
        b->setCheckable(false);
    // Each style button is drawn in its own style at 10 points.
    QFont bold = boldButton->font();
    bold.setPointSize(10);
    QFont italic = bold;
    QFont underline = bold;
    bold.setBold(true);
    italic.setItalic(true);
    underline.setUnderline(true);
    boldButton->setFont(bold);
    italicButton->setFont(italic);
    underlineButton->setFont(underline);

    connect(fontCombo, &QFontComboBox::currentFontChanged, this, &ScadaMainWidget::onfontComboBox_currentFontChanged);
    connect(fontSizeSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ScadaMainWidget::oncomboBox_fontSize_currentValueChanged);
    connect(fontColorButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_fontColor_clicked);
    connect(bgColorButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_bgColor_clicked);
    connect(boldButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_bold_clicked);
    connect(italicButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_italic_clicked);
    connect(underlineButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_underlined_clicked);
    connect(alignLeftButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_aleft_clicked);
    connect(alignCenterButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_acenter_clicked);
    connect(alignRightButton, &QToolButton::clicked, this, &ScadaMainWidget::ontoolButton_aright_clicked);
    // The tag tools live on the main toolbar but are wired here.
    connect(replaceTagsButton, &QToolButton::clicked, this, &ScadaMainWidget::on_actionReplaceTags_triggered);
    connect(clearBrokenTagsButton, &QToolButton::clicked, this, &ScadaMainWidget::clearBrokenTags);
}

// Fills the object panel from item, or disables the panel when item is null. The previous
// isUpdating is restored at the end, so a caller that already set it keeps it set.
void ScadaMainWidget::updatePropertyTable(pagesmith::RootItem *item)
{
    ++m_propertyTableUpdates;
    m_lastPropertyItem = item;
    ObjectPropTable *table = mainWidgetData->objPropTable;
    // The current pointers are reset first, so handlers never write into the previously shown
    // item, whether this one is loading or none is shown.
    currentTextItem = nullptr;
    currentObject = nullptr;
    currentItem = nullptr;
    if (!item) {
        table->setEnabled(false);
        return;
    }
    const bool wasUpdating = isUpdating;
    isUpdating = true;
    currentItem = item;
    table->setEnabled(true);
    objectNameEdit->setText(item->scadaItemName());
    xSpin->setValue(item->scadaItemX());
    ySpin->setValue(item->scadaItemY());
    widthSpin->setValue(item->scadaItemW());
    heightSpin->setValue(item->scadaItemH());
    rotationSpin->setValue(item->scadaItemRotation());
    // Enables the rows that fit the item's kind before they are filled.
    switchObjectControls(false, item->scadaItemType());

    if (item->scadaItemType() == ITEM_SCADAOBJECT) {
        auto *object = dynamic_cast<pagesmith::ScadaObject *>(item);
        currentObject = object;
    }
    if (currentObject) {
        ScadaObjectLoadData_t *r = currentObject->bLoadData();
        ScadaComponentData *component = currentObject->compData();
        // An object without component data shows NULL as its type.
        objectTypeEdit->setText(component ? component->name() : QStringLiteral("NULL"));
        labelOffsetXSpin->setValue(r->lofx);
        labelOffsetYSpin->setValue(r->lofy);
        labelTextEdit->setText(r->labelText);
        labelStyleChooser->setStyleSheet(r->labelStyleSheet);
        goPageCombo->setValue(r->userConst1);
        textWidthSpin->setValue(r->userConst2);
        QStandardItemModel *tagModel = m_tgchModel ? m_tgchModel->getTagModel() : nullptr;
        const QList<int *> fields = tagFields(r);
        for (int i = 0; i < TagBoxCount; ++i) {
            TagSelectBox *box = tagBoxes.at(i);
            // The model is reset only when it differs, which spares each box a repopulation on
            // every selection.
            if (box->model() != tagModel)
                box->setModel(tagModel);
            // Each box shows the row of its field's tag id; without a tag model it shows no row.
            box->setCurrentIndex(m_tgchModel ? m_tgchModel->getTagIndexWithID(*fields.at(i)) : -1);
        }
        eventTypeCombo->setCurrentIndex(r->eventType);
        eventActionCombo->setCurrentIndex(r->eventAction);
        macroEdit->setPlainText(r->macro);
        weblinkSelection->setLinkActive(r->weblinkActive);
        weblinkSelection->setLinkAddress(r->weblink);
        valueLimiter->setLimitsActive(r->limitsActive);
        valueLimiter->setHighLimit(r->highLimit);
        valueLimiter->setLowLimit(r->lowLimit);
        tooltipEdit->setText(r->tooltip);
        // Every preview is scaled to the first label's size, keeping its aspect. A missing or
        // unreadable image clears its label.
        const QSize labelSize = imageLabels.first()->size();
        for (int i = 0; i < imageLabels.size(); ++i) {
            QPixmap pixmap;
            if (i < r->imageFileList.size() && r->imageFileList.at(i) && r->imageFileList.at(i)->data)
                pixmap.loadFromData(*r->imageFileList.at(i)->data);
            if (!pixmap.isNull())
                pixmap = pixmap.scaled(labelSize, Qt::KeepAspectRatio, Qt::FastTransformation);
            imageLabels.at(i)->setPixmap(pixmap);
        }
    } else if (item->scadaItemType() == ITEM_TEXT) {
        // For a note, the name row shows its plain text. onTextChanged still writes nothing,
        // because only page objects become currentObject.
        currentTextItem = dynamic_cast<pagesmith::TextItem *>(item);
        if (currentTextItem)
            objectNameEdit->setText(currentTextItem->toPlainText());
    }
    isUpdating = wasUpdating;
}

void ScadaMainWidget::disablePropertyTable(bool disable, ScadaItemType type)
{
    ++m_propertyTableDisables;
    // A disabled panel edits nothing: a row still reachable (the tooltip)
    // must not write into the item shown before.
    if (disable) {
        currentTextItem = nullptr;
        currentObject = nullptr;
        currentItem = nullptr;
        mainWidgetData->objPropTable->setEnabled(false);
    }
    switchObjectControls(disable, type);
}

void ScadaMainWidget::followSelection()
{
    // Cleared first, so a selection change caused during the refresh schedules a new refresh.
    m_followPending = false;
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    QGraphicsItem *single = selection.size() == 1 ? selection.first() : nullptr;
    // The panel is shown only for a single selected item of a kind the scene accepts for it. No
    // selection, several items or any other kind disable the panel.
    if (single && ScadaScene::isPropertyKind(single->type()))
        updatePropertyTable(dynamic_cast<pagesmith::RootItem *>(single));
    else
        disablePropertyTable(true, ITEM_SCADAOBJECT);
    // The font bar follows the selection in every case.
    updateFontBox();
}

void ScadaMainWidget::scheduleFollowSelection()
{
    if (m_followPending)
        return;
    // Queued to this widget, so the refresh runs once control returns to the event loop, and Qt
    // drops it if the widget is destroyed first. A select all that changes the selection many
    // times leads to one followSelection afterwards.
    m_followPending = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_followPending)
            followSelection();
    }, Qt::QueuedConnection);
}

void ScadaMainWidget::updateTgchData(TagChannelItemModel *model)
{
    // The pickers report their new model as an index change: not an edit.
    const bool wasUpdating = isUpdating;
    isUpdating = true;
    // The shown object's tags belong to the old model, so the selection and panel are dropped
    // before the boxes switch models.
    scene()->clearSelection();
    disablePropertyTable(true, ITEM_SCADAOBJECT);
    m_tgchModel = model;
    // A null model empties every box.
    QStandardItemModel *tagModel = model ? model->getTagModel() : nullptr;
    for (TagSelectBox *box : qAsConst(tagBoxes))
        box->setModel(tagModel);
    isUpdating = wasUpdating;
}

void ScadaMainWidget::switchObjectControls(bool disable, ScadaItemType type)
{
    // The name and position rows follow disable alone. For a note with disable false, name, x, y
    // and rotation are on, width and height are off, and every object-only row is off.
    for (QWidget *w : std::initializer_list<QWidget *>{objectNameEdit, xSpin, ySpin})
        w->setDisabled(disable);
    const bool text = type == ITEM_TEXT;
    widthSpin->setDisabled(text || disable);
    heightSpin->setDisabled(text || disable);
    rotationSpin->setDisabled(disable);
    const bool objectOff = type != ITEM_SCADAOBJECT || disable;
    QList<QWidget *> objectOnly = {objectTypeEdit, labelOffsetXSpin, labelOffsetYSpin, labelTextEdit,
                                   labelStyleChooser, goPageCombo, textWidthSpin, eventTypeCombo,
                                   eventActionCombo, macroEdit, weblinkSelection, valueLimiter};
    for (TagSelectBox *box : qAsConst(tagBoxes))
        objectOnly << box;
    for (QLabel *label : qAsConst(imageLabels))
        objectOnly << label;
    for (QWidget *w : qAsConst(objectOnly))
        w->setDisabled(objectOff);
}

void ScadaMainWidget::setPageSizeRowsEnabled(bool enabled)
{
    pageWidthSpin->setEnabled(enabled);
    pageHeightSpin->setEnabled(enabled);
}

void ScadaMainWidget::setDialogRowsEnabled(bool dialog)
{
    // A dialog page has no scale, custom size or scrolling caption rows.
    for (QWidget *w : std::initializer_list<QWidget *>{scaleCombo, customSizeCheck, scrollTextCheck})
        w->setEnabled(!dialog);
}

void ScadaMainWidget::applyPageRect()
{
    ScaFileData *data = m_file ? m_file->fileData() : nullptr;
    if (!data)
        return;
    const SceneLoadData_t &page = data->sceneData;
    QSize size = page.pageGeometry;
    // Dialogs and custom-size pages use their own geometry, and other pages take the project's
    // display size. A tab page in a 1920 by 1080 project therefore gets that rect whatever its
    // stored geometry is. With no tree, the page's own geometry is used.
    if (page.pageType != ScadaDialog && !page.customPageSize) {
        ProjectDataTree *tree = m_file->projectTree();
        size = tree ? QSize(tree->displayData.width, tree->displayData.height) : page.pageGeometry;
    }
    scene()->setSceneRect(0, 0, size.width(), size.height());
}

void ScadaMainWidget::updatePageWidgets()
{
    ScaFileData *data = m_file ? m_file->fileData() : nullptr;
    if (!data)
        return;
    // Saved and restored rather than cleared, because showRecord calls this with the flag already
    // set.
    const bool wasUpdating = isUpdating;
    isUpdating = true;
    const SceneLoadData_t &page = data->sceneData;
    pageNameEdit->setText(page.pageName);
    pageIdEdit->setText(QString::number(page.pageID));
    pageWidthSpin->setValue(page.pageGeometry.width());
    pageHeightSpin->setValue(page.pageGeometry.height());
    pageTypeCombo->setCurrentIndex(page.pageType);
    scaleCombo->setCurrentIndex(page.scaleToWindow);
    customSizeCheck->setChecked(page.customPageSize);
    scrollTextCheck->setChecked(page.addScrollingText);
    scrollText->setVisible(page.addScrollingText);
    // A dialog page has its own size always, as switching its type shows.
    setPageSizeRowsEnabled(page.customPageSize || page.pageType == ScadaDialog);
    ProjectDeck::ZentriplexProject *project = m_file->project();
    // Outside a project the page's own folder, where the scene looks for the
    // background image too.
    const QString base = project ? project->projectDirectory() : QFileInfo(m_file->filePath()).absolutePath();
    bgImageChooser->setText(page.bgImage);
    bgImageChooser->setFilePath(base);
    pageIconChooser->setText(page.pageIcon);
    pageIconChooser->setFilePath(base);
    setDialogRowsEnabled(page.pageType == ScadaDialog);
    pageOrderDisplay->setText(QString::number(page.pageOrder));
    // The project-dependent choosers get a null project outside a project.
    pageOrderEditor->setProject(project);
    scrollText->setScnData(m_file);
    // The scene rect is recomputed from the values just shown.
    applyPageRect();
    userRightsWidget->setProject(project);
    userRightsWidget->setRights(page.rights);
    userRightsWidget->setRights2(page.rights2);
    goPageCombo->setProject(m_file->projectTree());
    isUpdating = wasUpdating;
}

void ScadaMainWidget::onPagePropTextChanged(const QString &text)
{
    // Dispatches by sender. While the panel is being filled, or when there is no record, nothing
    // is written.
    QObject *from = sender();
    ScaFileData *data = m_file ? m_file->fileData() : nullptr;
    if (isUpdating || !from || !data)
        return;
    SceneLoadData_t &page = data->sceneData;
    if (from == pageNameEdit) {
        page.pageName = text;
    } else if (from == bgImageChooser || from == pageIconChooser) {
        (from == bgImageChooser ? page.bgImage : page.pageIcon) = text;
        scene()->updateOptions();
    } else if (from == pageWidthSpin || from == pageHeightSpin) {
        // Both size spins edit pageGeometry and set the scene rect to it directly.
        if (from == pageWidthSpin)
            page.pageGeometry.setWidth(text.toInt());
        else
            page.pageGeometry.setHeight(text.toInt());
        scene()->updateOptions();
        scene()->setSceneRect(0, 0, page.pageGeometry.width(), page.pageGeometry.height());
    } else if (!qobject_cast<QLineEdit *>(from) && !qobject_cast<ImageChooser *>(from)
               && !qobject_cast<QSpinBox *>(from)) {
        // Senders of other kinds write nothing and do not mark the page modified.
        return;
    }
    emit modified();
}

void ScadaMainWidget::onPagePropComboValueChanged(const QString &)
{
    QObject *from = sender();
    ScaFileData *data = m_file ? m_file->fileData() : nullptr;
    if (isUpdating || !from || !data)
        return;
    SceneLoadData_t &page = data->sceneData;
    if (from == pageTypeCombo) {
        // The combo index is the PageType value.
        page.pageType = static_cast<PageType>(pageTypeCombo->currentIndex());
        const bool dialog = page.pageType == ScadaDialog;
        setDialogRowsEnabled(dialog);
        // The rect is recomputed for the new type before the size rows are enabled by it.
        applyPageRect();
        setPageSizeRowsEnabled(dialog || page.customPageSize);
        if (ProjectDeck::ZentriplexProject *project = m_file->project()) {
            // Inside a project, only tab pages hold a page order: becoming a tab assigns one, and
            // any other type releases it. The tree's order text and the project file then follow,
            // and the project's open pages hear pageOrderUpdated through
            // ScadaFile::updatePageOrder.
            ProjectDeck::UniqueIDManager *orders = project->blockNumberManager();
            if (page.pageType == ScadaTab)
                orders->assignPageOrder(data);
            else
                orders->unAssignPageOrder(data);
            if (ProjectDataTree *tree = project->projectTree())
                tree->pageOrder = orders->pageOrderStr();
            project->updatePageOrderInProFile();
            emit project->pageOrderUpdated();
            pageOrderDisplay->setText(QString::number(page.pageOrder));
        }
        // Outside a project too: the type is part of the page file.
        emit modified();
    } else if (from == scaleCombo) {
        page.scaleToWindow = static_cast<ScaleType>(scaleCombo->currentIndex());
        emit modified();
    }
}

void ScadaMainWidget::onCheckBoxChanged(bool checked)
{
    QObject *from = sender();
    ScaFileData *data = m_file ? m_file->fileData() : nullptr;
    if (isUpdating || !from || !data)
        return;
    SceneLoadData_t &page = data->sceneData;
    if (from == customSizeCheck) {
        // applyPageRect then picks the page's own size or the project's size according to the new
        // flag.
        page.customPageSize = checked;
        applyPageRect();
        setPageSizeRowsEnabled(checked);
    } else if (from == scrollTextCheck) {
        page.addScrollingText = checked;
        scrollText->setVisible(checked);
    }
    scene()->updateOptions();
    emit modified();
}

void ScadaMainWidget::onRightsUpdated(qint64 rights, qint64 rights2)
{
    ScaFileData *data = m_file ? m_file->fileData() : nullptr;
    if (isUpdating || !data)
        return;
    data->sceneData.rights = rights;
    data->sceneData.rights2 = rights2;
    emit modified();
}

void ScadaMainWidget::onTextChanged(const QString &text)
{
    QObject *from = sender();
    // Only page objects take these edits; with a note or nothing current, they are dropped.
    if (isUpdating || !currentObject || !from)
        return;
    ScadaObjectLoadData_t *r = currentObject->bLoadData();
    if (from == objectNameEdit) {
        currentObject->setScadaItemName(text);
    } else if (from == labelTextEdit) {
        // A typed backslash followed by n becomes a line break, so Pump, backslash, n, A is stored
        // as the two lines Pump and A.
        QString label = text;
        r->labelText = label.replace(QLatin1String("\\n"), QLatin1String("\n"));
        currentObject->update();
    } else if (from == labelStyleChooser) {
        r->labelStyleSheet = text;
        currentObject->update();
    }
    emit modified();
}

void ScadaMainWidget::onSpinValueChanged(int value)
{
    QObject *from = sender();
    if (isUpdating || !from || !currentItem)
        return;
    // A current item that is not a graphics item has no position to set.
    QGraphicsItem *graphics = graphicsOf(currentItem);
    if (!graphics)
        return;
    if (from == xSpin || from == ySpin) {
        if (from == xSpin)
            currentItem->setScadaItemX(value);
        else
            currentItem->setScadaItemY(value);
        // The position is read back from the item's own getters, so the scene shows whatever the
        // item made of the value.
        graphics->setPos(currentItem->scadaItemX(), currentItem->scadaItemY());
        emit modified();
        return;
    }
    // Notes take only x and y from the spins.
    if (currentTextItem)
        return;
    if (auto *rootItem = dynamic_cast<pagesmith::RootScadaItem *>(currentItem)) {
        if (from == widthSpin)
            rootItem->setItemWidth(value);
        else if (from == heightSpin)
            rootItem->setItemHeight(value);
        else if (from == rotationSpin)
            rootItem->rotateItem(value);
        rootItem->update();
    }
    if (currentObject) {
        ScadaObjectLoadData_t *r = currentObject->bLoadData();
        if (from == labelOffsetXSpin)
            r->lofx = value;
        else if (from == labelOffsetYSpin)
            r->lofy = value;
        else if (from == textWidthSpin)
            r->userConst2 = value;
        currentObject->update();
    }
    emit modified();
}

template<typename Write>
void ScadaMainWidget::writeObject(Write write, bool repaintScene)
{
    // Does nothing while the panel is being filled or when no page object is current. The whole
    // scene is repainted only when asked, as the two event combos do.
    if (isUpdating || !currentObject)
        return;
    write(currentObject->bLoadData());
    if (repaintScene)
        scene()->update();
    emit modified();
}

void ScadaMainWidget::onTypeEventNameChanged(int index)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->eventType = index; }, true);
}

void ScadaMainWidget::onActionEventNameChanged(int index)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->eventAction = index; }, true);
}

void ScadaMainWidget::onGoPageChanged(int value)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->userConst1 = value; });
}

void ScadaMainWidget::onTagboxValueChanged(int index)
{
    auto *box = qobject_cast<TagSelectBox *>(sender());
    if (isUpdating || !box)
        return;
    // Outside edit mode a box change is not treated as an edit; the selection and panel are
    // dropped instead.
    if (Core::ModeManager::currentMode() != Core::Id(Core::Constants::MODE_EDIT)) {
        scene()->clearSelection();
        updatePropertyTable(nullptr);
        return;
    }
    // The box's position in tagBoxes picks the tag field, following tagFields.
    const int slot = tagBoxes.indexOf(box);
    if (!currentObject || slot < 0 || !m_tgchModel)
        return;
    *tagFields(currentObject->bLoadData()).at(slot) = m_tgchModel->getTagIDWithIndex(index);
    emit modified();
}

void ScadaMainWidget::onComboValueChanged(int)
{
    if (isUpdating)
        return;
    // Follows the same mode rule as the tag boxes, but writes nothing and only emits modified for
    // an object.
    if (Core::ModeManager::currentMode() != Core::Id(Core::Constants::MODE_EDIT)) {
        scene()->clearSelection();
        updatePropertyTable(nullptr);
        return;
    }
    if (currentObject)
        emit modified();
}

void ScadaMainWidget::onObjectTypeChanged(int index)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->type = index; });
}

void ScadaMainWidget::onMacroTextChanged()
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->macro = macroEdit->toPlainText(); });
}

void ScadaMainWidget::onTooltipTextChanged()
{
    if (isUpdating || !currentObject)
        return;
    QString &tooltip = currentObject->bLoadData()->tooltip;
    // An emptied editor still holds an HTML skeleton; store nothing then.
    tooltip = tooltipEdit->toPlainText().isEmpty() ? QString() : tooltipEdit->toHtml();
    currentObject->setToolTip(tooltip);
    emit modified();
}

void ScadaMainWidget::onWeblinkTextChanged(const QString &text)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->weblink = text; });
}

void ScadaMainWidget::onWeblinkClicked(bool state)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->weblinkActive = state; });
}

void ScadaMainWidget::onLimitsClicked(bool state)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->limitsActive = state; });
}

void ScadaMainWidget::onLimitHighChanged(float value)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->highLimit = value; });
}

void ScadaMainWidget::onLimitLowChanged(float value)
{
    writeObject([&](ScadaObjectLoadData_t *r) { r->lowLimit = value; });
}

QList<pagesmith::TextItem *> ScadaMainWidget::selectedTexts()
{
    // Fills the member list as well as returning it, and updateFontBox reads the member right
    // after.
    selectedTextList.clear();
    for (QGraphicsItem *item : scene()->selectedItems()) {
        if (item->type() == QGraphicsItem::UserType + 6)
            selectedTextList << static_cast<pagesmith::TextItem *>(item);
    }
    return selectedTextList;
}

void ScadaMainWidget::updateFontBox()
{
    ++m_fontBoxUpdates;
    // The font bar is usable only while at least one note is selected.
    editorToolBar->enableFontBar(!selectedTexts().isEmpty());
    if (selectedTextList.isEmpty())
        return;
    const bool wasUpdating = isUpdating;
    isUpdating = true;
    // The first selected note stands for all of them.
    const QFont font = selectedTextList.first()->noteFont();
    fontCombo->setCurrentFont(font);
    fontSizeSpin->setValue(font.pixelSize());
    boldButton->setChecked(font.weight() >= 58);
    italicButton->setChecked(font.style() != QFont::StyleNormal);
    underlineButton->setChecked(font.underline());
    isUpdating = wasUpdating;
}

// The selection is read again on every tool: a note deleted since the last
// refresh must not be reached.
template<typename Change>
void ScadaMainWidget::formatTexts(Change change)
{
    // A tool changed while the bar is being filled must not reformat the notes.
    if (isUpdating)
        return;
    const QList<pagesmith::TextItem *> texts = selectedTexts();
    if (texts.isEmpty())
        return;
    // A change that returns false, such as a cancelled colour dialog or size 0, leaves the page
    // unmodified.
    if (!change(texts))
        return;
    emit modified();
}

namespace {
template<typename FontChange>
bool eachFont(const QList<pagesmith::TextItem *> &texts, FontChange change)
{
    for (pagesmith::TextItem *text : texts) {
        QFont f = text->noteFont();
        change(f);
        text->setNoteFont(f);
        // Each note is told of the change after its font is set.
        text->itemChanged();
    }
    return true;
}
} // namespace

void ScadaMainWidget::onfontComboBox_currentFontChanged(const QFont &font)
{
    // The combo's font replaces each note's font whole, so size, weight, style and underline also
    // become the combo font's.
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) { return eachFont(texts, [&](QFont &f) { f = font; }); });
}

void ScadaMainWidget::oncomboBox_fontSize_currentValueChanged(int value)
{
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) {
        if (value <= 0)
            return false; // no pixel size to give
        // Every note takes the first note's font at the new size: an Arial bold note and a Tahoma
        // note set to 14 both become Arial bold at 14 px.
        QFont first = texts.first()->noteFont();
        first.setPixelSize(value);
        return eachFont(texts, [&](QFont &f) { f = first; });
    });
}

void ScadaMainWidget::ontoolButton_bold_clicked(bool checked)
{
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) {
        return eachFont(texts, [&](QFont &f) { f.setWeight(checked ? QFont::Bold : QFont::Normal); });
    });
}

void ScadaMainWidget::ontoolButton_italic_clicked(bool checked)
{
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) {
        return eachFont(texts, [&](QFont &f) { f.setStyle(checked ? QFont::StyleItalic : QFont::StyleNormal); });
    });
}

void ScadaMainWidget::ontoolButton_underlined_clicked(bool checked)
{
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) {
        return eachFont(texts, [&](QFont &f) { f.setUnderline(checked); });
    });
}

void ScadaMainWidget::ontoolButton_fontColor_clicked()
{
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) {
        QPointer<ScadaMainWidget> self(this);
        // The dialog starts from the first note's colour.
        const QColor colour = QColorDialog::getColor(texts.first()->defaultTextColor(), this, QString());
        if (!self || !colour.isValid())
            return false;
        // The dialog ran an event loop: only notes still selected are changed.
        for (pagesmith::TextItem *text : selectedTexts())
            text->setNoteTextColor(colour);
        return true;
    });
}

void ScadaMainWidget::ontoolButton_bgColor_clicked()
{
    formatTexts([&](const QList<pagesmith::TextItem *> &texts) {
        QPointer<ScadaMainWidget> self(this);
        const QColor colour = QColorDialog::getColor(texts.first()->getBgColor().color(), this, QString());
        if (!self || !colour.isValid())
            return false;
        for (pagesmith::TextItem *text : selectedTexts())
            text->setBgColor(QBrush(colour, Qt::SolidPattern));
        return true;
    });
}

namespace {
bool alignAll(const QList<pagesmith::TextItem *> &texts, Qt::Alignment alignment)
{
    for (pagesmith::TextItem *text : texts)
        text->setAlignment(alignment);
    return true;
}
} // namespace

void ScadaMainWidget::ontoolButton_aleft_clicked(bool)
{
    formatTexts([](const QList<pagesmith::TextItem *> &texts) { return alignAll(texts, Qt::AlignLeft); });
}

void ScadaMainWidget::ontoolButton_aright_clicked(bool)
{
    formatTexts([](const QList<pagesmith::TextItem *> &texts) { return alignAll(texts, Qt::AlignRight); });
}

void ScadaMainWidget::ontoolButton_acenter_clicked(bool)
{
    formatTexts([](const QList<pagesmith::TextItem *> &texts) { return alignAll(texts, Qt::AlignCenter); });
}

void ScadaMainWidget::on_actionReplaceTags_triggered()
{
    ReplaceTagsDialog dialog;
    QPointer<ScadaMainWidget> self(this);
    // exec runs a modal loop, and the guard stops the replacement if the widget has gone in the
    // meantime.
    const bool accepted = dialog.exec();
    if (!self || !accepted)
        return;
    replaceTags(dialog.getFromPref(), dialog.getToPref());
}

int ScadaMainWidget::getReplacedTagID(int &tagId, const QString &from, const QString &to)
{
    // Without a tag model nothing changes and nothing is logged.
    if (!m_tgchModel)
        return tagId;
    // Only names starting with from are tried, and every occurrence of from is then replaced. From
    // PLC1_ to PLC2_ turns PLC1_TEMP into PLC2_TEMP, and a name that holds from twice changes in
    // both places.
    const QString name = m_tgchModel->getTagNameWithID(tagId);
    if (!name.startsWith(from))
        return tagId;
    QString candidate = name;
    candidate.replace(from, to);
    const int newId = m_tgchModel->getTagIDWithName(candidate);
    // The id changes only when the new name exists; either way the attempt is logged.
    if (newId != -1)
        tagId = newId;
    outputWindow.addOutput(QWidget::tr(" TagName : %1 , PossibleTagName : %2 , IsReplaced? : %3")
                               .arg(name, candidate, newId != -1 ? QStringLiteral("Yes") : QStringLiteral("No")));
    return tagId;
}

void ScadaMainWidget::replaceTags(const QString &from, const QString &to)
{
    outputWindow.show();
    outputWindow.showButton(false);
    outputWindow.addOutput(QStringLiteral(" Replacing tags..."));
    // Query texts and page objects are processed, and each processed item is selected so the
    // result shows which items were visited. The page is marked modified even when nothing
    // changed.
    for (QGraphicsItem *item : scene()->items(Qt::DescendingOrder)) {
        if (item->type() == QGraphicsItem::UserType + 8) {
            auto *text = static_cast<pagesmith::DbQueryTextItem *>(item);
            outputWindow.addOutput(QWidget::tr("   > Processing widget : %1").arg(QStringLiteral("DBQTextItem")));
            // A query text has one tag, while an object has every field in tagFields.
            getReplacedTagID(text->dbqdata()->reportTag, from, to);
            item->setSelected(true);
        } else if (item->type() == QGraphicsItem::UserType + 5) {
            auto *object = static_cast<pagesmith::ScadaObject *>(item);
            outputWindow.addOutput(QWidget::tr("   > Processing widget : %1").arg(object->scadaItemName()));
            for (int *field : tagFields(object->bLoadData()))
                getReplacedTagID(*field, from, to);
            item->setSelected(true);
        }
    }
    emit modified();
    outputWindow.showButton(true);
}

bool ScadaMainWidget::clearIfTagNotExists(int &tagId)
{
    // A tag whose name reads None counts as missing. Without a tag model every tag counts as
    // missing and becomes -1.
    if (m_tgchModel && m_tgchModel->getTagNameWithID(tagId) != QLatin1String("None"))
        return false;
    tagId = -1;
    return true;
}

void ScadaMainWidget::clearBrokenTags()
{
    outputWindow.show();
    outputWindow.showButton(false);
    outputWindow.addOutput(QStringLiteral(" Clearing boken tags from objects..."));
    // Events run between items: guard the items and the widget against them.
    QPointer<ScadaMainWidget> self(this);
    // Taken as a snapshot; items removed while events run are skipped by the scene check below.
    QList<QGraphicsItem *> items = scene()->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (!self)
            return;
        if (!scene()->items().contains(item))
            continue;
        if (item->type() == QGraphicsItem::UserType + 8) {
            auto *text = static_cast<pagesmith::DbQueryTextItem *>(item);
            outputWindow.addOutput(QWidget::tr("   > Processing widget : %1").arg(QStringLiteral("DBQTextItem")));
            clearIfTagNotExists(text->dbqdata()->reportTag);
            item->setSelected(true);
        } else if (item->type() == QGraphicsItem::UserType + 5) {
            auto *object = static_cast<pagesmith::ScadaObject *>(item);
            outputWindow.addOutput(QWidget::tr("   > Cleaning widget : %1").arg(object->scadaItemName()));
            // Counts the fields cleared on this object for the log.
            int cleaned = 0;
            for (int *field : tagFields(object->bLoadData()))
                cleaned += clearIfTagNotExists(*field) ? 1 : 0;
            item->setSelected(true);
            outputWindow.addOutput(QWidget::tr("   > Clean count : %1").arg(cleaned));
        }
        // Lets the output window repaint between items, which is why the guards above are needed.
        QCoreApplication::processEvents();
    }
    if (!self)
        return;
    emit modified();
    outputWindow.showButton(true);
}
