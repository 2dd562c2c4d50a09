#include "tableitem_p.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

namespace pagesmith {

namespace {
const QColor kSelectionBlue(QStringLiteral("#2196F3"));
constexpr int kDirections = 8;
constexpr qreal kHandleSize = 10;

// Left and top edges of the handle squares inside r: columns 0, midX and
// right, rows 0, midY and bottom.
struct HandleEdges {
    explicit HandleEdges(const QRectF &r)
        : right(r.x() + r.width() - kHandleSize)
        , bottom(r.y() + r.height() - kHandleSize)
        , midX((r.x() + r.width()) / 2 - kHandleSize)
        , midY((r.y() + r.height()) / 2 - kHandleSize)
    {
    }
    qreal right, bottom, midX, midY;
};
} // namespace

TableItem_p::TableItem_p(QWidget *parent)
    : QTableWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->hide();
    // The scroll area grabs a touch pan on its viewport, so the gesture
    // manager inspects every mouse event sent there, hover moves included.
    // Embedded in a page the viewport gets no touch events, and with the
    // scroll bars off a pan would only shift the cells out of the frame.
    viewport()->ungrabGesture(Qt::PanGesture);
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
    const HandleEdges e(r);
    QPointF topLeft;
    switch (direction) {
    case 0: topLeft = QPointF(e.right, e.bottom); break;
    case 1: topLeft = QPointF(e.midX, e.bottom); break;
    case 2: topLeft = QPointF(0, e.bottom); break;
    case 3: topLeft = QPointF(0, e.midY); break;
    case 4: topLeft = QPointF(0, 0); break;
    case 5: topLeft = QPointF(e.midX, 0); break;
    case 6: topLeft = QPointF(e.right, 0); break;
    case 7: topLeft = QPointF(e.right, e.midY); break;
    default: return QRectF();
    }
    return QRectF(topLeft, QSizeF(kHandleSize, kHandleSize));
}

int TableItem_p::handleAt(const QRectF &r, const QPointF &p)
{
    // Hover tracking asks on every move, and most points lie in none of the
    // squares' columns or rows: those need no square at all.
    const HandleEdges e(r);
    const auto within = [](qreal v, qreal start) { return v >= start && v <= start + kHandleSize; };
    if (!(within(p.x(), 0) || within(p.x(), e.midX) || within(p.x(), e.right))
        || !(within(p.y(), 0) || within(p.y(), e.midY) || within(p.y(), e.bottom)))
        return -1;
    for (int d = 0; d < kDirections; ++d)
        if (resizeRect(r, d).contains(p))
            return d;
    return -1;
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
