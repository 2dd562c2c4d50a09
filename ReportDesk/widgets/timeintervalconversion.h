#ifndef TIMEINTERVALCONVERSION_H
#define TIMEINTERVALCONVERSION_H

#include <QtGlobal>

#include "reportquerydata.h"

namespace reportdesk {

// Length in ms of the "Within the Last" units (minute ... year of 365.2422
// days) by the unit list's index; 0 outside the list.
qint64 lastUnitMs(int index);

// Works out startTime and endTime of an interval at the moment now (ms since
// the epoch, local calendar): "within the last" ends now, "exact" covers the
// period holding timeValue, "relative" the period timeValue periods from now.
void convertTimeDefToTimeInterval(TimeIntervalDef &ti, qint64 now);

} // namespace reportdesk

#endif
