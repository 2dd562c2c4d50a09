#include "scheduleitem.h"

namespace station {

ScheduleItem::ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record)
    : ScadaObject(scene, record, ITEM_SCHEDULER)
{
}

} // namespace station
