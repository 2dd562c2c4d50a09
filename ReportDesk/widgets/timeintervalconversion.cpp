/*
 * Turns a stored interval definition into absolute start and end times in ms. It picks a period
 * shift function from timePeriod and applies that function to the start and the end.
 */
#include "timeintervalconversion.h"

#include "periodarithmetic.h"

namespace reportdesk {

namespace {
using ShiftFn = void (*)(qint64 &, int);

ShiftFn shiftFor(int period)
{
    switch (period) {
    case PERIOD_MIN:
        return calculateShiftMinute;
    case PERIOD_HOURLY:
        return calculateShiftHour;
    case PERIOD_DAILY:
        return calculateShiftDay;
    case PERIOD_WEEKLY:
        return calculateShiftWeek;
    case PERIOD_MONTHLY:
        return calculateShiftMonth;
    case PERIOD_YEARLY:
        return calculateShiftYear;
    default:
        return nullptr;
    }
}
} // namespace

qint64 lastUnitMs(int index)
{
    static const qint64 units[] = {60000LL, 3600000LL, 86400000LL, 604800000LL, 2592000000LL, 31556926000LL};
    return index >= 0 && index < 6 ? units[index] : 0;
}

void convertTimeDefToTimeInterval(TimeIntervalDef &ti, qint64 now)
{
    const ShiftFn shift = shiftFor(ti.timePeriod);
    switch (ti.intervaltip) {
    case TINTERVAL_WITHINLAST:
        // Here timeValue is a length in ms: 2 hours (7200000) gives the interval from now -
        // 7200000 to now.
        ti.startTime = now - ti.timeValue;
        ti.endTime = now;
        break;
    case TINTERVAL_ON_EXACT_TIME:
        ti.startTime = ti.timeValue;
        // For an unknown timePeriod there is no shift, so startTime is still set but endTime keeps
        // whatever it held.
        if (shift) {
            shift(ti.startTime, 0);
            ti.endTime = ti.startTime;
            shift(ti.endTime, 1);
        }
        break;
    case TINTERVAL_ON_RELATIVE_TIME:
        ti.startTime = now;
        if (shift) {
            // Here timeValue counts periods, so it is narrowed to int; the end lies one period
            // after the shifted start.
            shift(ti.startTime, int(ti.timeValue));
            ti.endTime = ti.startTime;
            shift(ti.endTime, 1);
        }
        break;
    // "More than", "between" and any other kind pass through with their times unchanged.
    default:
        break;
    }
}

} // namespace reportdesk
