#ifndef CP56TIME2A_H
#define CP56TIME2A_H

#include <QtGlobal>

class QDateTime;

// The seven-octet time tag of IEC 60870-5-4, as its fields. The invalid,
// summer-time and day-of-week bits are not kept: the tags are read as the
// local time of this machine.
struct cp56time2a_t
{
    quint16 msec = 0;   // milliseconds including seconds, 0..59999
    quint8 minute = 0;  // 0..59
    quint8 hour = 0;    // 0..23
    quint8 day = 0;     // 1..31
    quint8 month = 0;   // 1..12
    quint8 year = 0;    // 0..99, counted from 2000
};

constexpr int CP56TIME2A_SIZE = 7;

// Reads the fields from the seven octets at data.
cp56time2a_t cp56time2a_read(const uchar *data);
// Writes the local time of `time` as seven octets; returns 7.
int cp56time2a_write(uchar *data, const QDateTime &time);
// True when every field is in range and the date exists (cheap; a minute
// skipped by daylight saving is caught by the conversion).
bool cp56time2a_valid(const cp56time2a_t &time);
// Milliseconds since 1970 of the tag read as local time; 0 for a null pointer
// or fields that do not form a valid date and time.
qint64 stdlib_CP56Time2_to_EpochMs(const cp56time2a_t *time);

#endif
