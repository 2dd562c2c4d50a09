/*
 * Records a driver process's names and process; State starts stopped and EndedBy empty.
 */
#include "driverinfo.h"

namespace plantserver {

DriverInfo::DriverInfo(const QString &name, const QString &channelFile, QProcess *process)
    : DriverName(name)
    , ChannelFile(channelFile)
    , DriverProcess(process)
{
}

} // namespace plantserver
