#ifndef SCADA_PAGEITEMS_H
#define SCADA_PAGEITEMS_H

// Header-only: the geometry record a page item's load record points at, for
// tests that build live page items without a page file.

#include "datacontainers.h"

#include <memory>

namespace testsupport {

inline std::unique_ptr<RootScadaData> itemPlace(int x, int y, int w, int h, ScadaItemType type)
{
    auto r = std::make_unique<RootScadaData>();
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->zVal = 1000;
    r->itemType = type;
    return r;
}

} // namespace testsupport

#endif
