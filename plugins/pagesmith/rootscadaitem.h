#ifndef PAGESMITH_ROOTSCADAITEM_H
#define PAGESMITH_ROOTSCADAITEM_H

#include "rootitem.h"

#include <QGraphicsTextItem>

namespace pagesmith {

class ScadaScene;

// Common base of the component object, scheduler, chart and database text
// items: a movable, selectable item whose record follows every move.
class RootScadaItem : public QGraphicsTextItem, public RootItem
{
    Q_OBJECT
public:
    RootScadaItem(ScadaScene *scene, RootScadaData *data);
    RootScadaItem(ScadaScene *scene, const RootScadaItem &other);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    ScadaScene *scadaScene() const { return m_scene; }

    void setItemWidth(int w);
    void setItemHeight(int h);
    void rotateItem(double angle);
    // Hides QGraphicsItem::setData: key 0 is the group id, kept in the record.
    void setData(int key, const QVariant &value) { storeData(this, key, value); }

public slots:
    void onFlipHorizontal();
    void onFlipVertical();
    void onRotateClockWise();
    void onRotateCounterClockWise();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void init();

    ScadaScene *m_scene;
};

// The item menu the scene's items share, shown at the event's screen position.
void showItemMenu(ScadaScene *scene, QGraphicsSceneContextMenuEvent *event);
// The plain frame of an item, drawn inside its box so moves leave no trails.
void drawItemFrame(QPainter *painter, const QRectF &box, bool selected);

} // namespace pagesmith

#endif
