/*
 * Lays out the bar's large page buttons as stacked rows of one fixed height, skipping pages whose
 * action is hidden. After each height change it reports how many whole rows now fit; for example,
 * 100 px with 32 px rows gives 3.
 */
#include "navbarpagelistwidget.h"

#include <QAction>
#include <QResizeEvent>

#include "navbar.h"
#include "navbarbutton.h"

NavBarPageListWidget::NavBarPageListWidget(NavBar *parent)
    : QWidget(parent)
    , m_bar(parent)
{
}

void NavBarPageListWidget::setRowHeight(int height)
{
    m_rowHeight = height;
    // The list can grow no taller than all visible rows together.
    setMaximumHeight(m_bar->visiblePageCount() * m_rowHeight);
}

void NavBarPageListWidget::layoutButtons(int width)
{
    int row = 0;
    for (const NavBarPage &page : m_bar->pages()) {
        if (!page.action->isVisible())
            continue;
        page.button->setGeometry(0, row * m_rowHeight, width, m_rowHeight);
        ++row;
    }
}

void NavBarPageListWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons(event->size().width());
    if (event->size().height() != event->oldSize().height())
        emit buttonVisibilityChanged(event->size().height() / m_rowHeight);
}
