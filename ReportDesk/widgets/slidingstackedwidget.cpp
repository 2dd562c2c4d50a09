/*
 * Changes a QStackedWidget's page by sliding. The outgoing and incoming pages move together in one
 * parallel animation that lasts m_speed ms with m_animationtype easing. The current index changes
 * only when the animation finishes. m_active refuses a new slide while one runs, and m_now, m_next
 * and m_pnow carry the two pages and the outgoing page's start position from slideInWgt to
 * animationDoneSlot.
 */
#include "slidingstackedwidget.h"

#include <QDebug>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

SlidingStackedWidget::SlidingStackedWidget(QWidget *parent)
    : QStackedWidget(parent)
{
    if (!parent)
        qDebug() << "ATTENTION: untested mainwindow case !";
}

void SlidingStackedWidget::slideInNext()
{
    const int now = currentIndex();
    // Without wrap the last page stays; with wrap, slideInIdx turns count() into 0.
    if (m_wrap || now < count() - 1)
        slideInIdx(now + 1);
}

void SlidingStackedWidget::slideInPrev()
{
    const int now = currentIndex();
    if (m_wrap || now > 0)
        slideInIdx(now - 1);
}

void SlidingStackedWidget::slideInIdx(int idx, t_direction direction)
{
    const int n = count();
    if (n == 0)
        return;
    // With 4 pages, index 4 becomes 0 and slides right to left, and -1 becomes ((-1 % 4) + 4) % 4
    // = 3 and slides left to right; a wrap keeps the direction of the step.
    if (idx >= n) {
        idx %= n;
        direction = m_vertical ? TopToBottom : RightToLeft;
    } else if (idx < 0) {
        idx = ((idx % n) + n) % n;
        direction = m_vertical ? BottomToTop : LeftToRight;
    }
    slideInWgt(widget(idx), direction);
}

void SlidingStackedWidget::slideInWgt(QWidget *newWidget, t_direction direction)
{
    // Widgets that are not pages of this stack are ignored.
    if (m_active || !newWidget || indexOf(newWidget) < 0)
        return;
    m_active = true;
    const int now = currentIndex();
    const int next = indexOf(newWidget);
    // Sliding to the page already shown releases the lock and animates nothing.
    if (now == next) {
        m_active = false;
        return;
    }
    if (direction == Automatic) {
        if (next > now)
            direction = m_vertical ? TopToBottom : RightToLeft;
        else
            direction = m_vertical ? BottomToTop : LeftToRight;
    }
    const int w = frameRect().width();
    const int h = frameRect().height();
    QWidget *outgoing = widget(now);
    newWidget->setGeometry(0, 0, w, h);
    QPoint offset;
    // offset is how far the outgoing page travels. With RightToLeft and a width of 400, the
    // outgoing page moves from 0 to -400 and the incoming one from 400 to 0.
    switch (direction) {
    case LeftToRight:
        offset = QPoint(w, 0);
        break;
    case RightToLeft:
        offset = QPoint(-w, 0);
        break;
    case TopToBottom:
        offset = QPoint(0, h);
        break;
    // Also covers BottomToTop; Automatic has already been resolved above.
    default:
        offset = QPoint(0, -h);
        break;
    }
    const QPoint pnow = outgoing->pos();
    const QPoint pnext = newWidget->pos();
    m_pnow = pnow;
    newWidget->move(pnext - offset);
    // The stack shows only its current page, so the incoming page is shown and raised by hand for
    // the slide.
    newWidget->show();
    newWidget->raise();

    auto *group = new QParallelAnimationGroup(this);
    auto *outAnim = new QPropertyAnimation(outgoing, "pos", group);
    outAnim->setDuration(m_speed);
    outAnim->setEasingCurve(m_animationtype);
    outAnim->setStartValue(pnow);
    outAnim->setEndValue(pnow + offset);
    auto *inAnim = new QPropertyAnimation(newWidget, "pos", group);
    inAnim->setDuration(m_speed);
    inAnim->setEasingCurve(m_animationtype);
    inAnim->setStartValue(pnext - offset);
    inAnim->setEndValue(pnext);
    group->addAnimation(outAnim);
    group->addAnimation(inAnim);
    connect(group, &QParallelAnimationGroup::finished, this, &SlidingStackedWidget::animationDoneSlot);
    m_now = now;
    m_next = next;
    // a finished slide's animations are not reused
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidingStackedWidget::animationDoneSlot()
{
    setCurrentIndex(m_next);
    // The outgoing page is hidden and put back at its start position, so it appears in place when
    // it is shown again.
    if (QWidget *outgoing = widget(m_now)) {
        outgoing->hide();
        outgoing->move(m_pnow);
    }
    m_active = false;
    emit animationFinished();
}
