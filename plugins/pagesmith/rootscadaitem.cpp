#include "rootscadaitem.h"

#include "scadascene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace pagesmith {

RootScadaItem::RootScadaItem(ScadaScene *scene, RootScadaData *data)
    : RootItem(data)
    , m_scene(scene)
{
    init();
}

RootScadaItem::RootScadaItem(ScadaScene *scene, const RootScadaItem &other)
    : RootItem(other)
    , m_scene(scene)
{
    init();
}

void RootScadaItem::init()
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

QRectF RootScadaItem::boundingRect() const
{
    return QRectF(0, 0, rotatedWidth(), rotatedHeight());
}

QPainterPath RootScadaItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void RootScadaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    drawItemFrame(painter, boundingRect(), isSelected());
}

void RootScadaItem::setItemWidth(int w)
{
    prepareGeometryChange();
    setScadaItemW(w);
}

void RootScadaItem::setItemHeight(int h)
{
    prepareGeometryChange();
    setScadaItemH(h);
}

void RootScadaItem::rotateItem(double angle)
{
    prepareGeometryChange();
    setScadaItemRotation(static_cast<int>(angle));
}

void RootScadaItem::onFlipHorizontal()
{
    prepareGeometryChange();
    rootData()->hFlipped = !rootData()->hFlipped;
}

void RootScadaItem::onFlipVertical()
{
    prepareGeometryChange();
    rootData()->vFlipped = !rootData()->vFlipped;
}

void RootScadaItem::onRotateClockWise()
{
    prepareGeometryChange();
    setScadaItemRotation(scadaItemRotation() + 90);
}

void RootScadaItem::onRotateCounterClockWise()
{
    prepareGeometryChange();
    setScadaItemRotation(scadaItemRotation() - 90);
}

QVariant RootScadaItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        recordPosition(this, value, rotatedWidth(), rotatedHeight());
    else if (change == ItemZValueChange)
        recordZValue(this, value);
    else
        return QGraphicsTextItem::itemChange(change, value);
    return value;
}

void RootScadaItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    showItemMenu(m_scene, event);
}

void showItemMenu(ScadaScene *scene, QGraphicsSceneContextMenuEvent *event)
{
    if (scene && scene->getItemMenu())
        scene->getItemMenu()->exec(event->screenPos());
    event->accept();
}

void drawItemFrame(QPainter *painter, const QRectF &box, bool selected)
{
    painter->setPen(QPen(selected ? Qt::blue : Qt::darkGray, 1, selected ? Qt::DashLine : Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace pagesmith
