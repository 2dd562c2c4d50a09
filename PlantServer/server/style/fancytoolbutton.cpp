/*
 * Paints the large buttons of a side action bar. Enter and leave events animate the "fader"
 * property, whose value sets the strength of a white glow band in paintEvent; pressed or checked
 * buttons get a dark band instead. When the default action has "titledAction" set, the button
 * draws a heading line above the icon and the action's "subtitle" below it, and a right arrow when
 * it has an icon. A subtitle too wide for one line is broken by splitInTwoLines, and sizeHint adds
 * matching room for these lines.
 */
#include "fancytoolbutton.h"

#include "stylehelper.h"

#include <QAction>
#include <QHelpEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QStyleOption>
#include <QToolTip>

using Utils::StyleHelper;

namespace {

const QColor textShadow(30, 30, 30, 80);

QFont sidebarFont(const QFont &from, bool bold)
{
    QFont font(from);
    // Family and other attributes come from the given font; only the point size, taken from
    // StyleHelper, and the weight change.
    font.setPointSizeF(StyleHelper::sidebarFontSize());
    font.setBold(bold);
    return font;
}

// A band across the button, strongest in the middle, with its top and bottom
// edges drawn in the same band.
QLinearGradient band(const QRect &r, const QColor &middle)
{
    // The gradient runs left to right across the rect, so the band fades out toward both side
    // edges.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.5, middle);
    g.setColorAt(1, Qt::transparent);
    return g;
}

// Text with a faint shadow one pixel lower when enabled.
void drawShadowedText(QPainter *painter, const QRectF &rect, const QString &text, bool enabled,
                      const QColor &pen)
{
    const int flags = Qt::AlignVCenter | Qt::AlignHCenter;
    if (enabled) {
        painter->setPen(textShadow);
        // The shadow goes first so the real text covers all but its lower pixel row.
        painter->drawText(rect.translated(0, 1), flags, text);
    }
    painter->setPen(pen);
    painter->drawText(rect, flags, text);
}

} // namespace

FancyToolButton::FancyToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

bool FancyToolButton::event(QEvent *e)
{
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
        // Each enter or leave starts a new 125 ms animation of "fader" from its current value
        // toward 1 or 0, deleted when it stops. Returning false here means QToolButton never sees
        // these two events.
        auto *glow = new QPropertyAnimation(this, "fader");
        glow->setDuration(125);
        glow->setEndValue(e->type() == QEvent::Enter ? 1.0 : 0.0);
        glow->start(QAbstractAnimation::DeleteWhenStopped);
        return false;
    }
    if (e->type() == QEvent::ToolTip) {
        // The tooltip appears at once at the pointer, and returning true keeps QToolButton's own
        // tooltip handling out.
        QToolTip::showText(mapToGlobal(static_cast<QHelpEvent *>(e)->pos()), toolTip());
        return true;
    }
    return QToolButton::event(e);
}

QVector<QString> splitInTwoLines(const QString &text, const QFontMetrics &fontMetrics,
                                 qreal availableWidth)
{
    QVector<QString> lines(2);
    const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Move the split point leftwards over white space for as long as the tail
    // still fits and the head does not.
    int split = -1;
    // Example: take "Main pump station", where "pump station" fits but "Main pump" does not. The
    // last space gives tail "station", which fits, so it becomes the split; the head "Main pump"
    // is still too wide, so the space before "pump" is tried. Tail "pump station" fits and head
    // "Main" fits, giving "Main" and "pump station".
    int pos = text.length();
    do {
        QRegularExpressionMatch match;
        pos = text.lastIndexOf(whiteSpace, pos - 1, &match);
        if (pos < 0)
            break;
        // The split lies just past the whole run of white space, so the second line starts with a
        // visible character.
        const int candidate = pos + match.capturedLength();
        if (fontMetrics.horizontalAdvance(text.mid(candidate)) > availableWidth)
            break;
        split = candidate;
    } while (pos > 0 && fontMetrics.horizontalAdvance(text.left(pos)) > availableWidth);

    const int width = int(availableWidth);
    if (split >= 0) {
        // The head can still be too wide when the loop stopped at a tail that did not fit, hence
        // the elision.
        lines[0] = fontMetrics.elidedText(text.left(split).trimmed(), Qt::ElideRight, width);
        lines[1] = text.mid(split);
        return lines;
    }
    // No usable white space: the start elided, then the rest from the sixth
    // character, shortened from the left behind an ellipsis.
    const QChar ellipsis(0x2026);
    lines[0] = fontMetrics.elidedText(text, Qt::ElideRight, width);
    // At least three characters stay in the tail, even when the ellipsis and those three are wider
    // than the line.
    QString tail = text.mid(5);
    while (fontMetrics.horizontalAdvance(ellipsis + tail) > availableWidth && tail.length() > 3)
        tail.remove(0, 1);
    lines[1] = ellipsis + tail;
    return lines;
}

void FancyToolButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect r = rect();
    const bool enabled = isEnabled();

    // The glow alpha follows the fader: a fader of 0.5 gives alpha 20 of a maximum 40.
    if (m_fader > 0 && enabled && !isDown() && !isChecked()) {
        const QLinearGradient glow = band(r, QColor(255, 255, 255, int(40 * m_fader)));
        painter.fillRect(r, glow);
        painter.setPen(QPen(glow, 1.0));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    } else if (isDown() || isChecked()) {
        const QLinearGradient shade = band(r, QColor(0, 0, 0, 50));
        painter.fillRect(r, shade);
        painter.setPen(QPen(shade, 1.0));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft() + QPoint(0, 1), r.topRight() + QPoint(0, 1));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    }

    const QIcon::Mode iconMode = enabled ? QIcon::Normal : QIcon::Disabled;
    QRect iconRect(0, 0, 32, 32);
    const QAction *action = defaultAction();
    // Without a titled action only the 32 by 32 icon is painted, centred in the whole button.
    if (!action || !action->property("titledAction").toBool()) {
        iconRect.moveCenter(r.center());
        StyleHelper::drawIconWithShadow(icon(), iconRect, &painter, iconMode);
        return;
    }

    const QFont normalFont = sidebarFont(painter.font(), false);
    const QFont boldFont = sidebarFont(painter.font(), true);
    const QFontMetrics normalMetrics(normalFont);
    const QFontMetrics boldMetrics(boldFont);
    const int lineHeight = boldMetrics.height();
    const QColor textPen = enabled ? Qt::white : Qt::gray;

    // A heading property that is set (even to "") keeps its line.
    const QString heading = action->property("heading").toString();
    // centre is the space left for the icon. With a line height of 14, its top moves down 18 when
    // there is a heading, and its bottom always moves up 2 * (14 + 2) = 32 for the subtitle lines.
    QRect centre = r;
    if (!heading.isNull())
        centre.setTop(centre.top() + lineHeight + 4);
    centre.setBottom(centre.bottom() - 2 * (lineHeight + 2));
    iconRect.moveCenter(centre.center());
    StyleHelper::drawIconWithShadow(icon(), iconRect, &painter, iconMode);

    const QPoint halfIcon(iconRect.width() / 2, iconRect.height() / 2);
    // The heading row ends 4 pixels above the icon's top edge and spans the full width.
    const QRectF headingRect(0, (centre.center() - halfIcon).y() - (lineHeight + 4), r.width(),
                             lineHeight);
    // Taking 6 pixels off the width leaves a small margin for heading and subtitle alike.
    const qreal availableWidth = headingRect.width() - 6;
    painter.setFont(normalFont);
    drawShadowedText(&painter, headingRect,
                     normalMetrics.elidedText(heading, Qt::ElideMiddle, int(availableWidth)),
                     enabled, textPen);

    const int iconBottom = (iconRect.center() + halfIcon).y();
    painter.setFont(boldFont);
    const QString subtitle = action->property("subtitle").toString();
    QVector<QString> lines(2);
    // Only a subtitle wider than that is split; one that fits stays on the first line.
    if (boldMetrics.horizontalAdvance(subtitle) <= availableWidth)
        lines[0] = subtitle;
    else
        lines = splitInTwoLines(subtitle, boldMetrics, availableWidth);
    for (int i = 0; i < 2; ++i) {
        if (!lines[i].isEmpty())
            drawShadowedText(&painter,
                             QRectF(0, iconBottom + 5 + i * lineHeight, r.width(), lineHeight),
                             lines[i], enabled, textPen);
    }

    if (!icon().isNull()) {
        QStyleOption arrow;
        arrow.initFrom(this);
        // The arrow gets the strip from 16 to 8 pixels short of the right edge, over the full
        // height.
        arrow.rect = r.adjusted(r.width() - 16, 0, -8, 0);
        StyleHelper::drawArrow(QStyle::PE_IndicatorArrowRight, &painter, &arrow);
    }
}

QSize FancyToolButton::sizeHint() const
{
    // Example: with an icon under 64 by 38, a line height of 14 and a non-empty heading, the
    // height is 38 + 10 + 16 + 30 = 94 pixels.
    QSizeF size = iconSize().expandedTo(QSize(64, 38));
    const QAction *action = defaultAction();
    if (action && action->property("titledAction").toBool()) {
        const qreal lineHeight = QFontMetrics(sidebarFont(font(), true)).height();
        size += QSizeF(0, 10);
        if (!action->property("heading").toString().isEmpty())
            size += QSizeF(0, lineHeight + 2);
        size += QSizeF(0, 2 * lineHeight + 2);
    }
    return size.toSize();
}

QSize FancyToolButton::minimumSizeHint() const
{
    return QSize(8, 8);
}

void FancyToolButton::actionChanged()
{
    // Without a default action the visibility is left as it is.
    if (const QAction *action = defaultAction())
        setVisible(action->isVisible());
}
