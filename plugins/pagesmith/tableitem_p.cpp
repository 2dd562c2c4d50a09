#include "tableitem_p.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

namespace pagesmith {

namespace {
const QColor kSelectionBlue(QStringLiteral("#2196F3"));
constexpr int kDirections = 8;
}

TableItem_p::TableItem_p(QWidget *parent)
    : QTableWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->hide();
}

void TableItem_p::setSelected(bool selected)
{
    m_selected = selected;
    if (!selected) {
        setCurrentCell(-1, -1);
        clearSelection();
    }
}

QRectF TableItem_p::resizeRect(const QRectF &r, int direction)
{
    const qreal right = r.x() + r.width() - 10;
    const qreal bottom = r.y() + r.height() - 10;
    const qreal midX = (r.x() + r.width()) / 2 - 10;
    const qreal midY = (r.y() + r.height()) / 2 - 10;
    QPointF topLeft;
    switch (direction) {
    case 0: topLeft = QPointF(right, bottom); break;
    case 1: topLeft = QPointF(midX, bottom); break;
    case 2: topLeft = QPointF(0, bottom); break;
    case 3: topLeft = QPointF(0, midY); break;
    case 4: topLeft = QPointF(0, 0); break;
    case 5: topLeft = QPointF(midX, 0); break;
    case 6: topLeft = QPointF(right, 0); break;
    case 7: topLeft = QPointF(right, midY); break;
    default: return QRectF();
    }
    return QRectF(topLeft, QSizeF(10, 10));
}

void TableItem_p::drawResizeControls(QPainter *painter, const QRect &rect)
{
    const QRectF r(rect.x(), rect.y(), rect.width(), rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(QBrush(Qt::white));
    painter->setPen(QPen(Qt::darkGray, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int d = 0; d < kDirections; ++d)
        painter->drawEllipse(resizeRect(r, d));
    painter->setBrush(QBrush(kSelectionBlue));
    painter->setPen(QPen(kSelectionBlue, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int d = 0; d < kDirections; ++d)
        painter->drawEllipse(resizeRect(r, d).adjusted(2, 2, -2, -2));
    painter->restore();
}

void TableItem_p::paintEvent(QPaintEvent *event)
{
    QTableWidget::paintEvent(event);
    if (!m_selected)
        return;
    // Frame and handles follow the whole viewport: a partial repaint (one cell)
    // would otherwise draw them around that cell. The painter clips to the event.
    const QRect e = viewport()->rect();
    QPainter painter(viewport());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kSelectionBlue, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(QRect(e.topLeft(), QPoint(e.right() - 1, e.bottom() - 1)));
    drawResizeControls(&painter, e);
}

} // namespace pagesmith
