/*
 * Registers the station's resource file and then the report widgets' resources. Q_INIT_RESOURCE
 * runs in a helper outside the namespace.
 */
#include "stationresources.h"

#include "reportdeskresources.h"

#include <QtGlobal>

static void initQrc()
{
    Q_INIT_RESOURCE(station);
}

namespace station {

void initResources()
{
    initQrc();
    reportdesk::initResources();
}

} // namespace station
