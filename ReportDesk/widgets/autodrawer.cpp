/*
 * Slides the drawer by animating its geometry for 250 ms between a collapsed rectangle at its
 * position and its full size hint. Opening shows the widget as the slide starts. Closing hides it
 * only when the slide ends, through a finished connection that open removes again, so an opening
 * slide never hides it.
 */
#include "autodrawer.h"

AutoDrawer::AutoDrawer(Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_animation(this, "geometry")
{
    m_animation.setDuration(250);
    // the plotter learns of the pointer without a button held
    if (parent)
        parent->setAttribute(Qt::WA_MouseTracking);
    hide();
}

QRect AutoDrawer::collapsed() const
{
    const QSize hint = sizeHint();
    // Example: a Downward drawer at (10, 0) with hint 200x30 collapses to (10, 0, 200, 0).
    return m_orientation == Downward ? QRect(x(), y(), hint.width(), 0) : QRect(x(), y(), 0, hint.height());
}

void AutoDrawer::open()
{
    if (!isHidden() || isAnimating())
        return;
    m_animation.setStartValue(collapsed());
    m_animation.setEndValue(QRect(pos(), sizeHint()));
    disconnect(&m_animation, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_animation.start();
    show();
}

void AutoDrawer::close()
{
    if (isHidden() || isAnimating())
        return;
    m_animation.setStartValue(QRect(pos(), sizeHint()));
    m_animation.setEndValue(collapsed());
    connect(&m_animation, &QPropertyAnimation::finished, this, &QWidget::hide, Qt::UniqueConnection);
    m_animation.start();
}
