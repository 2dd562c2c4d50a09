#ifndef SLIDINGSTACKEDWIDGET_H
#define SLIDINGSTACKEDWIDGET_H

#include <QEasingCurve>
#include <QPoint>
#include <QStackedWidget>

// A stacked widget whose pages slide in and out. currentIndex() changes only
// when the slide has ended (animationFinished()); a slide asked for while one
// runs is dropped.
class SlidingStackedWidget : public QStackedWidget {
    Q_OBJECT

public:
    enum t_direction { LeftToRight, RightToLeft, TopToBottom, BottomToTop, Automatic };

    explicit SlidingStackedWidget(QWidget *parent);

    void slideInWgt(QWidget *widget, t_direction direction = Automatic);

public slots:
    void setSpeed(int speed) { m_speed = speed; }
    void setAnimation(QEasingCurve::Type animationtype) { m_animationtype = animationtype; }
    void setVerticalMode(bool vertical = true) { m_vertical = vertical; }
    void setWrap(bool wrap) { m_wrap = wrap; }
    void slideInNext();
    void slideInPrev();
    void slideInIdx(int idx, t_direction direction = Automatic);

signals:
    void animationFinished();

protected slots:
    void animationDoneSlot();

private:
    int m_speed = 500;
    QEasingCurve::Type m_animationtype = QEasingCurve::InOutCirc;
    bool m_vertical = false;
    bool m_wrap = false;
    bool m_active = false;
    int m_now = 0;
    int m_next = 0;
    QPoint m_pnow;
};

#endif
