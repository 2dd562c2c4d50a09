#ifndef STATION_SCHEDULEITEM_H
#define STATION_SCHEDULEITEM_H

#include "scadaobject.h"

namespace station {

// A schedule on a live page: a component object of item type 3 that keeps
// its schedule tags requested. Its value word and dialog are not built here yet.
class ScheduleItem : public ScadaObject
{
    Q_OBJECT
public:
    ScheduleItem(ScadaScene *scene, ScheduleItemLoadData_t *record);
};

} // namespace station

#endif
