/*
 * Makes the bar's splitter handle snap, so that with a positive increment the part below it is a
 * whole number of increments tall. The splitter builds these handles and passes the row height to
 * the handle between its first two widgets.
 */
#include "navbarsplitter.h"

#include <QMouseEvent>

NavBarSplitterHandle::NavBarSplitterHandle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
{
}

void NavBarSplitterHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Keeps the grab point inside the handle, so the handle does not jump to the cursor.
        m_pressOffset = qRound(event->localPos().y());
        update();
    }
}

void NavBarSplitterHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // the list below keeps whole rows
    QSplitter *s = splitter();
    // Example: a 400 px splitter, the handle top dragged to 150 and an increment of 32 give a span
    // of 250 and a list of 224 (250 - 26), so the handle goes to 176 minus its own height.
    const int pos = mapTo(s, event->pos()).y() - m_pressOffset;
    const int span = s->height() - pos;
    const int listHeight = m_increment > 0 ? span - span % m_increment : span;
    moveSplitter(s->height() - listHeight - height());
}

NavBarSplitter::NavBarSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
}

QSplitterHandle *NavBarSplitter::createHandle()
{
    return new NavBarSplitterHandle(orientation(), this);
}

int NavBarSplitter::increment() const
{
    // handle(1) is null until a second widget is added, so until then the increment reads 0 and
    // setting it does nothing.
    auto *h = qobject_cast<NavBarSplitterHandle *>(handle(1));
    return h ? h->increment() : 0;
}

void NavBarSplitter::setIncrement(int increment)
{
    if (auto *h = qobject_cast<NavBarSplitterHandle *>(handle(1)))
        h->setIncrement(increment);
}
