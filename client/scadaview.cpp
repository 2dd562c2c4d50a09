#include "scadaview.h"

#include "scadascene.h"

#include <QPainter>

namespace station {

ScadaView::ScadaView(QWidget *parent)
    : QGraphicsView(parent)
    , TsBackgroundAnimation(viewport())
{
    setIdleAnimation(QStringLiteral(":/images/load.gif"));
}

void ScadaView::setScadaScene(ScadaScene *scene)
{
    m_scene = scene;
    setScene(scene);
}

void ScadaView::resetZoom()
{
    QTransform plain;
    plain.translate(transform().dx(), transform().dy());
    setTransform(plain);
}

void ScadaView::setBgim(const QPixmap &picture)
{
    m_background = picture;
    resetCachedContent();
    viewport()->update();
}

void ScadaView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (!m_background.isNull() && scene())
        painter->drawPixmap(scene()->sceneRect(), m_background, QRectF(m_background.rect()));
}

void ScadaView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    paintAnimation(event);
}

} // namespace station
