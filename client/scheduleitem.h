#ifndef STATION_SCHEDULEITEM_H
#define STATION_SCHEDULEITEM_H

#include "scadaobject.h"

#include <functional>

namespace station {

// A schedule on a live page: a component object of item type 3 standing for
// its schedule tags. It shows an analogue clock of the station's time
// (repainted with the page, no timer of its own); a left press opens the
// schedule words of its tags for editing.
class ScheduleItem : public ScadaObject {
    Q_OBJECT
public:
    ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record);
    ~ScheduleItem() override;

    ScheduleItemLoadData_t *data() const { return m_scheduleData; }
    void setData(ScheduleItemLoadData_t *record) { m_scheduleData = record; }
    void onClicked() { }

    // Reads the words of the schedule tags, shows them in the schedule
    // dialog and, when it is confirmed by a user who is not a guest, writes
    // each word back to its tag.
    void editSchedule() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The time the clocks show (null: the station's); tests set their own.
    static void setClock(std::function<QTime()> clock);
    // The clock face of a w x h item at the given time.
    static void paintClock(QPainter *painter, int w, int h, const QTime &time);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ScheduleItemLoadData_t *m_scheduleData; // the page data's, not ours
};

} // namespace station

#endif
