// libs: StationCore
// Hostile bytes as the server's answer to a trend request, the way a chart
// item and the report tab read it.
#include "trendreply.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QHash<int, QList<TagLog>> logs;
    double margin = 0;
    station::TrendReply::parse(bytes, logs, &margin);
    return 0;
}
