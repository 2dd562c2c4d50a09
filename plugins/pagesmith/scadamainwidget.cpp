#include "scadamainwidget.h"
#include "ui_scadamainwidget.h"

#include "addchildcommand.h"
#include "addgroupcommand.h"
#include "commands.h"
#include "dbquerytextitem.h"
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
#include "tableitem.h"
#include "textitem.h"

#include "core/actionmanager.h"
#include "core/command.h"
#include "core/editormanager.h"
#include "core/icontext.h"
#include "core/icore.h"
#include "core/id.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "scafileprocessor.h"

#include <QButtonGroup>
#include <QCursor>
#include <QFontComboBox>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainterPath>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using pagesmith::GateClipBoard;
using pagesmith::ScadaScene;
using pagesmith::ScadaView;

namespace {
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
    ui->setupUi(this);
    sceneMenu = new QMenu(this);
    sceneMenu->setObjectName(QStringLiteral("sceneMenu"));
    createMenus();
    createView();
    connectInsertion();
}

ScadaMainWidget::~ScadaMainWidget()
{
    if (context)
        Core::ICore::removeContextObject(context);
    closePage();
    // The scene's items may still reach their widget while they go.
    delete mainWidgetData->view;
    delete mainWidgetData->scene;
}

void ScadaMainWidget::setFile(ScadaFile *file)
{
    m_file = file;
    scene()->setFile(file);
}

// ---- page loading, saving and item insertion ----

void ScadaMainWidget::connectInsertion()
{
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
        stack->clear();
        stack->setClean();
    }
    scene()->dropItems();
    // An own stack may go with the document; the next load asks again.
    mainWidgetData->undoStack = nullptr;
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
    groupList.clear();
    groupIdList.clear();
    ScadaScene *s = data->scene;
    QUndoStack *stack = data->undoStack;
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
    if (stack) {
        stack->clear();
        stack->setClean();
    }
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
    if (!record)
        return nullptr;
    auto *command = new pagesmith::AddCommand(record, QPointF(pagesmith::placementOf(record)->x, record->rootData->y), s, true);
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
    if (record->svgElement.isEmpty()) {
        // A note without a paper style gets the yellow paper, not drawn.
        record->svgElement = QStringLiteral("yellow-notes");
        note->drawPaper(false);
    }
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
    if (!root || (!dynamic_cast<pagesmith::RootScadaItem *>(item) && item->type() != pagesmith::TextItem::Type))
        return;
    const quint64 id = root->scadaItemGroupID();
    if (id == 0)
        return;
    const QPoint at(int(item->pos().x()), int(item->pos().y()));
    const int index = groupIdList.indexOf(id);
    if (index < 0) {
        pagesmith::ScadaItemGroup *group = scene()->createItemGroup({item});
        group->setZValue(root->rootData()->groupZVal);
        group->setData(0, id);
        group->setData(2, at);
        group->setFlag(QGraphicsItem::ItemIsMovable, true);
        group->setFlag(QGraphicsItem::ItemIsSelectable, true);
        groupList.append(group);
        groupIdList.append(id);
    } else {
        pagesmith::ScadaItemGroup *group = groupList.at(index);
        QPoint anchor = group->data(2).toPoint();
        anchor.setX(qMin(anchor.x(), at.x()));
        anchor.setY(qMin(anchor.y(), at.y()));
        group->addToGroup(item);
        group->setData(2, anchor);
    }
    item->setData(0, id);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    item->setFlag(QGraphicsItem::ItemIsSelectable, false);
}

void ScadaMainWidget::storeGroupPlacement()
{
    // A member's record holds its place in the group; the page file wants
    // its place on the page and the group's z.
    for (QGraphicsItem *item : scene()->items(Qt::DescendingOrder)) {
        QGraphicsItem *parent = item->parentItem();
        if (!parent || parent->type() != pagesmith::ScadaItemGroup::Type)
            continue;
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
        root->x = int(item->pos().x() + parent->pos().x());
        root->y = int(item->pos().y() + parent->pos().y());
        root->groupZVal = int(parent->zValue());
    }
}

void ScadaMainWidget::finishInsertion(QGraphicsItem *item, bool pasted, bool toMoveMode)
{
    if (pasted && item)
        GateClipBoard::instance()->appendPastItems(item);
    emit modified();
    if (toMoveMode)
        scene()->setSceneMode(ScadaScene::ObjectMoveMode);
}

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
    if (!command->objectAddSuccesful()) {
        // The message box has been shown; nothing enters the page.
        delete command;
        return nullptr;
    }
    pagesmith::ScadaObject *object = command->insertedItem();
    mainWidgetData->undoStack->push(command);
    emit modified();
    return object;
}

template<typename Command>
auto ScadaMainWidget::pushInsertion(Command *command, bool pasted, bool toMoveMode)
{
    auto *item = command->insertedItem();
    if (!mainWidgetData->undoStack) {
        delete command;
        return decltype(item)(nullptr);
    }
    mainWidgetData->undoStack->push(command);
    if (toMoveMode)
        finishInsertion(item, pasted, true);
    else
        finishCopy(item, pasted);
    return item;
}

void ScadaMainWidget::updateAllBlocks()
{
    scene()->update();
    for (QGraphicsItem *item : scene()->items(Qt::DescendingOrder))
        item->update();
}

pagesmith::TextItem *ScadaMainWidget::textInserted(const QPointF &pos, const QString &text, bool pasted)
{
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
    auto *centre = new QWidget(this);
    auto *propertyPanel = new QWidget(centre);
    auto *view = new ScadaView(centre);
    view->setObjectName(QStringLiteral("view"));
    mainWidgetData->view = view;
    auto *scene = new ScadaScene(itemMenu, sceneMenu, this, this);
    mainWidgetData->scene = scene;
    view->setScadaScene(scene);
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

    pageTable->blockSignals(true);
    objTable->blockSignals(true);
    pageTable->setColumnCount(2);
    for (int n = 1; n <= 3; ++n) {
        if (QTreeWidget *tree = objTable->tree(n))
            tree->setColumnCount(2);
    }
    objTable->setEnabled(false);
    if (QTreeWidget *first = objTable->tree(1)) {
        first->setColumnWidth(0, 130);
        first->setColumnWidth(1, 90);
    }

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
    layout->addWidget(createToolBar());
    layout->addWidget(createEditorToolBar());
    layout->addWidget(centre);

    pageTable->blockSignals(false);
    objTable->blockSignals(false);
    pageTable->setColumnWidth(0, 130);
    pageTable->setColumnWidth(1, 90);
    pageTable->resize(290, pageTable->height());
    objTable->resize(290, objTable->height());

    scrollText = new pagesmith::ScrollText(view);
    const QString caption = tr("Double click to add scrolling caption data.");
    scrollText->setText(caption + QStringLiteral("    ") + caption + QStringLiteral("    ") + caption
                        + QStringLiteral("    "));
    // Shown by updatePageWidgets() for a page that has a caption.
    scrollText->setVisible(false);
    connectArranging();
}

QToolBar *ScadaMainWidget::createToolBar()
{
    mainToolBar = new QToolBar(this);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    mainToolBar->setIconSize(QSize(30, 30));
    mainToolBar->setMinimumHeight(45);
    mainToolBar->setMovable(false);

    moveModeButton = toolButton(this, "moveModeButton", QStringLiteral(":/images/pointer.png"), tr("Object Move Mode"), true);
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
    for (QWidget *w : std::initializer_list<QWidget *>{fontCombo, fontSizeSpin, fontColorButton, bgColorButton,
                                                       boldButton, italicButton, underlineButton})
        editorToolBar->addWidget(w, FontPane);
    for (QWidget *w : {alignLeftButton, alignCenterButton, alignRightButton})
        editorToolBar->addWidget(w, AlignPane);
    for (QWidget *w : {addTextButton, addSchedulerButton, addRTChartButton, addDbQueryTextButton, addTableButton})
        editorToolBar->addWidget(w, StandardPane);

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
    return editorToolBar;
}

void ScadaMainWidget::createMenus()
{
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
    if (m_file)
        mainWidgetData->undoStack = m_file->undoStack();
    // Each load makes fresh Undo and Redo for the document's stack.
    delete undoAction;
    delete redoAction;
    undoAction = nullptr;
    redoAction = nullptr;
    if (QUndoStack *stack = mainWidgetData->undoStack) {
        undoAction = stack->createUndoAction(this, tr("&Undo"));
        undoAction->setObjectName(QStringLiteral("undoAction"));
        undoAction->setIcon(QIcon(QStringLiteral(":/core/images/undo.png")));
        redoAction = stack->createRedoAction(this, tr("&Redo"));
        redoAction->setObjectName(QStringLiteral("redoAction"));
        redoAction->setIcon(QIcon(QStringLiteral(":/core/images/redo.png")));
        sceneMenu->addAction(undoAction);
        sceneMenu->addAction(redoAction);
    }
    ui->pasteAction->setEnabled(false);
    connect(ui->selectAllAction, &QAction::triggered, this, &ScadaMainWidget::selectAll, Qt::UniqueConnection);
    connect(ui->copyAction, &QAction::triggered, this, &ScadaMainWidget::onCopyItems, Qt::UniqueConnection);
    registerActions();
}

void ScadaMainWidget::registerActions()
{
    const Core::Context pageContext(PageSmithConstants::Constants::C_PAGESMITH_CONTEXT);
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
    for (const auto &binding : bindings) {
        if (!binding.second)
            continue;
        const Core::Id id(binding.first);
        if (Core::Command *existing = Core::ActionManager::command(id))
            Core::ActionManager::unregisterAction(existing->action(), id);
        Core::Command *command = Core::ActionManager::registerAction(binding.second, id, pageContext);
        if (command && binding.second == ui->deleteAction)
            command->setDefaultKeySequence(QKeySequence::Delete);
    }
}

void ScadaMainWidget::updateActions()
{
    ++m_actionUpdates;
    ui->pasteAction->setEnabled(GateClipBoard::instance()->thereIsSomeThingInClipboard());
}

void ScadaMainWidget::updateDockWindows()
{
    ++m_dockUpdates;
    // Asking for the trees marks every sidebar as past its first run.
    if (ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>())
        ScadaSidebarWidgetFactory::getTreeWidget();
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
    const QString uid = static_cast<ScadaTreeItem *>(item)->uid();
    if (Core::EditorManager::currentEditor() != parentEditor || uid.isNull())
        return;
    scene()->setItemType(uid);
    scene()->setSceneMode(ScadaScene::AddObjectMode);
}

void ScadaMainWidget::onCopyItems()
{
    GateClipBoard::instance()->copyItems(scene()->selectedItems());
}

void ScadaMainWidget::selectAll()
{
    // Group members are not selectable: the groups are taken whole.
    QPainterPath page;
    page.addRect(scene()->sceneRect());
    scene()->setSelectionArea(page, Qt::IntersectsItemShape, QTransform());
}

// ---- Arranging: groups, alignment, stacking, flips and rotation ----

namespace {
// Truncates toward zero, as the page's integer coordinates do.
int truncated(qreal v)
{
    return static_cast<int>(v);
}

// The exchange sort the arranging commands use: neighbours swap only when
// the left one is strictly greater, so equal keys keep their order.
void exchangeSort(QList<QGraphicsItem *> *list, qreal (*key)(const QGraphicsItem *))
{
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
    for (QGraphicsItem *item : selection) {
        if (pagesmith::isGroupable(item) && pagesmith::groupIdOf(item) == 0)
            members << item;
    }
    const quint64 id = pagesmith::newGroupId();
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
    group->setData(0, QVariant::fromValue<quint64>(id));
    group->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    // Each overlapping item not below the new group lifts it; the last decides.
    const qreal z0 = group->zValue();
    for (QGraphicsItem *other : group->collidingItems(Qt::IntersectsItemShape)) {
        if (other->zValue() >= z0)
            group->setZValue(other->zValue() + 1);
    }
    emit modified();
}

void ScadaMainWidget::on_actionUngroupItems_triggered()
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
    if (selection.isEmpty())
        return;
    for (QGraphicsItem *item : selection) {
        if (item->type() != pagesmith::ScadaItemGroup::Type)
            continue;
        for (QGraphicsItem *member : item->childItems()) {
            pagesmith::setGroupId(member, 0);
            member->setFlag(QGraphicsItem::ItemIsMovable, true);
            member->setFlag(QGraphicsItem::ItemIsSelectable, true);
        }
        scene()->destroyItemGroup(static_cast<pagesmith::ScadaItemGroup *>(item));
    }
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
    const int line = axis == Qt::Vertical ? truncated(anchor->pos().x()) : truncated(anchor->pos().y());
    if (axis == Qt::Vertical)
        sortY(&items);
    else
        sortX(&items);
    QList<QPointF> before;
    for (QGraphicsItem *item : qAsConst(items)) {
        before << item->pos();
        item->setPos(axis == Qt::Vertical ? QPointF(line, item->pos().y()) : QPointF(item->pos().x(), line));
    }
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
        if (toFront ? z < z0 : z > z0)
            continue;
        edge = !found ? z : toFront ? std::max(edge, z) : std::min(edge, z);
        found = true;
    }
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
    return pushInsertion(new pagesmith::AddChildCommand(source, scene(), pasted), pasted, false);
}

pagesmith::ScadaItemGroup *ScadaMainWidget::groupInserted(pagesmith::ScadaItemGroup *source)
{
    // The command forms its group on the page at once: no page, no command.
    if (!mainWidgetData->undoStack)
        return nullptr;
    return pushInsertion(new pagesmith::AddGroupCommand(source, scene()), true, false);
}

void ScadaMainWidget::onCutItems()
{
    const QList<QGraphicsItem *> selection = scene()->selectedItems();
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
    if (viewport->rect().contains(cursor))
        offset = view()->mapToScene(cursor) - QPointF(anchor);
    for (QGraphicsItem *item : selected) {
        if (item->scene() == scene())
            item->setSelected(true);
    }
    for (QGraphicsItem *item : clip->getPastedItems()) {
        item->setPos(item->pos() + offset);
        item->setSelected(true);
    }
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
        if (item->type() != pagesmith::ScadaItemGroup::Type)
            continue;
        const QList<QGraphicsItem *> members = item->childItems();
        scene()->destroyItemGroup(static_cast<pagesmith::ScadaItemGroup *>(item));
        for (QGraphicsItem *member : members) {
            pagesmith::setGroupId(member, 0);
            member->setFlag(QGraphicsItem::ItemIsSelectable, true);
            member->setFlag(QGraphicsItem::ItemIsMovable, true);
            member->setSelected(true);
        }
    }
    mainWidgetData->undoStack->push(new pagesmith::DeleteCommand(scene()));
    emit modified();
    scene()->update();
    updateActions();
}

void ScadaMainWidget::deleteSingleItem(QGraphicsItem *item)
{
    if (!item || !mainWidgetData->undoStack)
        return;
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
    mainWidgetData->undoStack->push(new pagesmith::MoveCommand(items, oldPositions));
    emit modified();
    updateActions();
}

void ScadaMainWidget::updatePropertyTable(pagesmith::RootItem *item)
{
    ++m_propertyTableUpdates;
    m_lastPropertyItem = item;
}

void ScadaMainWidget::disablePropertyTable(bool, ScadaItemType)
{
    ++m_propertyTableDisables;
}

void ScadaMainWidget::updatePageWidgets()
{
}

void ScadaMainWidget::updateFontBox()
{
    ++m_fontBoxUpdates;
}

bool ScadaMainWidget::loadFile(const QByteArray &content)
{
    if (!m_file)
        return false;
    // Commands and items of the old page go before its record may.
    closePage();
    ScaFileData *record = ScaFileProcessor::loadFileData(content, m_file->filePath());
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
    m_file->setFileData(record);
    return showRecord(record, true);
}

bool ScadaMainWidget::showRecord(ScaFileData *record, bool fromProject)
{
    createActions();
    // The page's size first: items keep their place within reach of the
    // page as they go on it, and the scene's own reckoning of its size over
    // every item would cost each insertion a walk over all the others.
    scene()->updateOptions();
    bool built = false;
    if (record) {
        built = createSceneElements(record, mainWidgetData.get());
        if (fromProject)
            updateActions();
    }
    isUpdating = true;
    if (built)
        updatePageWidgets();
    isUpdating = false;
    if (scrollText)
        scrollText->updateWidgetGeometry();
    return built;
}

bool ScadaMainWidget::saveFile(const QString &fileName)
{
    if (!m_file || !m_file->fileData())
        return false;
    storeGroupPlacement();
    return ScaFileProcessor::saveFileData(m_file->fileData(), fileName);
}
