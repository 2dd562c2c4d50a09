/*
 * Implements the clock item of a schedule. A left press runs editSchedule, which reads each
 * schedule tag's word through the object's Comm, shows the words in ScheduleItemDialog and writes
 * the edited words back. paint draws a clock face through the static paintClock at the time given
 * by the shared clock function, or the current time when none is set.
 */
#include "scheduleitem.h"

#include "comm.h"
#include "scheduleitemdialog.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTime>

namespace station {

ScheduleItem::ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record)
    : ScadaObject(scene, record, ITEM_SCHEDULER)
    , m_scheduleData(record)
{
}

ScheduleItem::~ScheduleItem() = default;

void ScheduleItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        ScadaObject::mousePressEvent(event);
        return;
    }
    // Accepting the press keeps it from reaching the base handler.
    event->accept();
    editSchedule();
}

void ScheduleItem::editSchedule()
{
    if (!m_scheduleData)
        return;
    // The page may be cleared while the dialog runs: keep what the write needs.
    const QList<int> tags = m_scheduleData->scheduleTags;
    // The QPointer becomes null if the Comm is destroyed while the modal dialog runs, and the
    // checks after exec rely on that.
    QPointer<Comm> comm = commInterface();
    QList<unsigned long> words;
    for (int id : tags) {
        // Every tag gets a word, 0 when it cannot be read, so words and tags stay index-aligned
        // for the write loop.
        unsigned long word = 0;
        if (comm && TagIdCheck::isValidTagId(id)) {
            QVariant value;
            comm->bus_read_etiket_value(&value, static_cast<unsigned long>(id));
            word = value.toUInt();
        }
        words << word;
    }
    ScheduleItemDialog dialog;
    dialog.setTagValues(words);
    // A rejected dialog, a lost Comm or a guest role writes nothing.
    if (dialog.exec() != QDialog::Accepted || !comm || (comm->getRoles() & USER_ROLE_GUEST))
        return;
    dialog.updateValues();
    for (int i = 0; i < tags.size(); ++i) {
        if (!TagIdCheck::isValidTagId(tags.at(i)))
            continue;
        QVariant value = QVariant::fromValue(words.at(i));
        comm->bus_write_etiket_value(&value, static_cast<unsigned long>(tags.at(i)));
    }
}

namespace {
// Shared by every ScheduleItem; while it is empty, paint uses the current time.
std::function<QTime()> g_clock;
}

void ScheduleItem::setClock(std::function<QTime()> clock)
{
    g_clock = std::move(clock);
}

void ScheduleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintClock(painter, scadaItemW(), scadaItemH(), g_clock ? g_clock() : QTime::currentTime());
}

void ScheduleItem::paintClock(QPainter *painter, int w, int h, const QTime &time)
{
    static const QPoint hourHand[3] = { QPoint(7, 8), QPoint(-7, 8), QPoint(0, -40) };
    static const QPoint minuteHand[3] = { QPoint(7, 8), QPoint(-7, 8), QPoint(0, -70) };
    const QColor hourColor(127, 0, 127);
    const QColor minuteColor(0, 127, 127, 191);
    // Drawing uses a 200-unit square centred on the item and scaled to the shorter side. For
    // example, w 100 and h 80 give a scale of 0.4 and hour ticks 35.2 to 38.4 pixels from the
    // centre. Only the rim ellipse follows the full w x h.
    const int side = qMin(w, h);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->save();
    painter->setPen(QPen(hourColor, 3));
    painter->setBrush(Qt::white);
    painter->drawEllipse(QRect(0, 0, w, h));
    painter->restore();

    painter->translate(w / 2, h / 2);
    painter->scale(side / 200.0, side / 200.0);

    painter->setPen(Qt::NoPen);
    painter->setBrush(hourColor);
    painter->save();
    // 30 degrees per hour plus the minute fraction: 15:30 gives 465 degrees, which is the same as
    // 105.
    painter->rotate(30.0 * (time.hour() + time.minute() / 60.0));
    painter->drawConvexPolygon(hourHand, 3);
    painter->restore();

    painter->setPen(hourColor);
    for (int i = 0; i < 12; ++i) {
        painter->drawLine(88, 0, 96, 0);
        // Twelve 30-degree turns add up to 360, so the rotation ends where it started before the
        // minute hand is drawn.
        painter->rotate(30.0);
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(minuteColor);
    painter->save();
    painter->rotate(6.0 * (time.minute() + time.second() / 60.0));
    painter->drawConvexPolygon(minuteHand, 3);
    painter->restore();

    painter->setPen(minuteColor);
    // Every fifth step is skipped because an hour tick already sits there.
    for (int j = 1; j < 60; ++j) {
        painter->rotate(6.0);
        if (j % 5 != 0)
            painter->drawLine(92, 0, 96, 0);
    }
    painter->restore();
}

} // namespace station
