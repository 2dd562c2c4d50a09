#ifndef EXTENSIONSYSTEM_PLUGINMANAGER_H
#define EXTENSIONSYSTEM_PLUGINMANAGER_H

#include <QList>
#include <QObject>
#include <QReadWriteLock>
#include <QStringList>

#include "aggregation/aggregate.h"

class QPluginLoader;

namespace ExtensionSystem {

class IPlugin;

// The host's plug-ins and its object pool. Plug-in files load in the order
// of the list given to setPluginPaths(); only files whose metadata carries
// the host's interface id are accepted.
class PluginManager : public QObject
{
    Q_OBJECT
public:
    PluginManager();
    ~PluginManager() override;

    static PluginManager *instance();

    static void addObject(QObject *obj);
    static void removeObject(QObject *obj);
    static QList<QObject *> allObjects();
    static QReadWriteLock *listLock();

    // The first pool object that is a T, itself or through its aggregate;
    // the pool is read under the list lock.
    template<typename T>
    static T *getObject()
    {
        QReadLocker lock(listLock());
        for (QObject *obj : allObjectsUnlocked()) {
            if (T *t = Aggregation::query<T>(obj))
                return t;
        }
        return nullptr;
    }

    void setPluginPaths(const QStringList &files);
    QStringList pluginPaths() const { return m_paths; }
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    // Loads every listed file: all initialize() calls in list order, then
    // extensionsInitialized() in list order, delayedInitialize() later.
    void loadPlugins();
    // aboutToShutdown(), auto-released objects, then the plug-ins, each in
    // reverse load order. Safe to call twice; the destructor calls it.
    void shutdown();

    QList<IPlugin *> plugins() const;
    // One line per refused or failed plug-in file, naming the file.
    QStringList errors() const { return m_errors; }

signals:
    void objectAdded(QObject *obj);
    void aboutToRemoveObject(QObject *obj);
    void pluginsChanged();

private:
    static const QList<QObject *> &allObjectsUnlocked();
    void objectDestroyed(QObject *obj);
    void reportError(const QString &message);

    struct Loaded
    {
        QString path;
        QPluginLoader *loader = nullptr;
        IPlugin *plugin = nullptr;
        bool initialized = false;
    };
    QStringList m_paths;
    QStringList m_arguments;
    QList<Loaded> m_loaded;
    QStringList m_errors;
    QList<QObject *> m_objects;
    QReadWriteLock m_lock;
};

} // namespace ExtensionSystem

#endif
