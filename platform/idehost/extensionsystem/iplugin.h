#ifndef EXTENSIONSYSTEM_IPLUGIN_H
#define EXTENSIONSYSTEM_IPLUGIN_H

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace ExtensionSystem {

class PluginManager;

// Base of every plug-in object. The host builds it, calls initialize() and,
// when that succeeded, extensionsInitialized(), then delayedInitialize() from
// the event loop; at shutdown aboutToShutdown(), then it releases the
// objects handed over with addAutoReleasedObject() and deletes the plug-in.
class IPlugin : public QObject
{
    Q_OBJECT
public:
    enum ShutdownFlag { SynchronousShutdown, AsynchronousShutdown };

    IPlugin();
    ~IPlugin() override;

    virtual bool initialize(const QStringList &arguments, QString *errorString) = 0;
    virtual void extensionsInitialized() = 0;
    virtual bool delayedInitialize() { return false; }
    virtual ShutdownFlag aboutToShutdown() { return SynchronousShutdown; }
    virtual QObject *remoteCommand(const QStringList &options, const QString &workingDirectory,
                                   const QStringList &arguments)
    {
        return nullptr;
    }

    // Into the host's object pool; the host deletes the object before the
    // plug-in at shutdown (unless it went earlier).
    void addAutoReleasedObject(QObject *obj);
    // Into the pool; the caller keeps the object and removes it again.
    void addObject(QObject *obj);
    void removeObject(QObject *obj);

signals:
    void asynchronousShutdownFinished();

private:
    friend class PluginManager;
    QList<QPointer<QObject>> m_autoReleased;
};

} // namespace ExtensionSystem

// The interface id a plug-in file's metadata must carry.
#define BrastoniquePlugin_iid "org.qt-project.Qt.BrastoniquePlugin"

#endif
