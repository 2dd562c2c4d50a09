/*
 * Builds a live page's scene, paints its background colour, snaps points to the 10 px grid and
 * checks the selection for an item type.
 */
#include "scadascene.h"

#include <QGraphicsItem>

namespace station {

ScadaScene::ScadaScene(QMenu *itemMenu, QMenu *sceneMenu, FancyTabWidget *tabWidget, QObject *parent)
    : QGraphicsScene(parent)
    , m_itemMenu(itemMenu)
    , m_sceneMenu(sceneMenu)
    , m_tabWidget(tabWidget)
{
}

void ScadaScene::setBgColor(const QColor &color)
{
    m_bgColor = color;
    setBackgroundBrush(QBrush(color, Qt::SolidPattern));
}

QPoint ScadaScene::gridedPt(const QPointF &point)
{
    // int() truncates and integer division drops the remainder: (27.9, -13.5) gives (20, -10).
    return QPoint(int(point.x()) / 10 * 10, int(point.y()) / 10 * 10);
}

bool ScadaScene::isItemChange(int type) const
{
    const QList<QGraphicsItem *> items = selectedItems();
    for (const QGraphicsItem *item : items)
        if (item->type() == type)
            return true;
    return false;
}

} // namespace station
