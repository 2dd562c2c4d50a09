#include "scheduleitem.h"

namespace pagesmith {

ScheduleItem::ScheduleItem(ScadaScene *scene)
    : RootScadaItem(scene, nullptr)
    , m_record(freshRecord<ScheduleItemLoadData_t>(rootData(), ITEM_SCHEDULER, 100, 100))
{
    calculateRotation();
}

ScheduleItem::ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record)
    : RootScadaItem(scene, placementOf(record))
    , m_record(record)
{
}

ScheduleItem::ScheduleItem(ScheduleItem *source, ScadaScene *scene)
    : RootScadaItem(scene, *source)
    , m_record(copiedRecord(*source->schdata(), rootData()))
{
}

} // namespace pagesmith
