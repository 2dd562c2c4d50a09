#include "scadaitemgroup.h"

#include "gateclipboard.h"
#include "scadascene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace pagesmith {

ScadaItemGroup::ScadaItemGroup(ScadaScene *scene, QGraphicsItem *parent)
    : QGraphicsItemGroup(parent)
    , contextMenu(scene ? scene->getItemMenu() : nullptr)
{
    setFiltersChildEvents(true);
}

ScadaItemGroup::~ScadaItemGroup()
{
    // A copied group that is dissolved must not be pasted later.
    GateClipBoard::forgetItems({this});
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
