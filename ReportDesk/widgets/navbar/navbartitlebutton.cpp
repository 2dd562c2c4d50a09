/*
 * Paints the button frame with no text or icon, then draws the text turned 270 degrees about the
 * button's centre so it reads upward.
 */
#include "navbartitlebutton.h"

#include <QPainter>
#include <QStyleOptionButton>

void NavBarTitleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);

    const QFontMetrics fm(font());
    p.setFont(font());
    p.translate(width() / 2 + fm.ascent() / 2, height() / 2 + fm.horizontalAdvance(text()) / 2);
    p.rotate(270);
    p.drawText(0, 0, text());
}
