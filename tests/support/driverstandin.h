#ifndef SCADA_DRIVERSTANDIN_H
#define SCADA_DRIVERSTANDIN_H

#include "standinprocess.h"
#include "testsupport.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// A second process playing a driver on the server's shared memory (the
// driverstandin program): attaches the three segments and reads, writes and
// locks them on command. It inherits this process's environment, so it finds
// the segments of the same TMPDIR.
class DriverStandIn : public StandInProcess
{
public:
    DriverStandIn();

    bool start() { return startProcess(); }
    // Sends one command line and returns its answer line (empty on time-out).
    QString command(const QString &line, int timeoutMs = HangMs);
    // The next answer line, waiting at most timeoutMs for it (empty if none).
    QString nextLine(int timeoutMs);

    // Convenience forms; segment is "mirror", "command" or "event".
    bool attach(QString *answer = nullptr);
    QByteArray read(const QString &segment, int offset, int length);
    bool write(const QString &segment, int offset, const QByteArray &bytes);
};

} // namespace testsupport

#endif
