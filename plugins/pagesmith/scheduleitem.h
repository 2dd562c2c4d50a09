#ifndef PAGESMITH_SCHEDULEITEM_H
#define PAGESMITH_SCHEDULEITEM_H

#include "rootscadaitem.h"

namespace pagesmith {

// A clock face showing the scheduled tags.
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

private:
    ItemRecord<ScheduleItemLoadData_t> m_record;
};

} // namespace pagesmith

#endif
