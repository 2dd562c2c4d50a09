#include "periodarithmetic.h"

#include <QDateTime>

namespace {

// Local midnight of a date. A midnight that falls into a DST gap does not
// exist; take the first valid local time after it instead.
qint64 localDayStart(const QDate &date)
{
    QDateTime dt(date, QTime(0, 0), Qt::LocalTime);
    if (!dt.isValid()) {
        for (int minutes = 15; minutes <= 24 * 60 && !dt.isValid(); minutes += 15)
            dt = QDateTime(date, QTime(0, 0).addSecs(minutes * 60), Qt::LocalTime);
    }
    return dt.toMSecsSinceEpoch();
}

QDate localDate(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date();
}

} // namespace

void calculateShiftYear(qint64 &start, int shift)
{
    const QDate d = localDate(start);
    start = localDayStart(QDate(d.year(), 1, 1).addYears(shift));
}

void calculateShiftMonth(qint64 &start, int shift)
{
    const QDate d = localDate(start);
    start = localDayStart(QDate(d.year(), d.month(), 1).addMonths(shift));
}

void calculateShiftWeek(qint64 &start, int shift)
{
    const QDate d = localDate(start);
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    start = localDayStart(monday.addDays(qint64(shift) * 7));
}

void calculateShiftDay(qint64 &start, int shift)
{
    start = localDayStart(localDate(start).addDays(shift));
}

// Hours and minutes are truncated by taking off the local sub-fields, so an
// hour inside a DST fold keeps its own offset instead of the first match.
void calculateShiftHour(qint64 &start, int shift)
{
    const QTime t = QDateTime::fromMSecsSinceEpoch(start, Qt::LocalTime).time();
    start -= (qint64(t.minute()) * 60 + t.second()) * 1000 + t.msec();
    start += qint64(shift) * 3600 * 1000;
}

void calculateShiftMinute(qint64 &start, int shift)
{
    const QTime t = QDateTime::fromMSecsSinceEpoch(start, Qt::LocalTime).time();
    start -= qint64(t.second()) * 1000 + t.msec();
    start += qint64(shift) * 60 * 1000;
}
