/*
 * The constructor builds a scene and a borderless view that fill the dialog. setItem places one
 * chart at the origin, and every resize resets the scene rect and stretches the chart to the
 * window.
 */
#include "detachdialog.h"

#include "realtimechartitem.h"
#include "scadascene.h"

#include <QGraphicsView>
#include <QGridLayout>
#include <QResizeEvent>

namespace station {

DetachDialog::DetachDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DetachDialog"));
    resize(400, 300);
    // Qt::Window gives the dialog its own top-level frame.
    setWindowFlags(Qt::Window);
    setWindowTitle(tr("Chart Data"));
    // closed is gone: the replica stops asking the server
    setAttribute(Qt::WA_DeleteOnClose);
    createScene();
}

void DetachDialog::createScene()
{
    m_scene = new ScadaScene(nullptr, nullptr, nullptr, this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_view, 0, 0);
    // Uses the default 400×300 size; resizeEvent keeps the rect in step afterwards.
    m_scene->setSceneRect(0, 0, width(), height());
    // The dialog shows itself maximised as soon as it is constructed.
    showMaximized();
}

void DetachDialog::setItem(RealTimeChartItem *item)
{
    m_item = item;
    m_scene->addItem(item);
    item->setPos(0, 0);
    fitItem();
}

void DetachDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_scene->setSceneRect(0, 0, event->size().width(), event->size().height());
    fitItem();
}

void DetachDialog::fitItem()
{
    // Resizes that come before setItem have no chart to fit.
    if (!m_item)
        return;
    // Both the chart's stored size and its geometry are set. The view fills the dialog with no
    // margins, so both match its size.
    m_item->setScadaItemW(width());
    m_item->setScadaItemH(height());
    m_item->setGeometry(QRectF(QPointF(0, 0), QSizeF(m_view->size())));
}

} // namespace station
