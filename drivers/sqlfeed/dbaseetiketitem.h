#ifndef DBASEETIKETITEM_H
#define DBASEETIKETITEM_H

#include "tagvaluebus/busetiketitem.h"

#include <QString>

namespace tagvaluebus {
class comm;
}

namespace sqlfeed {

class ScaDbase;

// One SQL tag of the channel ini.
struct pEtiketDBaseItem_t : tagvaluebus::pEtiketBusItem_t
{
    QString EtiketSql;                // the tag's query text
    ScaDbase *query = nullptr;        // runs it on the driver's database object
    tagvaluebus::comm *bus = nullptr; // the driver's tag value bus (not owned)
};

} // namespace sqlfeed

#endif
