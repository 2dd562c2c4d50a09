#include "builtinserverkey.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a global function, so it has to be used outside the namespace.
static void initServerKeyResource()
{
    Q_INIT_RESOURCE(serverkey);
}

namespace kavo {
namespace core {
namespace socket {

void registerBuiltInServerKey()
{
    static const bool done = [] {
        initServerKeyResource();
        return true;
    }();
    Q_UNUSED(done)
}

} // namespace socket
} // namespace core
} // namespace kavo
