#include "cp56time2a.h"

#include "octetfield.h"

#include <QDateTime>

namespace {

// The local date and time of the tag at the start of its minute; invalid when
// a field is out of range or the local clock skips that minute.
QDateTime minuteStart(const cp56time2a_t &t)
{
    if (!cp56time2a_valid(t))
        return {};
    const QDate date(2000 + t.year, t.month, t.day);
    const QDateTime dt(date, QTime(t.hour, t.minute), Qt::LocalTime);
    // Qt moves a time inside a daylight-saving gap; such a tag names no instant
    if (!dt.isValid() || dt.time() != QTime(t.hour, t.minute) || dt.date() != date)
        return {};
    return dt;
}

} // namespace

cp56time2a_t cp56time2a_read(const uchar *data)
{
    cp56time2a_t t;
    t.msec = quint16(iec10x::str_get_integer(data, 2));
    t.minute = data[2] & 0x3F;
    t.hour = data[3] & 0x1F;
    t.day = data[4] & 0x1F;
    t.month = data[5] & 0x0F;
    t.year = data[6] & 0x7F;
    return t;
}

int cp56time2a_write(uchar *data, const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    iec10x::str_put_integer(data, t.second() * 1000 + t.msec(), 2);
    data[2] = uchar(t.minute());
    data[3] = uchar(t.hour());
    data[4] = uchar(d.day() | (d.dayOfWeek() << 5));
    data[5] = uchar(d.month());
    data[6] = uchar(d.year() % 100);
    return CP56TIME2A_SIZE;
}

bool cp56time2a_valid(const cp56time2a_t &t)
{
    return t.msec <= 59999 && t.minute <= 59 && t.hour <= 23
        && QDate::isValid(2000 + t.year, t.month, t.day);
}

qint64 stdlib_CP56Time2_to_EpochMs(const cp56time2a_t *time)
{
    if (!time)
        return 0;
    const QDateTime start = minuteStart(*time);
    if (!start.isValid())
        return 0;
    return start.toMSecsSinceEpoch() + time->msec;
}
