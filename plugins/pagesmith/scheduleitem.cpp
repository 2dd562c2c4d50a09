/*
 * Implements the scheduler item. Each constructor pairs the root item with a
 * ScheduleItemLoadData_t record held in m_record: a fresh record, a given one, or a copy of
 * another item's. Painting draws a clock that shows the current time in the item's box. A double
 * click edits the record's schedule tags in a dialog and marks the page modified.
 */
#include "scheduleitem.h"

#include "scadamainwidget.h"
#include "scadascene.h"
#include "scheduleitemdialog.h"
#include "tagchannelitemmodel.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTime>

namespace pagesmith {

// The fresh record is tagged ITEM_SCHEDULER, named Scheduler, and stores the item's current z
// value.
ScheduleItem::ScheduleItem(ScadaScene *scene)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<ScheduleItemLoadData_t>(rootData(), ITEM_SCHEDULER, 64, 64))
{
    rootData()->name = QStringLiteral("Scheduler");
    rootData()->zVal = static_cast<int>(zValue());
    calculateRotation();
}

ScheduleItem::ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
    // A given record is set to the scheduler type, whatever type it held before.
    rootData()->itemType = ITEM_SCHEDULER;
}

ScheduleItem::ScheduleItem(ScheduleItem *source, ScadaScene *scene)
    : RootScadaItem(scene, *source)
    , m_record(copiedRecord(*source->schdata(), rootData()))
{
    // the copy keeps its source's rotation and group z value; the caller
    // gives it its group id
    rootData()->itemType = ITEM_SCHEDULER;
    setPos(scadaItemX(), scadaItemY());
}

QRectF ScheduleItem::boundingRect() const
{
    return QRectF(0, 0, scadaItemW(), scadaItemH());
}

QPainterPath ScheduleItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void ScheduleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The save and restore keep drawClock's translation, scale and rotations from leaking out of
    // this paint.
    drawHandleMarker(painter);
    if (isSelected())
        drawSelectionFrame(painter, scadaItemW(), scadaItemH());
    painter->save();
    drawClock(painter, scadaItemW(), scadaItemH(), QTime::currentTime());
    painter->restore();
}

void ScheduleItem::drawClock(QPainter *painter, int w, int h, const QTime &time)
{
    // Hands are drawn on a face of radius 100 around the origin and point up before rotation.
    static const QPoint hourHand[3] = {QPoint(7, 8), QPoint(-7, 8), QPoint(0, -40)};
    static const QPoint minuteHand[3] = {QPoint(7, 8), QPoint(-7, 8), QPoint(0, -70)};
    const QColor hourColor(127, 0, 127);
    const QColor minuteColor(0, 127, 127, 191);
    const int side = qMin(w, h);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->save();
    painter->setPen(QPen(hourColor, 3));
    painter->setBrush(Qt::white);
    // The face fills the whole box and so becomes an ellipse when w and h differ, while the hands
    // and ticks scale to the shorter side.
    painter->drawEllipse(QRectF(0, 0, w, h));
    painter->restore();

    // In a 64 by 128 box, side 64 gives a scale of 0.32, so the tick ends at 96 land 30.72 px from
    // the centre.
    painter->translate(w / 2, h / 2);
    painter->scale(side / 200.0, side / 200.0);

    painter->setPen(Qt::NoPen);
    painter->setBrush(hourColor);
    painter->save();
    // The hour hand turns 30 degrees per hour plus the minutes' share: 15:30 gives 30 * 15.5 =
    // 465, which is 105 degrees past 12.
    painter->rotate(30.0 * (time.hour() + time.minute() / 60.0));
    painter->drawConvexPolygon(hourHand, 3);
    painter->restore();

    painter->setPen(QPen(hourColor, 10));
    for (int i = 0; i < 12; ++i) {
        painter->drawLine(78, 0, 96, 0);
        painter->rotate(30.0);
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(minuteColor);
    painter->save();
    // The minute hand turns 6 degrees per minute with the seconds as a fraction: 20 min 30 s gives
    // 6 * 20.5 = 123 degrees.
    painter->rotate(6.0 * (time.minute() + time.second() / 60.0));
    painter->drawConvexPolygon(minuteHand, 3);
    painter->restore();

    painter->setPen(minuteColor);
    // Every fifth tick is skipped because an hour mark already sits there; the 59 turns in the
    // loop and the one after it make 360 degrees.
    for (int j = 1; j < 60; ++j) {
        painter->rotate(6.0);
        if (j % 5 != 0)
            painter->drawLine(92, 0, 96, 0);
    }
    painter->rotate(6.0);
}

void ScheduleItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    ScadaScene *scene = scadaScene();
    // Guarded pointers are needed because the modal exec below runs the event loop, during which
    // the main widget or this item may be destroyed.
    QPointer<ScadaMainWidget> widget = scene ? scene->getMainWidget() : nullptr;
    QPointer<ScheduleItem> self(this);
    TagChannelItemModel *tags = widget ? widget->getTgchModel() : nullptr;
    ScheduleItemDialog dialog(tags ? tags->getTagModel() : nullptr);
    dialog.setTagList(m_record.get()->scheduleTags);
    // If the item was destroyed while the dialog was open, the record is left alone.
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    m_record.get()->scheduleTags = dialog.getTagList();
    // a change the page must save; no undo step for dialog edits
    if (widget)
        emit widget->modified();
}

} // namespace pagesmith
