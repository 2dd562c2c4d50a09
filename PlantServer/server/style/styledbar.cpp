/*
 * A plain widget that marks itself with dynamic properties read by the panel style, and paints
 * itself by asking the current style to draw a horizontal tool bar over its whole rect.
 */
#include "styledbar.h"

#include <QPainter>
#include <QStyleOption>

namespace Utils {

StyledBar::StyledBar(QWidget *parent)
    : QWidget(parent)
{
    // Defaults: a single-row, dark panel.
    setProperty("panelwidget", true);
    setProperty("panelwidget_singlerow", true);
    setProperty("lightColored", false);
}

void StyledBar::setSingleRow(bool singleRow)
{
    setProperty("panelwidget_singlerow", singleRow);
}

bool StyledBar::isSingleRow() const
{
    return property("panelwidget_singlerow").toBool();
}

void StyledBar::setLightColored(bool lightColored)
{
    setProperty("lightColored", lightColored);
}

bool StyledBar::isLightColored() const
{
    return property("lightColored").toBool();
}

void StyledBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    QStyleOption option;
    option.rect = rect();
    option.state = QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
}

} // namespace Utils
