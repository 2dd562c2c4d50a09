#ifndef STYLEANIMATOR_H
#define STYLEANIMATOR_H

#include <QBasicTimer>
#include <QList>
#include <QObject>

class Animation;
class QWidget;

// Owns the running animations and repaints their widgets every 35 ms until
// they are over.
class StyleAnimator : public QObject
{
    Q_OBJECT
public:
    explicit StyleAnimator(QObject *parent = nullptr);
    ~StyleAnimator() override;

    // Takes ownership; replaces an animation the same widget already has.
    void startAnimation(Animation *animation);
    void stopAnimation(const QWidget *widget);
    Animation *widgetAnimation(const QWidget *widget) const;

    int animationCount() const { return animations.size(); }
    bool isTicking() const { return animationTimer.isActive(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer animationTimer;
    QList<Animation *> animations;
};

#endif
