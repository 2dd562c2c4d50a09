/*
 * Only the constructor of the abstract project manager, handing the parent to QObject.
 */
#include "iprojectmanager.h"

namespace ProjectExplorer {

IProjectManager::IProjectManager(QObject *parent)
    : QObject(parent)
{
}

} // namespace ProjectExplorer
