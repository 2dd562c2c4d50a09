/*
 * Implements the page editor's undo commands for inserting, deleting and moving items, plus
 * helpers that keep a page's record lists in step with the scene. Every insert command derives
 * from InsertCommand, whose putOnPage and takeOffPage park and unpark one item, remember its group
 * and in-group position across an undo, and append or remove its record. Component objects also
 * take, release and retake block numbers from the scene's id manager, so a number is reserved only
 * while its object is on the page. Delete parks page items the same way, and Move replays
 * positions.
 */
#include "commands.h"

#include "dbquerytextitem.h"
#include "groupid.h"
#include "outputmessage.h"
#include "projectdata.h"
#include "realtimechartitem.h"
#include "rootitem.h"
#include "scadaitemgroup.h"
#include "scadamainwidget.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "textitem.h"
#include "uniqueidmanager.h"

namespace pagesmith {

namespace {

// A null record is skipped, so an item without data changes no list.
template<typename T>
void appendTo(QList<T *> &list, T *record)
{
    if (!record)
        return;
    list.append(record);
    recordToPage(record);
}

template<typename T>
void removeFrom(QList<T *> &list, T *record)
{
    // Only a record actually found in the list goes through recordOffPage, so removing twice, or
    // removing one never appended, calls it no more than once.
    if (!record || !list.removeAll(record))
        return;
    recordOffPage(record);
}

template<typename Op>
void withRecord(ScadaScene *scene, QGraphicsItem *item, Op op)
{
    // No scene, no page data or no item means no record change, and types outside the six cases
    // below are ignored.
    ScaFileData *page = scene ? scene->fileData() : nullptr;
    if (!page || !item)
        return;
    switch (item->type()) {
    case ScadaObject::Type:
        // The callers' lambdas take auto parameters, so one call site gets whichever list and
        // record type match the item.
        op(page->objects, static_cast<ScadaObject *>(item)->bLoadData());
        break;
    case TextItem::Type:
        op(page->textItems, static_cast<TextItem *>(item)->tLoadData());
        break;
    case RealTimeChartItem::Type:
        op(page->rtchartItems, static_cast<RealTimeChartItem *>(item)->chrtdata());
        break;
    case DbQueryTextItem::Type:
        op(page->dbqTextItems, static_cast<DbQueryTextItem *>(item)->dbqdata());
        break;
    case ScheduleItem::Type:
        op(page->scheduleItems, static_cast<ScheduleItem *>(item)->schdata());
        break;
    case TableItem::Type:
        op(page->tableItems, static_cast<TableItem *>(item)->tabledata());
        break;
    default:
        break;
    }
}

// The six types that carry a page record; delete takes only these and leaves groups and any other
// item alone.
bool isPageItem(int type)
{
    switch (type) {
    case ScadaObject::Type:
    case TextItem::Type:
    case RealTimeChartItem::Type:
    case DbQueryTextItem::Type:
    case ScheduleItem::Type:
    case TableItem::Type:
        return true;
    default:
        return false;
    }
}

QPointF startPoint(ScadaScene *scene, const QPointF &pos, bool keep)
{
    // keep returns a file or paste position unchanged; any other start point snaps to the scene's
    // grid.
    return keep ? pos : QPointF(scene->gridedPt(pos));
}

// A record handed in outside page loading is the new item's from now on.
template<typename T>
void takeRecord(T *record, bool fromFile)
{
    placementOf(record);
    if (!fromFile)
        recordOffPage(record);
}

QPointF recordPoint(const RootScadaData *root)
{
    // A null root gives the origin (0, 0).
    return root ? QPointF(root->x, root->y) : QPointF();
}

void refresh(QGraphicsScene *scene, bool clearSelection)
{
    if (!scene)
        return;
    if (clearSelection)
        scene->clearSelection();
    scene->update();
}

} // namespace

void appendItemRecord(ScadaScene *scene, QGraphicsItem *item)
{
    withRecord(scene, item, [](auto &list, auto *record) { appendTo(list, record); });
}

void removeItemRecord(ScadaScene *scene, QGraphicsItem *item)
{
    withRecord(scene, item, [](auto &list, auto *record) { removeFrom(list, record); });
}

// ---- shared insertion ----

InsertCommand::InsertCommand(ScadaScene *scene, const QPointF &pos, bool fromFile, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_scene(scene)
    , m_pos(pos)
    , m_fromFile(fromFile)
{
}

InsertCommand::~InsertCommand()
{
    // Off the page: undone and now dropped, or never pushed.
    if (m_item && !m_item->scene())
        m_scene->discardItem(m_item);
}

void InsertCommand::putOnPage(const QPointF &pos)
{
    // The item is unparked first, so it is back on the scene before its position or group changes.
    m_scene->unparkItem(m_item);
    // On the first placement the item takes pos as given. After an undo pos is ignored and the
    // remembered position is used, relative to the group when that group still lives.
    if (!m_undone) {
        m_item->setPos(pos);
    } else if (m_group && ScadaItemGroup::isLive(m_group, m_groupId)) {
        // The saved position is within the group, so mapping it through the group gives the scene
        // point: an unrotated, unscaled group at (100, 50) and a saved (10, 20) put the item at
        // (110, 70) before it rejoins.
        m_item->setPos(m_group->mapToScene(m_undonePos));
        static_cast<ScadaItemGroup *>(m_group)->addToGroup(m_item);
    } else {
        m_item->setPos(m_undonePos);
        if (m_group) {
            // Its group was dissolved meanwhile: it comes back on its own.
            setGroupId(m_item, 0);
            m_item->setFlag(QGraphicsItem::ItemIsMovable, true);
            m_item->setFlag(QGraphicsItem::ItemIsSelectable, true);
        }
    }
    // The group memory serves one redo only; the next takeOffPage records it afresh.
    m_group = nullptr;
    m_groupId = 0;
    m_undone = false;
    // File-loaded items keep their record in the page lists already, so only other inserts append
    // it here.
    if (!m_fromFile)
        appendItemRecord(m_scene, m_item);
}

void InsertCommand::takeOffPage()
{
    // Within its group, if it has one.
    m_undonePos = m_item->pos();
    m_undone = true;
    // A grouped item leaves the group before it is parked; the group's pointer and id are kept so
    // putOnPage can check whether that group still lives.
    QGraphicsItem *parent = m_item->parentItem();
    const bool grouped = parent && parent->type() == ScadaItemGroup::Type;
    m_group = grouped ? parent : nullptr;
    m_groupId = grouped ? parent->data(0).toULongLong() : 0;
    if (grouped)
        static_cast<ScadaItemGroup *>(parent)->removeFromGroup(m_item);
    m_scene->parkItem(m_item);
    m_scene->update();
    // The record goes after parking; an object's block number has already been released by the
    // caller's undo.
    removeItemRecord(m_scene, m_item);
}

// ---- component object ----

AddCommand::AddCommand(const QString &componentUid, const QPointF &pos, ScadaScene *scene, bool fromFile,
                       QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, fromFile), fromFile, parent)
    , m_ids(scene->IdManager())
{
    m_object = new ScadaObject(scene, componentUid);
    m_item = m_object;
    if (!m_object->objectAddSuccesful()) {
        // The project lacks the component: no number is taken.
        OutputMessage::message(0, nullptr);
        return;
    }
    // The name follows the number: block number 7 gives the translatable text Object7.
    m_blockNo = m_ids->assignBlockNo(m_object->bLoadData());
    m_object->setScadaItemName(QObject::tr("Object%1").arg(m_blockNo));
    // The first redo runs with the number still reserved from the constructor, so that redo must
    // not set it again.
    m_firstRedo = true;
}

AddCommand::AddCommand(ScadaObjectLoadData_t *record, const QPointF &pos, ScadaScene *scene, bool fromFile,
                       QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, fromFile), fromFile, parent)
    , m_ids(scene->IdManager())
{
    takeRecord(record, fromFile);
    m_object = new ScadaObject(scene, record);
    m_item = m_object;
    // The record's own uid is the number to keep; during file loading it is used without asking
    // the manager.
    m_blockNo = record->uid;
    if (!fromFile) {
        // A uid that checkBlockNo flags gets a fresh number in its place; any other uid is
        // reserved as it is.
        if (m_ids->checkBlockNo(m_blockNo))
            m_blockNo = m_ids->assignBlockNo(record);
        else
            m_ids->setBlockNo(record, m_blockNo);
    }
    m_firstRedo = true;
}

bool AddCommand::objectAddSuccesful() const
{
    return m_object && m_object->objectAddSuccesful();
}

void AddCommand::redo()
{
    if (m_firstRedo)
        m_firstRedo = false;
    else if (!m_fromFile)
        m_ids->setBlockNo(m_object->bLoadData(), m_blockNo);
    // Ten right and ten down of the snapped point, as the symbol's origin.
    putOnPage(m_fromFile ? m_pos : m_pos + QPointF(10, 10));
    refresh(m_scene, true);
    setText(QObject::tr(" ,Add Block"));
}

void AddCommand::undo()
{
    // The number is released before the item leaves, so another insert can take it while this one
    // is undone.
    m_ids->unAssisgnBlockNo(m_object->bLoadData());
    takeOffPage();
}

// ---- note ----

AddTextCommand::AddTextCommand(const QPointF &pos, ScadaScene *scene, const QString &text, bool pasted,
                               QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, pasted), false, parent)
    , m_text(text)
{
    adopt(new TextItem(scene));
    m_note->setNoteText(text);
}

AddTextCommand::AddTextCommand(TextItemLoadData_t *record, ScadaScene *scene, bool fromFile, QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(placementOf(record)), fromFile, parent)
{
    takeRecord(record, fromFile);
    adopt(new TextItem(record, scene));
}

AddTextCommand::AddTextCommand(TextItem *source, ScadaScene *scene, bool, QUndoCommand *parent)
    : InsertCommand(scene, source->pos(), false, parent)
{
    adopt(new TextItem(source, scene));
}

void AddTextCommand::adopt(TextItem *note)
{
    m_note = note;
    m_item = note;
    // The note joins the scene's note list as soon as the command is built, before its first redo.
    m_scene->notes().append(note);
}

void AddTextCommand::redo()
{
    putOnPage(m_pos);
    // Each redo, including one after an undo, shows the scene's notes and makes this note visible.
    m_scene->showNotes();
    m_note->graphicsItem()->setVisible(true);
    refresh(m_scene, true);
}

void AddTextCommand::undo()
{
    takeOffPage();
}

// ---- schedule, chart, database text, table ----

AddScheduleCommand::AddScheduleCommand(const QPointF &pos, ScadaScene *scene, bool pasted, QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, pasted), false, parent)
{
    m_item = m_schedule = new ScheduleItem(scene);
}

AddScheduleCommand::AddScheduleCommand(ScheduleItemLoadData_t *record, ScadaScene *scene, bool fromFile,
                                       QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(placementOf(record)), fromFile, parent)
{
    takeRecord(record, fromFile);
    m_item = m_schedule = new ScheduleItem(scene, record);
}

// The copy is placed at the source's stored coordinates, not at its current scene position.
AddScheduleCommand::AddScheduleCommand(ScheduleItem *source, ScadaScene *scene, bool fromFile, QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(source->rootData()), fromFile, parent)
{
    m_item = m_schedule = new ScheduleItem(source, scene);
}

void AddScheduleCommand::redo()
{
    putOnPage(m_pos);
    m_scene->showNotes();
    refresh(m_scene, true);
}

void AddScheduleCommand::undo()
{
    takeOffPage();
}

AddRTChartCommand::AddRTChartCommand(const QPointF &pos, ScadaScene *scene, bool pasted, QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, pasted), false, parent)
{
    m_item = m_chart = new RealTimeChartItem(scene);
}

AddRTChartCommand::AddRTChartCommand(RealTimeChartItemLoadData_t *record, ScadaScene *scene, bool fromFile,
                                     QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(placementOf(record)), fromFile, parent)
{
    takeRecord(record, fromFile);
    m_item = m_chart = new RealTimeChartItem(scene, record);
}

AddRTChartCommand::AddRTChartCommand(RealTimeChartItem *source, ScadaScene *scene, bool fromFile,
                                     QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(source->rootData()), fromFile, parent)
{
    m_item = m_chart = new RealTimeChartItem(source, scene);
}

void AddRTChartCommand::redo()
{
    putOnPage(m_pos);
    refresh(m_scene, true);
}

void AddRTChartCommand::undo()
{
    takeOffPage();
}

AddDbqTextCommand::AddDbqTextCommand(const QPointF &pos, ScadaScene *scene, bool pasted, QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, pasted), false, parent)
{
    m_item = m_dbqText = new DbQueryTextItem(scene);
}

AddDbqTextCommand::AddDbqTextCommand(DbQueryTextItemLoadData_t *record, ScadaScene *scene, bool fromFile,
                                     QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(placementOf(record)), fromFile, parent)
{
    takeRecord(record, fromFile);
    m_item = m_dbqText = new DbQueryTextItem(scene, record);
}

AddDbqTextCommand::AddDbqTextCommand(DbQueryTextItem *source, ScadaScene *scene, bool fromFile,
                                     QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(source->rootData()), fromFile, parent)
{
    // A fresh record: the copy constructor form would share nothing more.
    auto record = std::make_unique<DbQueryTextItemLoadData_t>(*source->dbqdata());
    // The copied record gets its own copied root, so the copy and the source never share placement
    // data.
    auto root = std::make_unique<RootScadaData>(*source->rootData());
    record->rootData = root.get();
    // Handed to the item at once: it is off the page, so it is the item's.
    recordOffPage(record.get());
    // The unique_ptrs hold both objects until the item takes the record; if an earlier step
    // throws, nothing leaks.
    m_item = m_dbqText = new DbQueryTextItem(scene, record.release());
    (void)root.release();
}

void AddDbqTextCommand::redo()
{
    putOnPage(m_pos);
    refresh(m_scene, true);
}

void AddDbqTextCommand::undo()
{
    takeOffPage();
}

AddTableCommand::AddTableCommand(const QPointF &pos, ScadaScene *scene, bool pasted, QUndoCommand *parent)
    : InsertCommand(scene, startPoint(scene, pos, pasted), false, parent)
{
    m_item = m_table = new TableItem(scene);
}

AddTableCommand::AddTableCommand(TableItemLoadData_t *record, ScadaScene *scene, bool fromFile,
                                 QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(placementOf(record)), fromFile, parent)
{
    takeRecord(record, fromFile);
    m_item = m_table = new TableItem(scene, record);
}

AddTableCommand::AddTableCommand(TableItem *source, ScadaScene *scene, bool fromFile, QUndoCommand *parent)
    : InsertCommand(scene, recordPoint(source->rootData()), fromFile, parent)
{
    // Only the placement data is copied; everything else in the new table starts from its
    // defaults.
    m_item = m_table = new TableItem(scene);
    *m_table->rootData() = *source->rootData();
}

void AddTableCommand::redo()
{
    putOnPage(m_pos);
    refresh(m_scene, true);
}

void AddTableCommand::undo()
{
    takeOffPage();
}

// ---- delete ----

DeleteCommand::DeleteCommand(QGraphicsScene *scene, QUndoCommand *parent)
    : DeleteCommand(nullptr, scene, parent)
{
    // Only items of the six page types are taken; any other selected item stays where it is.
    for (QGraphicsItem *item : scene->selectedItems()) {
        if (isPageItem(item->type()))
            m_items.append(item);
    }
}

DeleteCommand::DeleteCommand(QGraphicsItem *item, QGraphicsScene *scene, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_scene(static_cast<ScadaScene *>(scene))
    , m_ids(m_scene->IdManager())
{
    // A null item or one of another type leaves the list empty, and redo and undo then do nothing.
    if (item && isPageItem(item->type()))
        m_items.append(item);
    setText(QObject::tr(" ,Delete"));
}

void DeleteCommand::redo()
{
    for (QGraphicsItem *item : qAsConst(m_items)) {
        const bool object = item->type() == ScadaObject::Type;
        // A deleted object's number is released so a new object can take it; undo reserves the
        // record's uid again.
        if (object)
            m_ids->unAssisgnBlockNo(static_cast<ScadaObject *>(item)->bLoadData());
        m_scene->parkItem(item);
        // The dock windows are refreshed once per object, and only when the scene has a main
        // widget.
        if (object && m_scene->getMainWidget())
            m_scene->getMainWidget()->updateDockWindows();
        removeItemRecord(m_scene, item);
    }
}

void DeleteCommand::undo()
{
    for (QGraphicsItem *item : qAsConst(m_items)) {
        const bool object = item->type() == ScadaObject::Type;
        if (object) {
            ScadaObjectLoadData_t *record = static_cast<ScadaObject *>(item)->bLoadData();
            // The object comes back with the number it had, taken from its record's uid.
            m_ids->setBlockNo(record, record->uid);
        }
        m_scene->unparkItem(item);
        if (object && m_scene->getMainWidget())
            m_scene->getMainWidget()->updateDockWindows();
        appendItemRecord(m_scene, item);
    }
    m_scene->update();
}

// ---- move ----

MoveCommand::MoveCommand(const QList<QGraphicsItem *> &items, const QList<QPointF> &oldPositions,
                         QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_scene(items.isEmpty() ? nullptr : items.first()->scene())
    , m_items(items)
    , m_oldPositions(oldPositions)
{
    for (int i = 0; i < items.size(); ++i) {
        QGraphicsItem *item = items.at(i);
        // Current positions are read as the new ones, so the command is built after the items have
        // moved, with the old positions passed in.
        m_newPositions.append(item->pos());
        if (item->type() == ScadaItemGroup::Type)
            m_groups.insert(i, {item->data(0).toULongLong(), item->childItems()});
    }
}

void MoveCommand::place(const QList<QPointF> &to, const QList<QPointF> &from)
{
    // Lists of unequal length leave every item where it is.
    if (m_items.size() != to.size() || m_items.size() != from.size())
        return;
    for (int i = 0; i < m_items.size(); ++i) {
        QGraphicsItem *item = m_items.at(i);
        const auto group = m_groups.constFind(i);
        // Items that are not groups, and groups that isLive still finds under their saved id, take
        // the target position directly.
        if (group == m_groups.constEnd() || ScadaItemGroup::isLive(item, group->id)) {
            item->setPos(to.at(i));
            continue;
        }
        // The group is gone: its pointer is never touched again.
        const QPointF step = to.at(i) - from.at(i);
        for (QGraphicsItem *member : group->members)
            member->moveBy(step.x(), step.y());
    }
}

void MoveCommand::redo()
{
    place(m_newPositions, m_oldPositions);
    setText(QObject::tr(" ,Move"));
}

void MoveCommand::undo()
{
    place(m_oldPositions, m_newPositions);
    // Only undo refreshes the scene here, and it keeps the current selection.
    refresh(m_scene, false);
    setText(QObject::tr(" ,UndoMove"));
}

} // namespace pagesmith
