/*
 * Builds a pasted copy of a group in the constructor: each object, note and schedule member is
 * copied, tagged with a fresh group id in data slot 0 and gathered under a new scene group, while
 * other member types are skipped. redo and undo park and unpark the group, or only the loose
 * copies once the group is dissolved, and keep the page's item records in step. The destructor
 * frees the copies and releases their block numbers only when the command ends undone.
 */
#include "addgroupcommand.h"

#include "commands.h"
#include "groupid.h"
#include "scadaitemgroup.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "textitem.h"
#include "uniqueidmanager.h"

namespace pagesmith {

AddGroupCommand::AddGroupCommand(ScadaItemGroup *source, ScadaScene *scene, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_scene(scene)
    , m_ids(scene->IdManager())
    , m_pos(source->pos())
    , m_groupId(newGroupId())
{
    const QVariant id = QVariant::fromValue<quint64>(m_groupId);
    for (QGraphicsItem *child : source->childItems()) {
        QGraphicsItem *copy = nullptr;
        switch (child->type()) {
        case ScadaObject::Type: {
            auto *object = new ScadaObject(static_cast<ScadaObject *>(child), scene);
            // Numbers are taken here once. Undo and redo keep them, and only destruction while
            // undone releases them.
            const int number = m_ids->assignBlockNo(object->bLoadData());
            object->setScadaItemName(QObject::tr("Object%1").arg(number));
            object->setData(0, id);
            copy = object;
            break;
        }
        case TextItem::Type: {
            auto *note = new TextItem(static_cast<TextItem *>(child), scene);
            note->setData(0, id);
            copy = note;
            break;
        }
        case ScheduleItem::Type: {
            auto *schedule = new ScheduleItem(static_cast<ScheduleItem *>(child), scene);
            schedule->setData(0, id);
            copy = schedule;
            break;
        }
        default:
            // Other member types get no copy and no place in the new group.
            continue;
        }
        // Members sit where the source's sit within their group, and only the
        // group takes clicks.
        copy->setPos(child->pos());
        copy->setFlag(QGraphicsItem::ItemIsMovable, false);
        copy->setFlag(QGraphicsItem::ItemIsSelectable, false);
        m_copies << copy;
    }
    m_group = scene->createItemGroup(m_copies);
    m_group->setData(0, id);
    // The anchor lets a later paste of this copy find its top-left too.
    m_group->setData(2, source->data(2));
    m_group->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
}

AddGroupCommand::~AddGroupCommand()
{
    // While done, the group and its copies are the page's, so nothing is freed or released.
    if (!m_undone)
        return;
    // Undone and now dropped: the copies go, and with them their numbers.
    ProjectDeck::UniqueIDManager *ids = m_scene->IdManager();
    for (QGraphicsItem *copy : qAsConst(m_copies)) {
        if (copy->type() == ScadaObject::Type)
            ids->unAssisgnBlockNo(static_cast<ScadaObject *>(copy)->bLoadData());
    }
    if (ScadaItemGroup *group = liveGroup()) {
        // Discarding the live group ends the work here; the per-copy discard below is for a
        // dissolved group.
        m_scene->discardItem(group);
        return;
    }
    for (QGraphicsItem *copy : qAsConst(m_copies))
        m_scene->discardItem(copy);
}

ScadaItemGroup *AddGroupCommand::liveGroup() const
{
    // A dissolved group is freed: only a live one is looked at.
    return ScadaItemGroup::isLive(m_group, m_groupId) ? m_group : nullptr;
}

void AddGroupCommand::redo()
{
    // m_pos is the source's position at first and, after an undo, where the group stood at that
    // undo.
    if (ScadaItemGroup *group = liveGroup()) {
        m_scene->unparkItem(group);
        group->setPos(m_pos);
    } else {
        for (QGraphicsItem *copy : qAsConst(m_copies))
            m_scene->unparkItem(copy);
    }
    // Records are added per copy, so each page list gains its member's data; the group itself has
    // no record.
    for (QGraphicsItem *copy : qAsConst(m_copies))
        appendItemRecord(m_scene, copy);
    m_undone = false;
    m_scene->clearSelection();
    m_scene->update();
}

void AddGroupCommand::undo()
{
    for (QGraphicsItem *copy : qAsConst(m_copies))
        removeItemRecord(m_scene, copy);
    if (ScadaItemGroup *group = liveGroup()) {
        // The paste offset and later moves come back with a redo.
        m_pos = group->pos();
        m_scene->parkItem(group);
    } else {
        for (QGraphicsItem *copy : qAsConst(m_copies))
            m_scene->parkItem(copy);
    }
    m_undone = true;
    m_scene->update();
}

} // namespace pagesmith
