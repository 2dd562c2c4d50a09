#ifndef LOGPAGESTART_H
#define LOGPAGESTART_H

#include <QtGlobal>

#include <limits>

// Where an exact page of a log report begins: the rows logged at or after
// fromTime, less the first skip of them (rows of that millisecond already shown
// on earlier pages). The default is the start of the interval.
struct LogPageStart
{
    qint64 fromTime = std::numeric_limits<qint64>::min();
    int skip = 0;
    bool operator==(const LogPageStart &o) const { return fromTime == o.fromTime && skip == o.skip; }
};

#endif
