#include "sdialog.h"

#include "scadaengine.h"
#include "scadaview.h"

#include <QGraphicsScene>

namespace station {

SDialog::SDialog(QWidget *parent)
    : QDialog(parent)
{
}

void SDialog::setView(ScadaView *view)
{
    m_view = view;
    fitView();
}

void SDialog::fitView()
{
    if (!m_view || !m_view->scene())
        return;
    QRectF items = m_view->scene()->itemsBoundingRect();
    if (items.isEmpty())
        return;
    const qreal dx = items.width() * 0.05;
    const qreal dy = items.height() * 0.05;
    m_view->fitInView(items.adjusted(-dx, -dy, dx, dy), Qt::KeepAspectRatio);
}

void SDialog::done(int result)
{
    // Every way of closing (button, Escape, window close) ends here.
    if (m_engine)
        m_engine->clearAllObjects();
    QDialog::done(result);
}

void SDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitView();
}

void SDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitView();
}

} // namespace station
