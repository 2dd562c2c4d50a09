#include "sdialog.h"

#include "scadaengine.h"
#include "scadaview.h"

#include <QEvent>
#include <QGraphicsScene>

namespace station {

SDialog::SDialog(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SDialog"));
    resize(400, 300);
    setWindowTitle(tr("Dialog"));
    setWindowFlags(Qt::Window);
}

void SDialog::setView(ScadaView *view)
{
    if (m_view)
        m_view->viewport()->removeEventFilter(this);
    m_view = view;
    // The layout sizes the view after the dialog's own resize, and scroll
    // bars come and go with the fit: fit again when the viewport changes.
    if (m_view)
        m_view->viewport()->installEventFilter(this);
    updateView();
}

bool SDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize && m_engine)
        updateView();
    return QDialog::eventFilter(watched, event);
}

void SDialog::updateView()
{
    if (!m_view || !m_view->scene())
        return;
    QRectF items = m_view->scene()->itemsBoundingRect();
    if (items.isEmpty())
        return;
    items.setSize(items.size() * 1.1);
    m_view->fitInView(items, Qt::KeepAspectRatio);
    m_view->centerOn(0, 0);
}

void SDialog::done(int result)
{
    // Every way of closing (button, Escape, window close) ends here: a closed
    // dialog page stops refreshing and drops its items.
    if (m_engine)
        m_engine->clearAllObjects();
    QDialog::done(result);
}

void SDialog::showEvent(QShowEvent *event)
{
    updateView();
    QDialog::showEvent(event);
}

void SDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_engine && m_view)
        updateView();
}

} // namespace station
