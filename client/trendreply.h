#ifndef STATION_TRENDREPLY_H
#define STATION_TRENDREPLY_H

#include "tagdefinitions.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace station {

// The server's answer to a trend request: one double (the largest logging
// period of the asked tags, seconds), then per tag an int32 id, an int32 row
// count and that many rows of int32 log id, int32 tag id, double value and
// int64 log time in ms, in QDataStream's default order. The counts come from
// the wire: each is checked against the bytes left before anything is read
// or reserved for it.
class TrendReply
{
public:
    static constexpr int RowBytes = 4 + 4 + 8 + 8;

    // Reads a whole reply. On success each block's rows replace that tag's
    // entry of logs (tags the reply does not name keep theirs) and *margin
    // takes the leading double. A damaged reply changes neither and says why.
    // Blocks of ids outside the tag table are skipped; a margin that is not
    // a finite, non-negative number counts as damage.
    static bool parse(const QByteArray &bytes, QHash<int, QList<TagLog>> &logs, double *margin,
                      QString *why = nullptr);
};

} // namespace station

#endif
