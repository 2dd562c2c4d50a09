#include "scadaitemgroup.h"

#include "gateclipboard.h"
#include "scadascene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QSet>

namespace pagesmith {

namespace {
// Every group alive; only compared by address until found here.
QSet<const QGraphicsItem *> &liveGroups()
{
    static QSet<const QGraphicsItem *> groups;
    return groups;
}
} // namespace

ScadaItemGroup::ScadaItemGroup(ScadaScene *scene, QGraphicsItem *parent)
    : QGraphicsItemGroup(parent)
    , contextMenu(scene ? scene->getItemMenu() : nullptr)
{
    setFiltersChildEvents(true);
    liveGroups().insert(this);
}

ScadaItemGroup::~ScadaItemGroup()
{
    liveGroups().remove(this);
    // A copied group that is dissolved must not be pasted later.
    GateClipBoard::forgetItems({this});
}

bool ScadaItemGroup::isLive(const QGraphicsItem *item, quint64 groupId)
{
    // The id tells a new group made at a freed one's address apart.
    return item && liveGroups().contains(item) && item->data(0).toULongLong() == groupId;
}

void ScadaItemGroup::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!isSelected())
        return;
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QBrush(Qt::darkGreen), 2, Qt::DashDotLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(boundingRect().adjusted(-2, -2, 2, 2));
}

void ScadaItemGroup::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!isSelected()) {
        if (QGraphicsScene *s = scene())
            s->clearSelection();
        setSelected(true);
    }
    if (contextMenu)
        contextMenu->exec(event->screenPos());
}

} // namespace pagesmith
