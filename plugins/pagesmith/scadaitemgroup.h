#ifndef PAGESMITH_SCADAITEMGROUP_H
#define PAGESMITH_SCADAITEMGROUP_H

#include <QGraphicsItemGroup>

class QMenu;

namespace pagesmith {

class ScadaScene;

// A group of page items on the editor scene: draws the group's selection
// frame and opens the item menu for the whole group. The scene forms and
// dissolves groups.
class ScadaItemGroup : public QGraphicsItemGroup
{
public:
    enum { Type = UserType + 10 };

    ScadaItemGroup(ScadaScene *scene, QGraphicsItem *parent = nullptr);
    ~ScadaItemGroup() override;

    int type() const override { return Type; }
    // Whether item is a group that still exists with this group id: undo
    // commands hold groups that ungroup or delete may have destroyed since.
    static bool isLive(const QGraphicsItem *item, quint64 groupId);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    QMenu *contextMenu = nullptr;
};

} // namespace pagesmith

#endif
