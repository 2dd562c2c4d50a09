/*
 * Gives the page's movable items their shared behaviour: geometry from the turned box the record
 * keeps, painting of the frame and handle marker, rotation and flip setters that warn the scene
 * before the size changes, and a handle drag that resizes. The drag runs on m_hovered, m_resizing
 * and m_handleCursor together: hovering the handle of a selected item pushes the diagonal cursor,
 * a left press there sets m_resizing and the scene's resize mode, each move grows the record's w
 * and h, and release puts the scene back in move mode. Position and z changes are written back
 * into the record through itemChange.
 */
#include "rootscadaitem.h"

#include "scadascene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pagesmith {

namespace {

// Scene modes the handle drag switches between.
constexpr int MoveMode = 6;
constexpr int ResizeMode = 8;
// Degrees to radians as the page files were drawn with (not pi/180).
constexpr double DegreeFactor = 0.01745;

// Nearest integer, halves upward: 2.5 gives 3, -2.5 gives -2.
int nearest(double d)
{
    return static_cast<int>(std::floor(d + 0.5));
}

} // namespace

RootScadaItem::RootScadaItem(ScadaScene *scene, RootScadaData *data)
    : RootItem(data)
    , m_scene(scene)
{
    init();
}

// The record side of the copy comes from RootItem's own copy constructor; both constructors end in
// init, so a copy gets the same flags as a new item.
RootScadaItem::RootScadaItem(ScadaScene *scene, const RootScadaItem &other)
    : RootItem(other)
    , m_scene(scene)
{
    init();
}

// popHandleCursor does nothing unless this item pushed the cursor, so it is called whether or not
// a drag was running.
RootScadaItem::~RootScadaItem()
{
    // An item deleted under the pointer (an undo during a drag) must leave
    // neither the resize cursor nor the scene in its resize mode.
    if (m_resizing)
        setSceneMode(MoveMode);
    popHandleCursor();
}

void RootScadaItem::init()
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsScenePositionChanges);
    setAcceptHoverEvents(true);
    setAcceptDrops(true);
    // Clicks then go to moving and selecting instead of editing the label text.
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QRectF RootScadaItem::boundingRect() const
{
    // The box starts at the item origin with the turned size: a 40 x 20 item turned by 90 degrees
    // reports about 20 x 40, once calculateRotation has run after the last size or angle change.
    return QRectF(0, 0, rotatedWidth(), rotatedHeight());
}

QPainterPath RootScadaItem::shape() const
{
    QPainterPath path;
    // The whole turned box is the shape, so selection and collisions use it rather than the label
    // text.
    path.addRect(boundingRect());
    return path;
}

bool RootScadaItem::contains(const QPointF &point) const
{
    return boundingRect().contains(point);
}

void RootScadaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    drawItemFrame(painter, boundingRect(), isSelected());
    drawHandleMarker(painter);
}

QRectF RootScadaItem::resizeRect(const QRectF &rect) const
{
    // Example: a box from (0, 0) sized 40 x 20 gives the square from (30, 10) to (40, 20).
    return QRectF(rect.x() + rect.width() - HandleSize, rect.y() + rect.height() - HandleSize, HandleSize, HandleSize);
}

QRectF RootScadaItem::rotateRect(const QRectF &rect) const
{
    return QRectF(rect.x(), rect.y(), HandleSize, HandleSize);
}

void RootScadaItem::drawHandleMarker(QPainter *painter) const
{
    // Shown under the same conditions in which hoverMoveEvent may push the resize cursor.
    if (!m_hovered || !isSelected())
        return;
    const QRectF r = resizeRect(boundingRect());
    // These three corners make the triangle below the handle's diagonal.
    const QPointF corners[3] = {r.topRight(), r.bottomLeft(), r.bottomRight()};
    // save and restore hand the next painter user its pen and brush unchanged.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawPolygon(corners, 3);
    painter->restore();
}

void RootScadaItem::setItemWidth(int w)
{
    // prepareGeometryChange comes before the write so the scene drops the old bounds while
    // boundingRect still returns them; the other setters here keep the same order.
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
    // The cast truncates toward zero, so 89.9 is stored as 89 before folding.
    setScadaItemRotation(static_cast<int>(angle));
}

void RootScadaItem::flipHorizontal(bool on)
{
    prepareGeometryChange();
    setScadaItemHFlipped(on);
}

void RootScadaItem::flipVertical(bool on)
{
    prepareGeometryChange();
    setScadaItemVFlipped(on);
}

bool RootScadaItem::runEvent(QEvent *event)
{
    return this->event(event);
}

double RootScadaItem::correctAngle(const double &angle)
{
    // The remainder keeps the sign: (-360, 360), and no endless loop on inf.
    return std::fmod(angle, 360.0);
}

int RootScadaItem::correctQuadrant(const int &quadrant)
{
    // Example: -1 becomes 3, 6 becomes 2, and both 4 and 8 end as 4.
    int q = quadrant;
    while (q < 0)
        q += 4;
    while (q > 4)
        q -= 4;
    return q;
}

void RootScadaItem::onFlipHorizontal()
{
    prepareGeometryChange();
    // Toggles the flag straight on the record, after the geometry warning, rather than through
    // flipHorizontal.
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
    // 270 + 90 gives 360, which the setter folds to 0; the counter-clockwise turn from 0 hands it
    // -90 to fold.
    setScadaItemRotation(scadaItemRotation() + 90);
}

void RootScadaItem::onRotateCounterClockWise()
{
    prepareGeometryChange();
    setScadaItemRotation(scadaItemRotation() - 90);
}

QVariant RootScadaItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // While the handle is dragged the position is not the user's to record.
    if (change == ItemPositionHasChanged) {
        if (!m_resizing)
            recordPosition(this, value, rotatedWidth(), rotatedHeight());
    } else if (change == ItemZValueChange) {
        recordZValue(this, value);
    } else {
        // Every other change goes to the text item; the two handled above return the value as
        // given, so neither a move nor a z change is altered.
        return QGraphicsTextItem::itemChange(change, value);
    }
    return value;
}

void RootScadaItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    showItemMenu(m_scene, event);
}

void RootScadaItem::setSceneMode(int mode)
{
    // Uses the scene the item is in, not m_scene; outside a ScadaScene nothing changes.
    if (auto *s = qobject_cast<ScadaScene *>(scene()))
        s->setSceneMode(static_cast<ScadaScene::Mode>(mode));
}

void RootScadaItem::pushHandleCursor()
{
    // A second push while already holding the cursor is dropped, so the application's override
    // stack gets at most one entry from this item.
    if (m_handleCursor == Qt::SizeFDiagCursor)
        return;
    m_handleCursor = Qt::SizeFDiagCursor;
    QGuiApplication::setOverrideCursor(Qt::SizeFDiagCursor);
}

void RootScadaItem::popHandleCursor()
{
    // Restores only what this item pushed, leaving other override cursors in place.
    if (m_handleCursor == 0)
        return;
    m_handleCursor = 0;
    QGuiApplication::restoreOverrideCursor();
}

void RootScadaItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The cursor is only taken while selected; the selection is checked again
    // for an item deselected while the pointer rested on its handle.
    if (event->button() == Qt::LeftButton && m_handleCursor == Qt::SizeFDiagCursor && isSelected()) {
        // Movability is switched off so the base move handling cannot shift the item while its
        // size changes; returning without the base call leaves the event accepted, so the moves
        // keep coming here.
        m_resizing = true;
        setSceneMode(ResizeMode);
        setFlag(ItemIsMovable, false);
        m_lastScenePos = event->scenePos();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void RootScadaItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    // d is the step since the previous event, since m_lastScenePos is renewed at the end of each
    // step.
    const QPointF d = event->scenePos() - m_lastScenePos;
    prepareGeometryChange();
    // The step follows the turned box: a drag to the right grows the height
    // of an item turned by 90 degrees.
    const int r = scadaItemRotation();
    const double theta = r * DegreeFactor;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    // Example r = 90: sin is about 1, cos about 0, k = -1 and m = 1, so dW is about d.y and dH
    // about d.x; a drag of (10, 0) grows only the height.
    const int k = (r >= 90 && r <= 270) ? -1 : 1;
    const int m = r > 180 ? -1 : 1;
    double dW = k * d.x() * c + m * d.y() * s;
    // Example r = 0: dW = d.x and dH = d.y; a step of (3.4, -1.6) becomes +3 wide and -2 high
    // after nearest.
    double dH = k * d.y() * c + m * d.x() * s;
    // The scheduler's clock grows evenly.
    if (scadaItemType() == ITEM_SCHEDULER)
        dW = dH = std::max(dW, dH);
    // For the scheduler both steps already equal the larger one, so dW 3 and dH -2 both become 3.
    int w = scadaItemW() + nearest(dW);
    int h = scadaItemH() + nearest(dH);
    // A drag past the opposite edge stops at 5 wide and 3 high rather than a zero or negative
    // size.
    if (w <= 4)
        w = 5;
    if (h <= 2)
        h = 3;
    // Written on the record directly; calculateRotation then refreshes the turned box that
    // boundingRect reads.
    rootData()->w = w;
    rootData()->h = h;
    m_lastScenePos = event->scenePos();
    calculateRotation();
    emit isResized(w, h);
}

void RootScadaItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const bool wasResizing = m_resizing;
    m_resizing = false;
    // Move mode and movability come back on every release, whether or not a resize ran.
    setSceneMode(MoveMode);
    setFlag(ItemIsMovable, true);
    // The pointer left during the drag, when leaving kept the cursor: no
    // other leave comes to give it back.
    if (wasResizing && !m_hovered)
        popHandleCursor();
    QGraphicsItem::mouseReleaseEvent(event);
}

void RootScadaItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    update();
    QGraphicsTextItem::hoverEnterEvent(event);
    // Running the move handler at once sets the cursor for an item entered straight onto its
    // handle.
    hoverMoveEvent(event);
}

void RootScadaItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (isSelected()) {
        // Only a selected item changes the cursor; outside the handle during a drag the handler
        // returns before the base call and keeps the cursor.
        if (resizeRect(boundingRect()).contains(event->pos()))
            pushHandleCursor();
        else if (m_resizing)
            return;
        else
            popHandleCursor();
    }
    QGraphicsTextItem::hoverMoveEvent(event);
}

void RootScadaItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    // A leave during a drag keeps the cursor and skips the repaint and the base leave;
    // mouseReleaseEvent pops the cursor because m_hovered is then false.
    if (m_resizing) {
        m_hovered = false;
        return;
    }
    popHandleCursor();
    m_hovered = false;
    update();
    QGraphicsTextItem::hoverLeaveEvent(event);
}

void showItemMenu(ScadaScene *scene, QGraphicsSceneContextMenuEvent *event)
{
    // The event is accepted even when the scene has no menu, so it goes no further.
    if (scene && scene->getItemMenu())
        scene->getItemMenu()->exec(event->screenPos());
    event->accept();
}

void drawItemFrame(QPainter *painter, const QRectF &box, bool selected)
{
    painter->setPen(QPen(selected ? Qt::blue : Qt::darkGray, 1, selected ? Qt::DashLine : Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // Example: a 40 x 20 box is drawn from (0.5, 0.5) to (39.5, 19.5).
    painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
}

void drawSelectionFrame(QPainter *painter, int w, int h)
{
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(QStringLiteral("#2196F3")), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    // For w 40 and h 20 the frame runs from (-1, -1) to (41, 21).
    painter->drawRect(QRectF(-1, -1, w + 2, h + 2));
    painter->restore();
}

void selectForMenu(QGraphicsItem *item)
{
    // An item already selected keeps the rest of the selection, so a right click inside a multiple
    // selection leaves it whole.
    if (item->isSelected())
        return;
    // Without a scene only this item's own flag is set.
    if (item->scene())
        item->scene()->clearSelection();
    item->setSelected(true);
}

} // namespace pagesmith
