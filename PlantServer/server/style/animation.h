#ifndef ANIMATION_H
#define ANIMATION_H

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTime>
#include <QWidget>

class QPainter;
class QStyleOption;

// A running picture change of one widget, painted by the panel style.
class Animation
{
public:
    Animation() = default;
    virtual ~Animation() = default;
    Animation(const Animation &) = delete;
    Animation &operator=(const Animation &) = delete;

    virtual void paint(QPainter *painter, const QStyleOption *option);

    QWidget *widget() const { return m_widget; }
    bool running() const { return m_running; }
    void setWidget(QWidget *widget) { m_widget = widget; }
    void setStartTime(const QTime &startTime) { m_startTime = startTime; }
    const QTime &startTime() const { return m_startTime; }
    // Mixes the start and end pictures: alpha 0 is the start, 1 the end.
    void drawBlendedImage(QPainter *painter, QRect rect, float alpha);

    // The time of day the animations run by; a test sets its own clock.
    static QTime currentTime();
    static void setClock(QTime (*clock)());

protected:
    QTime m_startTime;
    QPointer<QWidget> m_widget;
    QImage m_primaryImage;
    QImage m_secondaryImage;
    QImage m_tempImage;
    bool m_running = true;
};

#endif
