/*
 * Implements the chart item: a rectangle on the page that keeps a chart's settings in a record and
 * draws a fixed preview in that record's colours. Three constructors cover a new item with
 * defaults, an item built around a loaded record, and a copy of another item that gets its own
 * copied record. Double-click edits the record through a dialog and marks the page modified;
 * right-click shows the shared item menu.
 */
#include "realtimechartitem.h"

#include "rtchartitemdialog.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "tagchannelitemmodel.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>

namespace pagesmith {

RealTimeChartItem::RealTimeChartItem(ScadaScene *scene)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<RealTimeChartItemLoadData_t>(rootData(), ITEM_RTCHART, 128, 128))
{
    rootData()->name = QStringLiteral("RTChart");
    // zVal records the item's current z value, truncated to an integer.
    rootData()->zVal = static_cast<int>(zValue());
    RealTimeChartItemLoadData_t *r = m_record.get();
    r->bgColor = QStringLiteral("#000");
    r->txtColor = QStringLiteral("#FFF");
    r->showLegend = true;
    r->followLastVal = true;
    r->rescaleValAxis = true;
    r->showLastSeconds = 360;
    r->upperLimit = 0;
    r->lowerLimit = 0;
    calculateRotation();
}

RealTimeChartItem::RealTimeChartItem(ScadaScene *scene, RealTimeChartItemLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
    // Set again on the loaded placement, so the type is ITEM_RTCHART whatever the file said.
    rootData()->itemType = ITEM_RTCHART;
}

RealTimeChartItem::RealTimeChartItem(RealTimeChartItem *source, ScadaScene *scene)
    : RootScadaItem(scene, *source)
    , m_record(copiedRecord(*source->chrtdata(), rootData()))
{
    rootData()->itemType = ITEM_RTCHART;
    // A copy starts at the copied x and y.
    setPos(scadaItemX(), scadaItemY());
}

QRectF RealTimeChartItem::boundingRect() const
{
    return QRectF(0, 0, scadaItemW(), scadaItemH());
}

QPainterPath RealTimeChartItem::shape() const
{
    QPainterPath path;
    // Hit-testing and selection use the full rectangle, not only the painted pixels.
    path.addRect(boundingRect());
    return path;
}

void RealTimeChartItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const RealTimeChartItemLoadData_t *r = m_record.get();
    const int W = scadaItemW();
    const int H = scadaItemH();
    const QColor text(r->txtColor);
    // The margins are integer fractions: W/15 on each side horizontally and H/10 vertically. For a
    // 150 x 100 item the plot is (10, 10, 130, 80).
    const QRectF plot(W / 15, H / 10, W - 2 * (W / 15), H - 2 * (H / 10));

    painter->save();
    // A 3-pixel white border surrounds the background colour.
    painter->fillRect(QRect(0, 0, W, H), Qt::white);
    painter->fillRect(QRect(3, 3, W - 6, H - 6), QColor(r->bgColor));

    painter->setPen(QPen(Qt::red, 1));
    // A fixed sketch at fixed fractions of the size, not data; for H = 100 the first point's y is
    // 100/1.3, about 76.9.
    const QPointF curve[7] = {{double(W / 8), H / 1.3},     {double(W / 4), double(H / 2)},
                              {double(3 * W / 8), H / 1.8}, {double(W / 2), H / 2.5},
                              {double(5 * W / 8), H / 2.2}, {double(3 * W / 4), double(H / 4)},
                              {double(7 * W / 8), double(H / 3)}};
    painter->drawPolyline(curve, 7);

    painter->setPen(QPen(text, 1, Qt::SolidLine));
    // Solid axes run along the plot's bottom and left; the dotted frame and the two half-rects
    // below split it into quarters.
    painter->drawLine(plot.bottomLeft(), plot.bottomRight());
    painter->drawLine(plot.bottomLeft(), plot.topLeft());

    painter->setPen(QPen(text, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(plot);
    painter->drawRect(QRectF(plot.x(), plot.y(), plot.width() / 2, plot.height()));
    painter->drawRect(QRectF(plot.x(), plot.y() + plot.height() / 2, plot.width(), plot.height() / 2));

    QFont font = painter->font();
    // a pixel size of 0 is refused; tiny charts get 1-pixel labels
    font.setPixelSize(qMax(1, H / 25));
    painter->setFont(font);
    painter->drawText(QPointF(W / 2, static_cast<int>(H / 1.02)), tr("Date"));
    painter->save();
    // Rotates about (5, H/2): translate there, rotate by -90 degrees, translate back, so the Value
    // label reads bottom to top.
    painter->translate(5, H / 2);
    painter->rotate(-90);
    painter->translate(-5, -(H / 2));
    painter->drawText(QPointF(5, static_cast<int>(H / 1.8)), tr("Value"));
    painter->restore();
    // The inner restore undoes the rotation; the outer one restores the pen, font and transform
    // before the handle is drawn.
    painter->restore();

    drawHandleMarker(painter);
    if (isSelected())
        drawSelectionFrame(painter, W, H);
}

void RealTimeChartItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    selectForMenu(this);
    // the menu's actions may delete this item: nothing after it
    showItemMenu(scadaScene(), event);
}

void RealTimeChartItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    ScadaScene *scene = scadaScene();
    // QPointer tracks the main widget and this item across the modal dialog, since either may be
    // deleted while exec() runs.
    QPointer<ScadaMainWidget> widget = scene ? scene->getMainWidget() : nullptr;
    QPointer<RealTimeChartItem> self(this);
    TagChannelItemModel *tags = widget ? widget->getTgchModel() : nullptr;
    // Without a scene, a main widget or a tag model, the dialog gets a null model.
    RTChartItemDialog dialog(tags ? tags->getTagModel() : nullptr);
    {
        const RealTimeChartItemLoadData_t *r = m_record.get();
        dialog.setTagList(r->chartTags);
        dialog.setBgColor(QColor(r->bgColor));
        dialog.setTxtColor(QColor(r->txtColor));
        dialog.setShowLegend(r->showLegend);
        dialog.setFollowLast(r->followLastVal);
        dialog.setRescaleValueAxis(r->rescaleValAxis);
        dialog.setLastSeconds(r->showLastSeconds);
        dialog.setLimits(r->lowerLimit, r->upperLimit);
    }
    // A cancelled dialog or a deleted item changes nothing; self must be checked before any member
    // is touched.
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The record is fetched again after exec(), not kept from before the dialog.
    RealTimeChartItemLoadData_t *r = m_record.get();
    r->chartTags = dialog.getTagList();
    // Colours are stored as QColor::name() strings in #rrggbb form, so any alpha is dropped.
    r->bgColor = dialog.getBgColor().name();
    r->txtColor = dialog.getTxtColor().name();
    r->showLegend = dialog.getShowLegend();
    r->followLastVal = dialog.getFollowLast();
    r->rescaleValAxis = dialog.getRescaleValueAxis();
    r->showLastSeconds = dialog.getLastSeconds();
    r->lowerLimit = dialog.getLowerLimit();
    r->upperLimit = dialog.getUpperLimit();
    // Repaints with the new settings.
    update();
    // a change the page must save; no undo step for dialog edits
    if (widget)
        emit widget->modified();
}

} // namespace pagesmith
