/*
 * Covers its parent with a see-through widget and paints only a grey band of BandHeight pixels at
 * the top, with the text centred in it.
 */
#include "disableoverlay.h"

#include <QPainter>

namespace station {

DisableOverlay::DisableOverlay(QWidget *parent)
    : OverlayWidget(parent)
    , m_text(tr("Connection Lost"))
{
    // Sized to the parent once; later parent resizes are not followed here.
    if (parent)
        resize(parent->size());
    setAttribute(Qt::WA_TranslucentBackground);
}

void DisableOverlay::setText(const QString &text)
{
    m_text = text;
    update();
}

void DisableOverlay::setFontSize(int pointSize)
{
    m_fontSize = pointSize;
    update();
}

void DisableOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A rect built from two corners includes both, so the -1 makes the band exactly width × 50.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(width() - 1, BandHeight - 1)), QColor(50, 50, 50, 128));
    painter.setPen(QColor(200, 200, 255));
    QFont font(QStringLiteral("arial,helvetica"));
    font.setPointSize(m_fontSize);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width(), BandHeight), Qt::AlignCenter, m_text);
}

} // namespace station
