#include "scadaview.h"

#include "fadinglabel.h"
#include "scadascene.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtMath>

namespace pagesmith {

namespace {
constexpr double MinScale = 0.05;
constexpr double MaxScale = 5.0;
// Wheel positions closer than this keep the zoom anchor, so a series of
// steps with a resting hand zooms about one point.
constexpr int AnchorSlack = 5;
// Width and height, in pixels, of the page's grid tile as the view paints it.
constexpr int WideTile = 200;
} // namespace

ScadaView::ScadaView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
    , scadaScene(qobject_cast<ScadaScene *>(scene))
{
    init();
}

ScadaView::ScadaView(QWidget *parent)
    : QGraphicsView(parent)
{
    init();
}

void ScadaView::init()
{
    scaleFactor = 1.0;
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The page's grid is painted once per zoom, scroll or page change, not on
    // every repaint of the items.
    setCacheMode(QGraphicsView::CacheBackground);
    // The coordinate read-out follows the mouse over an empty page too.
    viewport()->setMouseTracking(true);

    zoomLabel = new FadingLabel(this);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: white; background-color:gray;border-radius: 3px;"));
    zoomLabel->setGeometry(10, 10, 50, 25);
    zoomLabel->hideFade();

    coordLabel = new FadingLabel(this);
    coordLabel->setObjectName(QStringLiteral("coordLabel"));
    coordLabel->setStyleSheet(QStringLiteral("color: white; background-color:gray;border-radius: 3px;"));
    coordLabel->hideFade();
}

void ScadaView::setScadaScene(ScadaScene *scene)
{
    if (scadaScene) {
        disconnect(scadaScene, &QGraphicsScene::sceneRectChanged, this, &ScadaView::resetCachedContent);
        disconnect(scadaScene, &QGraphicsScene::sceneRectChanged, this, &ScadaView::fitViewRect);
        disconnect(scadaScene, &QGraphicsScene::changed, this, &ScadaView::growViewRect);
    }
    scadaScene = scene;
    QGraphicsView::setScene(scene);
    // The page frame moves with the scene rectangle.
    if (scene) {
        connect(scene, &QGraphicsScene::sceneRectChanged, this, &ScadaView::resetCachedContent);
        connect(scene, &QGraphicsScene::sceneRectChanged, this, &ScadaView::fitViewRect);
        connect(scene, &QGraphicsScene::changed, this, &ScadaView::growViewRect);
    }
    fitViewRect();
}

void ScadaView::fitViewRect()
{
    viewRect = scadaScene ? scadaScene->sceneRect() | scadaScene->itemsBoundingRect() : QRectF();
    setSceneRect(viewRect);
}

void ScadaView::growViewRect(const QList<QRectF> &changed)
{
    // Only grows between two page changes: a walk over every item on every
    // repaint would cost drags dearly.
    QRectF grown = viewRect;
    for (const QRectF &r : changed)
        grown |= r;
    if (grown != viewRect) {
        viewRect = grown;
        setSceneRect(viewRect);
    }
}

void ScadaView::applyScale()
{
    // The scroll translation stays; only the scale changes.
    const QTransform old = transform();
    QTransform t;
    t.translate(old.dx(), old.dy());
    t.scale(scaleFactor, scaleFactor);
    setTransform(t);
}

void ScadaView::zoomIn(int range)
{
    // Finer steps the further out the page is zoomed.
    const double s = scaleFactor;
    const int divisor = s < 0.3 ? 30 : s < 0.5 ? 20 : s < 0.7 ? 15 : s < 1.2 ? 10 : 5;
    scaleFactor = qBound(MinScale, s + double(range) / divisor, MaxScale);
    applyScale();
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // Keep the anchor under the mouse where the wheel turned.
    centerOn(zoomAnchor);
    const QPointF p = mapFromScene(zoomAnchor);
    const double w = viewport()->width();
    const double h = viewport()->height();
    const QPoint target(qRound(p.x() - (wheelPos.x() - w * 0.5)), qRound(p.y() - (wheelPos.y() - h * 0.5)));
    centerOn(mapToScene(target));

    zoomLabel->setText(QStringLiteral(" X ") + QString::number(scaleFactor, 'f', 2));
    zoomLabel->hideFade();
    emit zoomChanged();
}

void ScadaView::setZoom(double factor)
{
    scaleFactor = qBound(MinScale, factor, MaxScale);
    applyScale();
}

void ScadaView::resetZoom()
{
    scaleFactor = 1.0;
    applyScale();
}

void ScadaView::wheelEvent(QWheelEvent *event)
{
    const QPoint q = event->position().toPoint();
    if (qAbs(wheelPos.x() - q.x()) > AnchorSlack || qAbs(wheelPos.y() - q.y()) > AnchorSlack) {
        wheelPos = q;
        zoomAnchor = mapToScene(q);
    }
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    zoomLabel->showFade();
    const int delta = event->angleDelta().y();
    if (delta < 0)
        zoomIn(-1);
    else if (delta > 0)
        zoomIn(1);
    event->accept();
}

void ScadaView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ControlModifier)) {
        resetZoom();
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void ScadaView::mouseMoveEvent(QMouseEvent *event)
{
    coordLabel->showFade();
    coordLabel->setGeometry(width() - 130, height() - 40, 100, 15);
    const QPointF s = mapToScene(event->pos());
    coordLabel->setText(QStringLiteral(" X:%1 , Y:%2").arg(qRound(s.x())).arg(qRound(s.y())));
    coordLabel->hideFade();
    QGraphicsView::mouseMoveEvent(event);
}

void ScadaView::keyPressEvent(QKeyEvent *event)
{
    QGraphicsView::keyPressEvent(event);
}

void ScadaView::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        setDragMode(QGraphicsView::RubberBandDrag);
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

QBrush ScadaView::widePageBrush(const QBrush &tileBrush)
{
    // The same pattern on a wider tile: the painter fills a row of it with
    // one copy instead of one per 10 px.
    const QPixmap tile = tileBrush.texture();
    if (tile.isNull() || tile.width() >= WideTile || tile.height() >= WideTile)
        return tileBrush;
    if (tile.cacheKey() != wideTileKey) {
        const int w = WideTile / tile.width() * tile.width();
        const int h = WideTile / tile.height() * tile.height();
        QPixmap wide(w, h);
        QPainter p(&wide);
        p.drawTiledPixmap(wide.rect(), tile);
        p.end();
        wideTile = QBrush(wide);
        wideTileKey = tile.cacheKey();
    }
    return wideTile;
}

void ScadaView::drawBackground(QPainter *painter, const QRectF &)
{
    painter->save();
    painter->setPen(Qt::darkGray);
    if (scadaScene) {
        // Solid ground in the colour of the scene's brush (black for the
        // grid tile), then the page with its grid or image, framed.
        const QBrush pageBrush = scadaScene->backgroundBrush();
        painter->setBrush(QBrush(pageBrush.color()));
        const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
        painter->drawRects(&visible, 1);
        painter->setBrush(pageBrush.style() == Qt::TexturePattern ? widePageBrush(pageBrush) : pageBrush);
        painter->drawRect(scadaScene->sceneRect());
    }
    painter->restore();
}

void ScadaView::drawForeground(QPainter *painter, const QRectF &)
{
    if (!scadaScene)
        return;
    painter->save();
    painter->setPen(QPen(Qt::darkGray, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(scadaScene->sceneRect());
    painter->restore();
}

} // namespace pagesmith
