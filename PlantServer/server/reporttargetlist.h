#ifndef PLANTSERVER_REPORTTARGETLIST_H
#define PLANTSERVER_REPORTTARGETLIST_H

#include <QList>
#include <QtGlobal>

namespace plantserver {

// Report, trend and value requests on their way through the reporter: the
// number the server gave each one, the session that asked and the number the
// station chose, kept in step. Stations choose their numbers freely, so they
// may coincide; the server's own number is unique and finds the way back.
struct ReportTargetList
{
    QList<qint32> seskeys;
    QList<qint64> transNos;        // the server's number
    QList<qint64> stationTransNos; // the station's own, restored on the answer

    void addFederate(qint32 sessionKey, qint64 transNo, qint64 stationTransNo);
    // Removes the entry of that number; nothing when there is none.
    void removeFederate(qint64 transNo);
    // Position of the entry of that number, or -1.
    int indexOf(qint64 transNo) const { return transNos.indexOf(transNo); }
    int size() const { return transNos.size(); }
};

} // namespace plantserver

#endif
