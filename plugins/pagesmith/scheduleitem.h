#ifndef PAGESMITH_SCHEDULEITEM_H
#define PAGESMITH_SCHEDULEITEM_H

#include "rootscadaitem.h"

namespace pagesmith {

// A scheduler on the page: the scheduler tags the station offers there,
// drawn as an analog clock.
class ScheduleItem : public RootScadaItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 9 };

    explicit ScheduleItem(ScadaScene *scene);
    ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record);
    ScheduleItem(ScheduleItem *source, ScadaScene *scene);

    int type() const override { return Type; }
    ScheduleItemLoadData_t *schdata() const { return m_record.get(); }
    void setSchData(ScheduleItemLoadData_t *record) { m_record = ItemRecord<ScheduleItemLoadData_t>(record); }

    // The item's own w x h: the clock ignores rotation.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Draws the clock face for the time into the w x h box.
    static void drawClock(QPainter *painter, int w, int h, const QTime &time);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ItemRecord<ScheduleItemLoadData_t> m_record;
};

} // namespace pagesmith

#endif
