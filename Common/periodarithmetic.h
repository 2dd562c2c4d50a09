#ifndef PERIODARITHMETIC_H
#define PERIODARITHMETIC_H

#include <QtGlobal>

// Move a time (ms since the epoch) to the start of its local calendar period,
// then by whole periods. Years, months, weeks and days step on the local
// calendar; hours and minutes step as elapsed time.
void calculateShiftYear(qint64 &start, int shift);
void calculateShiftMonth(qint64 &start, int shift);
void calculateShiftWeek(qint64 &start, int shift);
void calculateShiftDay(qint64 &start, int shift);
void calculateShiftHour(qint64 &start, int shift);
void calculateShiftMinute(qint64 &start, int shift);

#endif // PERIODARITHMETIC_H
