#ifndef BUSETIKETITEM_H
#define BUSETIKETITEM_H

#include <QtGlobal>

namespace tagvaluebus {

// One tag of a driver on the tag value bus; the macro and SQL drivers' item
// records extend it with what they run for the tag.
struct pEtiketBusItem_t
{
    virtual ~pEtiketBusItem_t() = default;
    quint32 EtiketId = 0; // the tag id: its slot in the tag mirror
};

} // namespace tagvaluebus

#endif
