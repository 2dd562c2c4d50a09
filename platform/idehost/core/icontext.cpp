/*
 * Builds the base context object with an empty context, no widget and no help id.
 */
#include "icontext.h"

namespace Core {

IContext::IContext(QObject *parent)
    : QObject(parent)
{
}

} // namespace Core
