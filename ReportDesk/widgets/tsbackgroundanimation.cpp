/*
 * Paints the current frame of a TsMovie centred on a target widget. Each new frame repaints the
 * target, whose paintEvent calls paintAnimation, and that draws only while m_visible is set.
 */
#include "tsbackgroundanimation.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "tsmovie.h"

TsBackgroundAnimation::TsBackgroundAnimation(QWidget *target)
    : m_target(target)
{
}

TsBackgroundAnimation::~TsBackgroundAnimation() = default;

void TsBackgroundAnimation::setAnimation(const QString &fileName)
{
    // setIdleAnimation hides the animation first, so it is marked visible only afterwards.
    setIdleAnimation(fileName);
    m_visible = true;
    m_movie->start();
}

void TsBackgroundAnimation::setIdleAnimation(const QString &fileName)
{
    // Assigning to the unique_ptr deletes the previous movie, and its connection to the target
    // goes with it.
    m_movie = std::make_unique<TsMovie>(fileName);
    QObject::connect(m_movie.get(), &TsMovie::frameChanged, m_target, QOverload<>::of(&QWidget::repaint));
    if (m_visible)
        hideAnimation();
}

void TsBackgroundAnimation::startAnimation()
{
    if (!m_movie)
        return;
    m_movie->start();
    m_visible = true;
}

void TsBackgroundAnimation::stopAnimation()
{
    if (m_movie)
        m_movie->stop();
}

void TsBackgroundAnimation::showAnimation()
{
    m_visible = true;
    m_target->repaint();
}

void TsBackgroundAnimation::hideAnimation()
{
    m_visible = false;
    m_target->repaint();
}

void TsBackgroundAnimation::showAndStartAnimation()
{
    showAnimation();
    startAnimation();
}

void TsBackgroundAnimation::stopAndHideAnimation()
{
    stopAnimation();
    hideAnimation();
}

void TsBackgroundAnimation::paintAnimation(QPaintEvent *event)
{
    if (!m_visible || !m_movie)
        return;
    const QPixmap frame = m_movie->currentPixmap();
    if (frame.isNull())
        return;
    // Both centres are rounded down. A 101×51 target with a 32×32 frame gives cx 50, cy 25 and a
    // top left of (35, 10).
    const int cx = (m_target->width() - 1) / 2;
    const int cy = (m_target->height() - 1) / 2;
    const QRect r(cx - (frame.width() - 1) / 2, cy - (frame.height() - 1) / 2, frame.width(), frame.height());
    if (!r.intersects(event->rect()))
        return;
    QPainter painter(m_target);
    painter.drawPixmap(r.topLeft(), frame);
}
