/*
 * A widget fixed at 10 pixels wide that asks the current style to draw a tool bar separator over
 * its rect, using its own palette.
 */
#include "styledseparator.h"

#include <QPainter>
#include <QStyleOption>

namespace Utils {

StyledSeparator::StyledSeparator(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(10);
}

void StyledSeparator::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    QStyleOption option;
    option.rect = rect();
    option.state = QStyle::State_Horizontal;
    option.palette = palette();
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
}

} // namespace Utils
