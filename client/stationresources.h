#ifndef STATION_STATIONRESOURCES_H
#define STATION_STATIONRESOURCES_H

namespace station {

// Makes the station's images (tab icons, the exit picture) and the report
// widgets' resources (the busy animations among them) reachable; called once
// at start.
void initResources();

} // namespace station

#endif
