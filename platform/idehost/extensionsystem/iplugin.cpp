#include "iplugin.h"

#include "pluginmanager.h"

namespace ExtensionSystem {

IPlugin::IPlugin() = default;

IPlugin::~IPlugin()
{
    // A plug-in deleted outside the host's shutdown still takes its objects along.
    for (const QPointer<QObject> &obj : qAsConst(m_autoReleased)) {
        if (obj) {
            PluginManager::removeObject(obj);
            delete obj.data();
        }
    }
}

void IPlugin::addAutoReleasedObject(QObject *obj)
{
    if (!obj)
        return;
    m_autoReleased.prepend(obj); // released last in, first out
    PluginManager::addObject(obj);
}

void IPlugin::addObject(QObject *obj)
{
    PluginManager::addObject(obj);
}

void IPlugin::removeObject(QObject *obj)
{
    PluginManager::removeObject(obj);
}

} // namespace ExtensionSystem
