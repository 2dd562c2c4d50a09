#ifndef PAGESMITH_COMMANDS_H
#define PAGESMITH_COMMANDS_H

#include "datacontainers.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUndoCommand>

class QGraphicsItem;
class QGraphicsScene;

namespace ProjectDeck {
class UniqueIDManager;
}

namespace pagesmith {

class DbQueryTextItem;
class RealTimeChartItem;
class ScadaObject;
class ScadaScene;
class ScheduleItem;
class TableItem;
class TextItem;

// The undo commands of the page editor. Each keeps three things in step: the
// items on the scene, the load records in the page data (what the page file
// is written from) and the block numbers of component objects.
//
// Items: an item a command takes off the page goes into the page's registry
// (ScadaScene::parkItem) and stays valid for the commands and the clipboard;
// the registry frees it when the page closes. An insertion command that is
// destroyed while its item is off the page (undone, then dropped from the
// stack) frees the item at once: no command left on the stack can reach it.
// Records: see RecordOwner in rootitem.h; appending a record to its list
// hands it to the page, taking it out hands it back to its item.

// Shared part of every insertion: the item, its scene, its position and
// whether the record already stands in the page data (page loading).
class InsertCommand : public QUndoCommand
{
public:
    ~InsertCommand() override;

    QGraphicsItem *graphicsItem() const { return m_item; }
    QPointF position() const { return m_pos; }
    bool isFromFile() const { return m_fromFile; }

protected:
    InsertCommand(ScadaScene *scene, const QPointF &pos, bool fromFile, QUndoCommand *parent = nullptr);

    // The item goes on the page at pos, its record joins its list (unless from
    // file). After an undo it goes back where it was then, into its group
    // when that still exists.
    void putOnPage(const QPointF &pos);
    // The item leaves the page (and its group) for the registry, its record
    // leaves its list.
    void takeOffPage();

    ScadaScene *m_scene;
    QGraphicsItem *m_item = nullptr;
    QPointF m_pos;
    bool m_fromFile;

private:
    // Where the item stood when it was last undone: moves and the paste
    // offset that are no steps of their own come back with it.
    bool m_undone = false;
    QPointF m_undonePos;
    QGraphicsItem *m_group = nullptr; // may be gone: see ScadaItemGroup::isLive
    quint64 m_groupId = 0;
};

// A component object: new from a component uid, or from a load record.
class AddCommand : public InsertCommand
{
public:
    AddCommand(const QString &componentUid, const QPointF &pos, ScadaScene *scene, bool fromFile = false,
               QUndoCommand *parent = nullptr);
    // With fromFile false the record passes to the new object (and with it
    // to the page): the caller lets go of it. The same holds for the record
    // forms of the other insertions.
    AddCommand(ScadaObjectLoadData_t *record, const QPointF &pos, ScadaScene *scene, bool fromFile,
               QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    ScadaObject *insertedItem() const { return m_object; }
    // False when the component is missing from the project: the caller
    // pushes nothing then (the message box has been shown).
    bool objectAddSuccesful() const;
    int blockNo() const { return m_blockNo; }

private:
    ScadaObject *m_object = nullptr;
    ProjectDeck::UniqueIDManager *m_ids = nullptr;
    int m_blockNo = 0;
    bool m_firstRedo = false;
};

class AddTextCommand : public InsertCommand
{
public:
    AddTextCommand(const QPointF &pos, ScadaScene *scene, const QString &text, bool pasted = false,
                   QUndoCommand *parent = nullptr);
    AddTextCommand(TextItemLoadData_t *record, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);
    // A copy of the note; it lands at the source's current position.
    AddTextCommand(TextItem *source, ScadaScene *scene, bool pasted, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    TextItem *insertedItem() const { return m_note; }

private:
    void adopt(TextItem *note);

    TextItem *m_note = nullptr;
    QString m_text;
};

class AddScheduleCommand : public InsertCommand
{
public:
    AddScheduleCommand(const QPointF &pos, ScadaScene *scene, bool pasted = false, QUndoCommand *parent = nullptr);
    AddScheduleCommand(ScheduleItemLoadData_t *record, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);
    AddScheduleCommand(ScheduleItem *source, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    ScheduleItem *insertedItem() const { return m_schedule; }

private:
    ScheduleItem *m_schedule = nullptr;
};

class AddRTChartCommand : public InsertCommand
{
public:
    AddRTChartCommand(const QPointF &pos, ScadaScene *scene, bool pasted = false, QUndoCommand *parent = nullptr);
    AddRTChartCommand(RealTimeChartItemLoadData_t *record, ScadaScene *scene, bool fromFile,
                      QUndoCommand *parent = nullptr);
    AddRTChartCommand(RealTimeChartItem *source, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    RealTimeChartItem *insertedItem() const { return m_chart; }

private:
    RealTimeChartItem *m_chart = nullptr;
};

class AddDbqTextCommand : public InsertCommand
{
public:
    AddDbqTextCommand(const QPointF &pos, ScadaScene *scene, bool pasted = false, QUndoCommand *parent = nullptr);
    AddDbqTextCommand(DbQueryTextItemLoadData_t *record, ScadaScene *scene, bool fromFile,
                      QUndoCommand *parent = nullptr);
    AddDbqTextCommand(DbQueryTextItem *source, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    DbQueryTextItem *insertedItem() const { return m_dbqText; }

private:
    DbQueryTextItem *m_dbqText = nullptr;
};

class AddTableCommand : public InsertCommand
{
public:
    AddTableCommand(const QPointF &pos, ScadaScene *scene, bool pasted = false, QUndoCommand *parent = nullptr);
    AddTableCommand(TableItemLoadData_t *record, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);
    // A new table with the source's placement only: cells start empty.
    AddTableCommand(TableItem *source, ScadaScene *scene, bool fromFile, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    TableItem *insertedItem() const { return m_table; }

private:
    TableItem *m_table = nullptr;
};

// Takes items off the page: the scene's selection at construction, or one
// item. Groups are left alone (the caller dissolves them first) and not
// kept: a group may be destroyed while the command lives.
class DeleteCommand : public QUndoCommand
{
public:
    explicit DeleteCommand(QGraphicsScene *scene, QUndoCommand *parent = nullptr);
    DeleteCommand(QGraphicsItem *item, QGraphicsScene *scene, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    QList<QGraphicsItem *> items() const { return m_items; }

private:
    QList<QGraphicsItem *> m_items;
    ScadaScene *m_scene;
    ProjectDeck::UniqueIDManager *m_ids;
};

// A move that already happened on screen: the old positions pair with the
// items by index. Every move is an entry of its own (no merging). A moved
// group that is dissolved later (ungroup, delete) is not touched again: its
// former members move by the same distance instead.
class MoveCommand : public QUndoCommand
{
public:
    enum { Id = 1234 };

    MoveCommand(const QList<QGraphicsItem *> &items, const QList<QPointF> &oldPositions,
                QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return Id; }

private:
    struct GroupMove
    {
        quint64 id = 0;
        QList<QGraphicsItem *> members;
    };
    void place(const QList<QPointF> &to, const QList<QPointF> &from);

    QGraphicsScene *m_scene;
    QList<QGraphicsItem *> m_items;
    QList<QPointF> m_oldPositions;
    QList<QPointF> m_newPositions;
    // By index into m_items, for the items that are groups.
    QHash<int, GroupMove> m_groups;
};

// The load record of a page item and its place in the page data, by item
// kind; for the commands that copy objects and groups as well. Both do
// nothing for an item without a record (a group) or a scene without a page.
void appendItemRecord(ScadaScene *scene, QGraphicsItem *item);
void removeItemRecord(ScadaScene *scene, QGraphicsItem *item);

} // namespace pagesmith

#endif
