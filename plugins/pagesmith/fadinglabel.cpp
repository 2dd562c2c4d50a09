#include "fadinglabel.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace pagesmith {

FadingLabel::FadingLabel(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FadingLabel::~FadingLabel() = default;

void FadingLabel::showFade()
{
    fade(0.0, 1.0, 500, QEasingCurve::InBack);
}

void FadingLabel::hideFade()
{
    fade(1.0, 0.0, 800, QEasingCurve::OutQuad);
}

void FadingLabel::fade(qreal from, qreal to, int msecs, QEasingCurve::Type curve)
{
    // A new effect replaces the old one, which ends a fade still running
    // (the animation stops with its target and deletes itself).
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(msecs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(curve);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace pagesmith
