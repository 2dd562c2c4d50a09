#include "serverresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a global function: it must stand outside the namespace.
static void registerPlantServerResources()
{
    Q_INIT_RESOURCE(plantserver);
}

namespace plantserver {

void initServerResources()
{
    static const bool done = (registerPlantServerResources(), true);
    Q_UNUSED(done)
}

} // namespace plantserver
