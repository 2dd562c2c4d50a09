#ifndef TRANSITION_H
#define TRANSITION_H

#include "animation.h"

// A cross-fade from a start picture to an end picture over a duration.
class Transition : public Animation
{
public:
    Transition() = default;

    void paint(QPainter *painter, const QStyleOption *option) override;

    void setDuration(int duration) { m_duration = duration; }
    int duration() const { return m_duration; }
    void setStartImage(const QImage &image) { m_primaryImage = image; }
    void setEndImage(const QImage &image) { m_secondaryImage = image; }

private:
    int m_duration = 100; // ms
};

#endif
