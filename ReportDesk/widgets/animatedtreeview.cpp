/*
 * Draws the busy animation on the viewport first, then the tree's rows over it.
 */
#include "animatedtreeview.h"

AnimatedTreeView::AnimatedTreeView(QWidget *parent)
    : QTreeView(parent)
    , TsBackgroundAnimation(viewport())
{
}

void AnimatedTreeView::paintEvent(QPaintEvent *event)
{
    paintAnimation(event);
    QTreeView::paintEvent(event);
}
