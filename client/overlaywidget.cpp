/*
 * Keeps a widget laid over its parent by filtering the parent's events, copying each resize and
 * raising itself above newly added children, and moves that filter whenever the widget is
 * reparented.
 */
#include "overlaywidget.h"

#include <QEvent>
#include <QResizeEvent>

namespace station {

OverlayWidget::OverlayWidget(QWidget *parent)
    : QWidget(parent)
{
    watchParent();
}

void OverlayWidget::watchParent()
{
    if (!parentWidget())
        return;
    parentWidget()->installEventFilter(this);
    raise();
}

bool OverlayWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            resize(static_cast<QResizeEvent *>(event)->size());
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

bool OverlayWidget::event(QEvent *event)
{
    // The filter leaves the old parent first; otherwise that parent's resizes would still resize
    // this widget after the move.
    if (event->type() == QEvent::ParentAboutToChange) {
        if (parent())
            parent()->removeEventFilter(this);
    } else if (event->type() == QEvent::ParentChange) {
        watchParent();
    }
    return QWidget::event(event);
}

} // namespace station
