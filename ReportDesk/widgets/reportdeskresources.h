#ifndef REPORTDESKRESOURCES_H
#define REPORTDESKRESOURCES_H

#include "reportengine.h"

namespace reportdesk {

// Makes the report widgets' resources (the HTML export template among them)
// reachable and gives the engine its XLSX writer. The report viewer and the
// operator station call it once at start; the server does not, so its
// exports carry no template and write no XLSX.
void initResources();

} // namespace reportdesk

#endif
