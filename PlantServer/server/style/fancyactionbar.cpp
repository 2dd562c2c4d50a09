/*
 * Stacks one FancyToolButton per action in an inner vertical layout, keeps eight pixels free below
 * the buttons and draws a two-line bevel along the top edge.
 */
#include "fancyactionbar.h"

#include "fancytoolbutton.h"
#include "stylehelper.h"

#include <QAction>
#include <QPainter>
#include <QVBoxLayout>

using Utils::StyleHelper;

FancyActionBar::FancyActionBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("actionbar"));
    // Buttons go into this inner layout, so the trailing spacing always stays below the last
    // button.
    m_actionsLayout = new QVBoxLayout;
    auto *outer = new QVBoxLayout;
    outer->addLayout(m_actionsLayout);
    outer->addSpacing(8);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setLayout(outer);
    setContentsMargins(0, 2, 0, 0);
}

void FancyActionBar::addProjectSelector(QAction *action)
{
    insertAction(0, action);
}

void FancyActionBar::insertAction(int index, QAction *action)
{
    auto *button = new FancyToolButton(this);
    button->setDefaultAction(action);
    // Each later change to the action reaches the button through its actionChanged slot.
    connect(action, &QAction::changed, button, &FancyToolButton::actionChanged);
    // Negative or too large indexes append: with three buttons, an index of 7 becomes 3.
    if (index < 0 || index > m_actionsLayout->count())
        index = m_actionsLayout->count();
    m_actionsLayout->insertWidget(index, button);
}

QLayout *FancyActionBar::actionsLayout() const
{
    return m_actionsLayout;
}

QSize FancyActionBar::minimumSizeHint() const
{
    // The minimum equals the preferred size, so a layout never squeezes the buttons.
    return sizeHint();
}

void FancyActionBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect r = rect();
    painter.setPen(StyleHelper::sidebarShadow());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.setPen(StyleHelper::sidebarHighlight());
    // The light line one pixel under the dark one gives the raised edge.
    painter.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(0, 1));
}
