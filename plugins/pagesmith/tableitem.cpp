#include "tableitem.h"

#include "rootscadaitem.h"

#include <QPainter>

namespace pagesmith {

TableItem::TableItem(ScadaScene *scene)
    : RootItem()
    , m_record(freshRecord<TableItemLoadData_t>(rootData(), ITEM_TABLE, 300, 90))
    , m_scene(scene)
{
    rootData()->name = QStringLiteral("Table");
    rootData()->zVal = static_cast<int>(zValue());
    init();
}

TableItem::TableItem(ScadaScene *scene, TableItemLoadData_t *record)
    : RootItem(placementOf(record))
    , m_record(record)
    , m_scene(scene)
{
    init();
}

void TableItem::init()
{
    setFlag(ItemIsMovable);
    setFlag(ItemIsSelectable);
    setFlag(ItemSendsGeometryChanges);
    resize(scadaItemW(), scadaItemH());
}

void TableItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsProxyWidget::paint(painter, option, widget);
    drawItemFrame(painter, boundingRect(), isSelected());
}

QVariant TableItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        recordPosition(this, value, 0, 0);
    else if (change == ItemZValueChange)
        recordZValue(this, value);
    // Past the proxy: there is no embedded widget to keep in step yet.
    return QGraphicsItem::itemChange(change, value);
}

void TableItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    showItemMenu(m_scene, event);
}

} // namespace pagesmith
