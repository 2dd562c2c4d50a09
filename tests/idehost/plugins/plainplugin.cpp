// A plug-in that only records what the host does with it, and hands the host
// an object whose QObject parent is its private part.
#include "extensionsystem/iplugin.h"
#include "pluginlog.h"

#include <QtPlugin>

class PlainPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.BrastoniquePlugin")
public:
    PlainPlugin()
        : m_private(new QObject)
    {
    }
    ~PlainPlugin() override
    {
        delete m_private;
        pluginLog(QStringLiteral("plain: deleted"));
    }
    bool initialize(const QStringList &, QString *) override
    {
        pluginLog(QStringLiteral("plain: initialize"));
        auto *obj = new QObject(m_private);
        obj->setObjectName(QStringLiteral("plain.object"));
        connect(obj, &QObject::destroyed, [] { pluginLog(QStringLiteral("plain: object deleted")); });
        addAutoReleasedObject(obj);
        return true;
    }
    void extensionsInitialized() override { pluginLog(QStringLiteral("plain: extensionsInitialized")); }
    ShutdownFlag aboutToShutdown() override
    {
        pluginLog(QStringLiteral("plain: aboutToShutdown"));
        return SynchronousShutdown;
    }

private:
    QObject *m_private;
};

#include "plainplugin.moc"
