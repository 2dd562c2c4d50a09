/*
 * Shows one page's scene with zooming about the pointer or pinch centre and a background of the
 * scene colour or a stretched page picture, with the loader's animation over it. zoomBy is the one
 * path for wheel and pinch zooming; it keeps m_zoomFactor as the product of all steps and emits
 * zoomChanged. Ctrl and right click resets the zoom. While the scene reports a hovered live plot,
 * the wheel must not scroll the page.
 */
#include "scadaview.h"

#include "scadascene.h"

#include <QDebug>
#include <QGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace station {

ScadaView::ScadaView(QWidget *parent)
    : QGraphicsView(parent)
    , TsBackgroundAnimation(viewport())
{
    init();
}

ScadaView::ScadaView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , TsBackgroundAnimation(viewport())
{
    // qobject_cast leaves m_scene null for a scene of another class; the wheel then never yields
    // to a plot.
    m_scene = qobject_cast<ScadaScene *>(scene);
    init();
}

void ScadaView::init()
{
    setViewportUpdateMode(FullViewportUpdate);
    setAcceptDrops(true);
    setIdleAnimation(QStringLiteral(":/images/load.gif"));
    // Once started, the timer fires once after 1 s and hideScrolls runs.
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(1000);
    connect(&m_scrollTimer, &QTimer::timeout, this, &ScadaView::hideScrolls);
}

void ScadaView::setScadaScene(ScadaScene *scene)
{
    m_scene = scene;
    setScene(scene);
}

void ScadaView::zoomBy(double step, const QPoint &point)
{
    // The anchor is taken before scaling. If it then maps to (130, 125) with the pointer at (100,
    // 100), both bars move by 30 and 25, so the anchor is back under the pointer.
    const QPointF anchor = mapToScene(point);
    scale(step, step);
    m_zoomFactor *= step;
    // Keep the scene point under the pointer where it was.
    const QPoint moved = mapFromScene(anchor);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x() - point.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y() - point.y());
    emit zoomChanged();
}

void ScadaView::zoomIn(const QPoint &point)
{
    zoomBy(ZoomInStep, point);
}

void ScadaView::zoomOut(const QPoint &point)
{
    zoomBy(ZoomOutStep, point);
}

void ScadaView::resetZoom()
{
    // Drops the scale and any rotation but keeps the translation; with the factor at 1 the final
    // scale changes nothing.
    m_zoomFactor = 1.0;
    const QTransform current = transform();
    resetTransform();
    translate(current.dx(), current.dy());
    scale(m_zoomFactor, m_zoomFactor);
}

void ScadaView::setBgim(const QPixmap &picture)
{
    m_background = picture;
    // Without this, a cached background would keep the old picture.
    resetCachedContent();
    viewport()->update();
}

void ScadaView::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!scene()) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    // The whole visible area gets the scene colour, so space outside the scene rect matches it.
    // The page rect then gets the brush or the picture stretched to fit it.
    const QBrush sceneBrush = scene()->backgroundBrush();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(sceneBrush.color());
    painter->setBrush(QBrush(sceneBrush.color(), Qt::SolidPattern));
    painter->drawRect(mapToScene(viewport()->rect()).boundingRect());
    const QRectF page = scene()->sceneRect();
    if (m_background.isNull())
        painter->fillRect(page, sceneBrush);
    else
        painter->drawPixmap(page.toRect(), m_background);
}

void ScadaView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    // Drawn after the items, so the animation lies on top of them.
    paintAnimation(event);
}

void ScadaView::wheelEvent(QWheelEvent *event)
{
    // While a live chart's plot is under the pointer the wheel is the plot's:
    // the page must not scroll under it.
    const bool plotHovered = m_scene && m_scene->hoveredPlot();
    // Set on every wheel event, so the block lifts with the first wheel event after the plot is
    // left.
    horizontalScrollBar()->blockSignals(plotHovered);
    verticalScrollBar()->blockSignals(plotHovered);
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the sign matters: a notch of +120 gives about 3.3 and zooms in one step, -120 gives
        // about 0.3 and zooms out. A delta of 0 gives 1 and zooms nothing, yet the event is still
        // accepted.
        const double factor = std::pow(1.01, event->angleDelta().y());
        if (factor < 1)
            zoomOut(event->position().toPoint());
        else if (factor > 1)
            zoomIn(event->position().toPoint());
        event->accept();
        return;
    }
    if (!plotHovered) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // The base handler still hands the wheel to the scene, where the plot takes it; any scroll it
    // makes is undone below.
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    QGraphicsView::wheelEvent(event);
    // The bars moved without the view: put them back so both agree.
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void ScadaView::mousePressEvent(QMouseEvent *event)
{
    // Swallowed: items under the pointer get no press.
    if ((event->modifiers() & Qt::ControlModifier) && event->button() == Qt::RightButton) {
        resetZoom();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void ScadaView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
}

void ScadaView::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
}

void ScadaView::keyPressEvent(QKeyEvent *event)
{
    QGraphicsView::keyPressEvent(event);
}

void ScadaView::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeated releases are ignored; the release that switches to rubber-band dragging is not
    // passed on.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        setDragMode(RubberBandDrag);
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

bool ScadaView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        gestureEvent(static_cast<QGestureEvent *>(event));
        // Returning true keeps the base class from handling gestures.
        return true;
    }
    return QGraphicsView::event(event);
}

void ScadaView::gestureEvent(QGestureEvent *event)
{
    if (QGesture *swipe = event->gesture(Qt::SwipeGesture)) {
        if (swipe->state() == Qt::GestureFinished)
            qDebug() << "Swipe gesture finished";
    }
    if (QGesture *pan = event->gesture(Qt::PanGesture)) {
        const bool moving = pan->state() == Qt::GestureStarted || pan->state() == Qt::GestureUpdated;
        // Finishing or cancelling the pan restores the arrow.
        setCursor(moving ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
        // Each change zooms one fixed step at the pinch centre in view coordinates. A factor of
        // exactly 1 counts as zooming in.
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
            const QPoint centre = mapFromGlobal(pinch->centerPoint().toPoint());
            if (pinch->scaleFactor() < 1)
                zoomOut(centre);
            else
                zoomIn(centre);
        }
    }
}

} // namespace station
