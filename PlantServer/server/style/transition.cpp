/*
 * Paints a cross-fade weighted by the time since the start, and stops the run once the duration
 * has passed.
 */
#include "transition.h"

#include <QStyleOption>

void Transition::paint(QPainter *painter, const QStyleOption *option)
{
    float alpha = 1.0f;
    if (m_duration > 0) {
        const QTime current = currentTime();
        // past midnight, or the clock was set back
        if (m_startTime > current)
            m_startTime = current;
        const int timeDiff = m_startTime.msecsTo(current);
        // With a duration of 100 ms and 40 ms elapsed, alpha is 0.4.
        alpha = timeDiff / float(m_duration);
        if (timeDiff > m_duration) {
            m_running = false;
            alpha = 1.0f;
        }
    } else {
        m_running = false;
    }
    drawBlendedImage(painter, option->rect, alpha);
}
