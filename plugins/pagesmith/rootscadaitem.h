#ifndef PAGESMITH_ROOTSCADAITEM_H
#define PAGESMITH_ROOTSCADAITEM_H

#include "rootitem.h"

#include <QGraphicsTextItem>

class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;

namespace pagesmith {

class ScadaScene;

// Common base of the component object, scheduler, chart and database text
// items: a movable, selectable item whose record follows every move, with a
// resize handle in its bottom-right corner.
class RootScadaItem : public QGraphicsTextItem, public RootItem
{
    Q_OBJECT
public:
    // Side of the square resize handle.
    static constexpr int HandleSize = 10;

    RootScadaItem(ScadaScene *scene, RootScadaData *data);
    RootScadaItem(ScadaScene *scene, const RootScadaItem &other);
    ~RootScadaItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // The text item would hit-test its label document alone.
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    ScadaScene *scadaScene() const { return m_scene; }

    // The handle square of a rectangle: its bottom-right 10 x 10.
    QRectF resizeRect(const QRectF &rect) const;
    QRectF rotateRect(const QRectF &rect) const;

    void setItemWidth(int w);
    void setItemHeight(int h);
    // Stores the angle truncated toward zero, folded into 0..359.
    void rotateItem(double angle);
    void flipHorizontal(bool on);
    void flipVertical(bool on);
    // Hides QGraphicsItem::setData: key 0 is the group id, kept in the record.
    void setData(int key, const QVariant &value) { storeData(this, key, value); }

    bool isHovered() const { return m_hovered; }
    bool isResizing() const { return m_resizing; }

    // Let code outside the item forward events to it.
    bool runEvent(QEvent *event);
    void forcehoverMoveEvent(QGraphicsSceneHoverEvent *event) { hoverMoveEvent(event); }
    void forcemousePressEvent(QGraphicsSceneMouseEvent *event) { mousePressEvent(event); }
    void forcemouseReleaseEvent(QGraphicsSceneMouseEvent *event) { mouseReleaseEvent(event); }
    void forcemouseMoveEvent(QGraphicsSceneMouseEvent *event) { mouseMoveEvent(event); }
    void forcemouseDoubleClieckEvent(QGraphicsSceneMouseEvent *event) { mouseDoubleClickEvent(event); }

    // The angle folded into (-360, 360).
    static double correctAngle(const double &angle);
    // The quarter-turn count folded into 0..4.
    static int correctQuadrant(const int &quadrant);

signals:
    // After every step of a handle drag.
    void isResized(int w, int h);

public slots:
    void onFlipHorizontal();
    void onFlipVertical();
    void onRotateClockWise();
    void onRotateCounterClockWise();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

    // The black lower-right half of the handle, while hovered and selected.
    void drawHandleMarker(QPainter *painter) const;

private:
    void init();
    void setSceneMode(int mode);
    void pushHandleCursor();
    void popHandleCursor();

    ScadaScene *m_scene;
    QPointF m_lastScenePos;
    bool m_hovered = false;
    bool m_resizing = false;
    // Qt::SizeFDiagCursor while this item holds the override cursor, else 0:
    // every push is paired with exactly one pop through it.
    int m_handleCursor = 0;
};

// The item menu the scene's items share, shown at the event's screen position.
void showItemMenu(ScadaScene *scene, QGraphicsSceneContextMenuEvent *event);
// The plain frame of an item, drawn inside its box so moves leave no trails.
void drawItemFrame(QPainter *painter, const QRectF &box, bool selected);
// The blue dashed frame of a selected item, one pixel outside its w x h.
void drawSelectionFrame(QPainter *painter, int w, int h);
// A right click on an unselected item makes it the only selected one first.
void selectForMenu(QGraphicsItem *item);

} // namespace pagesmith

#endif
