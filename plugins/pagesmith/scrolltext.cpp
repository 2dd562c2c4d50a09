#include "scrolltext.h"

#include "scadaview.h"

#include <QPainter>
#include <QScrollBar>

namespace pagesmith {

ScrollText::ScrollText(ScadaView *view)
    : QWidget(view)
    , m_view(view)
{
    setFixedHeight(fontMetrics().height() + 8);
    connect(view, &ScadaView::zoomChanged, this, &ScrollText::updateWidgetGeometry);
    updateWidgetGeometry();
}

void ScrollText::setText(const QString &text)
{
    m_text = text;
    update();
}

void ScrollText::updateWidgetGeometry()
{
    int w = m_view->width() - 2 * m_view->frameWidth();
    int bottom = m_view->height() - m_view->frameWidth();
    if (m_view->verticalScrollBar()->isVisible())
        w -= m_view->verticalScrollBar()->width();
    if (m_view->horizontalScrollBar()->isVisible())
        bottom -= m_view->horizontalScrollBar()->height();
    setGeometry(m_view->frameWidth(), bottom - height(), qMax(0, w), height());
}

void ScrollText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace pagesmith
