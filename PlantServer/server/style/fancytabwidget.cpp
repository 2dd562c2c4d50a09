/*
 * Builds a side-tab container: on the left a column holding a styled bar with the colour button,
 * the FancyTabBar and a corner-widget container; on the right a QStackedLayout of pages above a
 * status bar. A tab change in the bar reaches showWidget, which announces it, switches the stack
 * and then reports it. Tab i and stack page i must therefore stay paired, and insertTab and
 * removeTab change both together. The column can be moved once into a scroll area; from then on
 * selectionColumn stands for it in visibility, painting and width fitting.
 */
#include "fancytabwidget.h"

#include "fancycolorbutton.h"
#include "fancytabbar.h"
#include "styledbar.h"
#include "stylehelper.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

using Utils::StyleHelper;

FancyTabWidget::FancyTabWidget(QWidget *parent)
    : QWidget(parent)
{
    m_tabBar = new FancyTabBar(this);

    m_selectionWidget = new QWidget(this);
    auto *selectionLayout = new QVBoxLayout;
    selectionLayout->setSpacing(0);
    selectionLayout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new Utils::StyledBar;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new FancyColorButton(this));
    selectionLayout->addWidget(bar);

    // Stretch 1 gives the tab bar all the spare column height, while the styled bar above and the
    // corner container below keep their hints.
    selectionLayout->addWidget(m_tabBar, 1);
    m_selectionWidget->setLayout(selectionLayout);
    m_selectionWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_cornerWidgetContainer = new QWidget(this);
    m_cornerWidgetContainer->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_cornerWidgetContainer->setAutoFillBackground(false);

    auto *cornerWidgetLayout = new QVBoxLayout;
    cornerWidgetLayout->setSpacing(0);
    cornerWidgetLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch is the layout's first item. Widgets added with addCornerWidget go after it and
    // gather at the bottom of the column, while insertCornerWidget at position 0 puts one above
    // it.
    cornerWidgetLayout->addStretch();
    m_cornerWidgetContainer->setLayout(cornerWidgetLayout);

    selectionLayout->addWidget(m_cornerWidgetContainer, 0);

    m_modesStack = new QStackedLayout;
    m_statusBar = new QStatusBar;
    // A horizontal policy of Ignored keeps a long status message from widening the window.
    m_statusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto *vlayout = new QVBoxLayout;
    vlayout->setContentsMargins(0, 0, 0, 0);
    vlayout->setSpacing(0);
    vlayout->addLayout(m_modesStack);
    vlayout->addWidget(m_statusBar);

    m_mainLayout = new QHBoxLayout;
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(1);
    m_mainLayout->addWidget(m_selectionWidget);
    m_mainLayout->addLayout(vlayout);
    setLayout(m_mainLayout);

    connect(m_tabBar, &FancyTabBar::currentChanged, this, &FancyTabWidget::showWidget);
}

void FancyTabWidget::setScrollableTabColumn()
{
    // A second call would try to move the column again, so it returns at once.
    if (m_scrollArea)
        return;
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_scrollArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Visibility is read before the move because reparenting a widget hides it. The column is
    // shown again inside the scroll area, and its old hidden state passes to the scroll area
    // instead.
    const bool hidden = m_selectionWidget->isHidden();
    m_mainLayout->removeWidget(m_selectionWidget);
    m_scrollArea->setWidget(m_selectionWidget);
    m_selectionWidget->setVisible(true);
    m_scrollArea->setVisible(!hidden);
    // Index 0 puts the scroll area where the column was, left of the pages.
    m_mainLayout->insertWidget(0, m_scrollArea);
    updateTabWidth();
}

void FancyTabWidget::updateTabWidth()
{
    if (!m_scrollArea)
        return;
    // Equal minimum and maximum pin the width: a tab bar hint of 90 pixels fixes the area at 110.
    const int width = m_tabBar->sizeHint().width() + 20;
    m_scrollArea->setMinimumWidth(width);
    m_scrollArea->setMaximumWidth(width);
}

void FancyTabWidget::insertLinkedPage(int index, QWidget *widget)
{
    // No tab is added, so the tab bar's currentChanged never selects this page; it is reached
    // through setCurrentPageLinkIndex.
    m_modesStack->insertWidget(index, widget);
}

void FancyTabWidget::removeLinkedPage(int index)
{
    // widget() gives null for an index outside the stack, so a bad index does nothing.
    if (QWidget *page = m_modesStack->widget(index))
        m_modesStack->removeWidget(page);
}

void FancyTabWidget::updateTabIcon(int index, const QIcon &icon)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    m_tabBar->setTabIcon(index, icon);
}

void FancyTabWidget::clearTabs()
{
    // Always the first page, since each removal moves the rest down one index.
    while (m_modesStack->count() > 0)
        m_modesStack->removeWidget(m_modesStack->widget(0));
    m_tabBar->clear();
}

int FancyTabWidget::pageCount() const
{
    return m_modesStack->count();
}

QWidget *FancyTabWidget::pageAt(int index) const
{
    return m_modesStack->widget(index);
}

QWidget *FancyTabWidget::currentPage() const
{
    return m_modesStack->currentWidget();
}

void FancyTabWidget::setCurrentPageLinkIndex(int index)
{
    showWidget(index);
}

QWidget *FancyTabWidget::selectionColumn() const
{
    return m_scrollArea ? static_cast<QWidget *>(m_scrollArea) : m_selectionWidget;
}

void FancyTabWidget::setSelectionWidgetVisible(bool visible)
{
    selectionColumn()->setVisible(visible);
}

bool FancyTabWidget::isSelectionWidgetVisible() const
{
    return selectionColumn()->isVisible();
}

void FancyTabWidget::insertTab(int index, QWidget *tab, const QIcon &icon, const QString &label)
{
    // Out of range, both the page and the tab go to the end.
    index = m_modesStack->insertWidget(index, tab);
    // Passing on the index the stack actually used, not the argument, is what keeps tab i and page
    // i at the same position.
    m_tabBar->insertTab(index, icon, label);
}

void FancyTabWidget::removeTab(int index)
{
    // The range check uses the tab bar, so a linked page past the last tab cannot be removed here.
    if (!m_tabBar->validIndex(index))
        return;
    m_modesStack->removeWidget(m_modesStack->widget(index));
    m_tabBar->removeTab(index);
}

void FancyTabWidget::setBackgroundBrush(const QBrush &brush)
{
    // Only the Mid role changes, on both the tab bar and the corner container; every other role is
    // copied back unchanged.
    QPalette pal = m_tabBar->palette();
    pal.setBrush(QPalette::Mid, brush);
    m_tabBar->setPalette(pal);
    pal = m_cornerWidgetContainer->palette();
    pal.setBrush(QPalette::Mid, brush);
    m_cornerWidgetContainer->setPalette(pal);
}

void FancyTabWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QWidget *column = selectionColumn();
    if (!column->isVisible())
        return;
    QPainter painter(this);

    // One extra pixel on the right puts the border line just outside the column. visualRect
    // mirrors the rect to the right-hand side in a right-to-left layout.
    QRect rect = column->rect().adjusted(0, 0, 1, 0);
    rect = style()->visualRect(layoutDirection(), geometry(), rect);
    StyleHelper::verticalGradient(&painter, rect, rect);
    painter.setPen(StyleHelper::borderColor());
    painter.drawLine(rect.topRight(), rect.bottomRight());

    const QColor light = StyleHelper::sidebarHighlight();
    painter.setPen(light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void FancyTabWidget::insertCornerWidget(int pos, QWidget *widget)
{
    auto *layout = static_cast<QVBoxLayout *>(m_cornerWidgetContainer->layout());
    // pos equal to count() appends after the last item; any other position outside 0..count() is
    // dropped.
    if (pos < 0 || pos > layout->count())
        return;
    layout->insertWidget(pos, widget);
}

int FancyTabWidget::cornerWidgetCount() const
{
    return m_cornerWidgetContainer->layout()->count();
}

void FancyTabWidget::addCornerWidget(QWidget *widget)
{
    m_cornerWidgetContainer->layout()->addWidget(widget);
}

int FancyTabWidget::currentIndex() const
{
    return m_tabBar->currentIndex();
}

QStatusBar *FancyTabWidget::statusBar() const
{
    return m_statusBar;
}

void FancyTabWidget::setCurrentIndex(int index)
{
    // Selection goes through the tab bar, whose currentChanged is what switches the page, so a
    // disabled tab's index changes nothing.
    if (m_tabBar->isTabEnabled(index))
        m_tabBar->setCurrentIndex(index);
}

void FancyTabWidget::showWidget(int index)
{
    // A slot on currentAboutToShow may delete this widget. The QPointer is then null, and nothing
    // further touches the stack or emits.
    QPointer<FancyTabWidget> self(this);
    emit currentAboutToShow(index);
    if (!self)
        return;
    m_modesStack->setCurrentIndex(index);
    emit currentChanged(index);
}

void FancyTabWidget::setTabToolTip(int index, const QString &toolTip)
{
    m_tabBar->setTabToolTip(index, toolTip);
}

void FancyTabWidget::setTabEnabled(int index, bool enable)
{
    m_tabBar->setTabEnabled(index, enable);
}

bool FancyTabWidget::isTabEnabled(int index) const
{
    return m_tabBar->isTabEnabled(index);
}
