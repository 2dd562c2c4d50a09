/*
 * Owns a list of Animation objects and drives them with a 35 ms basic timer delivered to
 * timerEvent. Each tick repaints every animated widget, then deletes animations whose widget is
 * gone, disabled, hidden, minimised or no longer running; the timer stops once the list is empty.
 */
#include "styleanimator.h"

#include "animation.h"

#include <QWidget>

StyleAnimator::StyleAnimator(QObject *parent)
    : QObject(parent)
{
}

StyleAnimator::~StyleAnimator()
{
    qDeleteAll(animations);
}

Animation *StyleAnimator::widgetAnimation(const QWidget *widget) const
{
    if (!widget)
        return nullptr;
    for (Animation *a : animations) {
        if (a->widget() == widget)
            return a;
    }
    return nullptr;
}

void StyleAnimator::startAnimation(Animation *animation)
{
    // Removing and deleting the widget's old animation first keeps at most one entry per widget.
    stopAnimation(animation->widget());
    animations.append(animation);
    if (!animations.isEmpty() && !animationTimer.isActive())
        animationTimer.start(35, this);
}

void StyleAnimator::stopAnimation(const QWidget *widget)
{
    // Only the first match from the end is deleted.
    for (int i = animations.size() - 1; i >= 0; --i) {
        if (animations[i]->widget() == widget) {
            delete animations.takeAt(i);
            break;
        }
    }
}

void StyleAnimator::timerEvent(QTimerEvent *)
{
    // Walking backwards lets takeAt remove entries without shifting ones not yet visited.
    for (int i = animations.size() - 1; i >= 0; --i) {
        QWidget *w = animations[i]->widget();
        // The widget is repainted before its animation may be deleted, so it also gets a final
        // frame.
        if (w)
            w->update();
        if (!w || !w->isEnabled() || !w->isVisible() || w->window()->isMinimized()
            || !animations[i]->running()) {
            delete animations.takeAt(i);
        }
    }
    if (animations.isEmpty() && animationTimer.isActive())
        animationTimer.stop();
}
