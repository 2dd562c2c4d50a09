#include "pluginmanager.h"

#include "iplugin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTimer>

namespace ExtensionSystem {

namespace {
PluginManager *s_instance = nullptr;
} // namespace

PluginManager::PluginManager()
    : m_lock(QReadWriteLock::Recursive)
{
    s_instance = this;
}

PluginManager::~PluginManager()
{
    shutdown();
    // What is left in the pool belongs to others; forget it.
    QList<QObject *> left;
    {
        QWriteLocker lock(&m_lock);
        left = m_objects;
        m_objects.clear();
    }
    for (QObject *obj : qAsConst(left))
        disconnect(obj, &QObject::destroyed, this, nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

PluginManager *PluginManager::instance()
{
    return s_instance;
}

void PluginManager::addObject(QObject *obj)
{
    PluginManager *pm = s_instance;
    if (!pm || !obj)
        return;
    {
        QWriteLocker lock(&pm->m_lock);
        if (pm->m_objects.contains(obj))
            return;
        pm->m_objects.append(obj);
    }
    // An object deleted by its owner leaves the pool at once, so nothing in
    // the pool dangles and nothing is deleted twice at shutdown.
    connect(obj, &QObject::destroyed, pm, &PluginManager::objectDestroyed);
    emit pm->objectAdded(obj);
}

void PluginManager::removeObject(QObject *obj)
{
    PluginManager *pm = s_instance;
    if (!pm || !obj)
        return;
    {
        QReadLocker lock(&pm->m_lock);
        if (!pm->m_objects.contains(obj))
            return;
    }
    emit pm->aboutToRemoveObject(obj);
    disconnect(obj, &QObject::destroyed, pm, nullptr);
    QWriteLocker lock(&pm->m_lock);
    pm->m_objects.removeAll(obj);
}

void PluginManager::objectDestroyed(QObject *obj)
{
    QWriteLocker lock(&m_lock);
    m_objects.removeAll(obj);
}

QList<QObject *> PluginManager::allObjects()
{
    PluginManager *pm = s_instance;
    if (!pm)
        return {};
    QReadLocker lock(&pm->m_lock); // recursive: callers usually hold it already
    return pm->m_objects;
}

const QList<QObject *> &PluginManager::allObjectsUnlocked()
{
    static const QList<QObject *> none;
    return s_instance ? s_instance->m_objects : none;
}

QReadWriteLock *PluginManager::listLock()
{
    static QReadWriteLock orphan(QReadWriteLock::Recursive);
    return s_instance ? &s_instance->m_lock : &orphan;
}

void PluginManager::setPluginPaths(const QStringList &files)
{
    m_paths = files;
}

void PluginManager::reportError(const QString &message)
{
    m_errors.append(message);
    qWarning().noquote() << message;
}

void PluginManager::loadPlugins()
{
    int firstNew = m_loaded.size();
    for (const QString &path : qAsConst(m_paths)) {
        auto *loader = new QPluginLoader(path, this);
        const QString iid = loader->metaData().value(QStringLiteral("IID")).toString();
        if (loader->metaData().isEmpty()) {
            reportError(tr("Plug-in %1 cannot be loaded: %2").arg(path, loader->errorString()));
            delete loader;
            continue;
        }
        if (iid != QLatin1String(BrastoniquePlugin_iid)) {
            reportError(tr("Plug-in %1 refused: its interface id is \"%2\", not \"%3\"")
                            .arg(path, iid, QLatin1String(BrastoniquePlugin_iid)));
            delete loader;
            continue;
        }
        IPlugin *plugin = qobject_cast<IPlugin *>(loader->instance());
        if (!plugin) {
            reportError(tr("Plug-in %1 has no plug-in object: %2").arg(path, loader->errorString()));
            delete loader;
            continue;
        }
        // A library has one plug-in object: a second load of it (the same
        // file listed twice, or by another name) would run it twice.
        bool known = false;
        for (const Loaded &l : qAsConst(m_loaded))
            known = known || l.plugin == plugin;
        if (known) {
            reportError(tr("Plug-in %1 is loaded already; skipped").arg(path));
            delete loader;
            continue;
        }
        m_loaded.append({path, loader, plugin, false});
    }
    for (int i = firstNew; i < m_loaded.size(); ++i) {
        Loaded &l = m_loaded[i];
        QString error;
        l.initialized = l.plugin->initialize(m_arguments, &error);
        if (!l.initialized)
            reportError(tr("Plug-in %1 failed to initialize: %2")
                            .arg(l.path, error.isEmpty() ? tr("no reason given") : error));
    }
    for (int i = firstNew; i < m_loaded.size(); ++i) {
        if (m_loaded.at(i).initialized)
            m_loaded.at(i).plugin->extensionsInitialized();
    }
    QList<QPointer<IPlugin>> delayed;
    for (int i = m_loaded.size() - 1; i >= firstNew; --i) {
        if (m_loaded.at(i).initialized)
            delayed.append(m_loaded.at(i).plugin);
    }
    QTimer::singleShot(0, this, [delayed] {
        for (const QPointer<IPlugin> &p : delayed) {
            if (p)
                p->delayedInitialize();
        }
    });
    emit pluginsChanged();
}

void PluginManager::shutdown()
{
    if (m_loaded.isEmpty())
        return;
    const QList<Loaded> loaded = m_loaded;
    m_loaded.clear();
    for (int i = loaded.size() - 1; i >= 0; --i) {
        if (loaded.at(i).initialized)
            loaded.at(i).plugin->aboutToShutdown();
    }
    // Auto-released objects go before any plug-in: an object may have a
    // plug-in's private part as its QObject parent; deleting it first takes
    // it out of that parent, and the pool drops it on destroyed().
    for (int i = loaded.size() - 1; i >= 0; --i) {
        IPlugin *p = loaded.at(i).plugin;
        const QList<QPointer<QObject>> objects = p->m_autoReleased;
        p->m_autoReleased.clear();
        for (const QPointer<QObject> &obj : objects) {
            if (obj) {
                removeObject(obj);
                delete obj.data();
            }
        }
    }
    for (int i = loaded.size() - 1; i >= 0; --i) {
        removeObject(loaded.at(i).plugin);
        delete loaded.at(i).plugin;
        // The library stays mapped: objects of its classes may still be
        // queued for deletion, and the sanitizers need its symbols at exit.
        delete loaded.at(i).loader;
    }
    emit pluginsChanged();
}

QList<IPlugin *> PluginManager::plugins() const
{
    QList<IPlugin *> result;
    for (const Loaded &l : m_loaded)
        result.append(l.plugin);
    return result;
}

} // namespace ExtensionSystem
