/*
 * Adds to MTreeView a Select All action bound to the platform's select-all shortcut, and two
 * signals raised by the plus and minus keys. WidgetWithChildrenShortcut limits the shortcut to
 * focus inside this view, so other views keep their own select-all.
 */
#include "subscriptiontreeview.h"

#include <QAction>
#include <QKeyEvent>

namespace accessdesk {

SubscriptionTreeView::SubscriptionTreeView(QWidget *parent)
    : MTreeView(parent)
    , m_selectAll(new QAction(tr("Select All"), this))
{
    m_selectAll->setShortcut(QKeySequence::SelectAll);
    m_selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_selectAll, &QAction::triggered, this, &SubscriptionTreeView::onSelectAll);
    addAction(m_selectAll);
}

void SubscriptionTreeView::onSelectAll()
{
    selectAll();
}

void SubscriptionTreeView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Plus)
        emit subscribeAlarmToUser();
    else if (event->key() == Qt::Key_Minus)
        emit unsubscribeAlarmFromUser();
    // Runs after the signals in every case, so the base view still handles plus and minus.
    MTreeView::keyPressEvent(event);
}

} // namespace accessdesk
