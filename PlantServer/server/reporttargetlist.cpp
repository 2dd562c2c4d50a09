/*
 * Keeps three parallel lists in step. Each add appends to all three, and each remove drops the
 * same position from all three, at the first match of the number.
 */
#include "reporttargetlist.h"

namespace plantserver {

void ReportTargetList::addFederate(qint32 sessionKey, qint64 transNo, qint64 stationTransNo)
{
    seskeys.append(sessionKey);
    transNos.append(transNo);
    stationTransNos.append(stationTransNo);
}

void ReportTargetList::removeFederate(qint64 transNo)
{
    const int i = indexOf(transNo);
    if (i < 0)
        return;
    seskeys.removeAt(i);
    transNos.removeAt(i);
    stationTransNos.removeAt(i);
}

} // namespace plantserver
