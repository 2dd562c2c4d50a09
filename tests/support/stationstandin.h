#ifndef SCADA_STATIONSTANDIN_H
#define SCADA_STATIONSTANDIN_H

#include "standinprocess.h"
#include "testsupport.h"

#include <QString>

namespace testsupport {

// A second process playing an operator station (the stationstandin program):
// connects over TLS to a server on this machine, sends requests on command and
// reports what comes back, one line per message. Waiting keeps this process's
// event loop running, so a server living in the test answers meanwhile.
class StationStandIn : public StandInProcess
{
public:
    StationStandIn();

    bool start(int port) { return startProcess({QString::number(port)}); }
    // To another address of this machine ("::1" is another peer address than
    // 127.0.0.x, whose connections all come from 127.0.0.1): a station elsewhere.
    bool start(int port, const QString &host) { return startProcess({QString::number(port), host}); }
    // The next reported line (empty after timeoutMs without one).
    QString nextLine(int timeoutMs = HangMs);
    // Skips lines until one starts with prefix; empty after timeoutMs.
    QString waitFor(const QString &prefix, int timeoutMs = HangMs);
    // Lines already reported and not yet taken.
    bool hasLine();
};

} // namespace testsupport

#endif
