#ifndef PAGESMITH_ADDGROUPCOMMAND_H
#define PAGESMITH_ADDGROUPCOMMAND_H

#include <QList>
#include <QPointF>
#include <QUndoCommand>

class QGraphicsItem;

namespace ProjectDeck {
class UniqueIDManager;
}

namespace pagesmith {

class ScadaItemGroup;
class ScadaScene;

// Pastes a copy of a group: copies of its component objects (each with a new
// block number and the name "Object<n>"), notes and schedule items, held by a
// new group with a new group id. Charts, database texts, tables and nested
// groups are left out. The numbers stay reserved while the command lives;
// undo and redo only take the copies off the page and put them back.
//
// Items: while the paste is undone the group and its copies are off the page
// and this command frees them when it goes; while it is done they are the
// page's. The group may be dissolved later (ungroup, delete): the command
// then works on the copies alone and never touches the freed group.
class AddGroupCommand : public QUndoCommand
{
public:
    AddGroupCommand(ScadaItemGroup *source, ScadaScene *scene, QUndoCommand *parent = nullptr);
    ~AddGroupCommand() override;

    void undo() override;
    void redo() override;

    // The new group; valid until it is dissolved.
    ScadaItemGroup *insertedItem() const { return m_group; }
    QList<QGraphicsItem *> copies() const { return m_copies; }
    quint64 groupId() const { return m_groupId; }

private:
    // The group while it still exists, else null.
    ScadaItemGroup *liveGroup() const;

    QList<QGraphicsItem *> m_copies;
    ScadaItemGroup *m_group = nullptr;
    ScadaScene *m_scene;
    ProjectDeck::UniqueIDManager *m_ids;
    QPointF m_pos;
    quint64 m_groupId = 0;
    bool m_undone = false;
};

} // namespace pagesmith

#endif
