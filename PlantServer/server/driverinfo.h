#ifndef PLANTSERVER_DRIVERINFO_H
#define PLANTSERVER_DRIVERINFO_H

#include <QString>

class QProcess;

namespace plantserver {

enum DriverState : int {
    DRIVER_RUNNING = 0,
    DRIVER_ERROR = 1,
    DRIVER_STOPPED = 2
};

// One driver process the last Start created. The process belongs to the
// window's process list, not to this record.
class DriverInfo
{
public:
    DriverInfo(const QString &name, const QString &channelFile, QProcess *process);

    QString DriverName;  // display name, e.g. "mbtcpfeed.exe"
    QString ChannelFile; // "<channel>.ini" or "Group <n>"
    DriverState State = DRIVER_STOPPED;
    QProcess *DriverProcess = nullptr;
    // How it last ended while the plant ran; empty once it runs again.
    QString EndedBy;
};

} // namespace plantserver

#endif
