/*
 * Declares the plugin class the host loads through its metadata, and a private QObject that only
 * stores a pointer back to its plugin. The plugin creates its private part in the constructor and
 * deletes it in the destructor.
 */
#ifndef WORKBENCHPLUGIN_H
#define WORKBENCHPLUGIN_H

#include "extensionsystem/iplugin.h"

class WorkbenchPlugin;

class WorkbenchPluginPrivate : public QObject
{
    Q_OBJECT
public:
    explicit WorkbenchPluginPrivate(WorkbenchPlugin *plugin)
        : q(plugin)
    {
    }
    // Not owned: the plugin deletes this object before it is destroyed itself.
    WorkbenchPlugin *q;
};

// Registers the tools library with the host; the tools themselves are reached
// through their own singletons.
class WorkbenchPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.BrastoniquePlugin" FILE "workbench.json")
public:
    WorkbenchPlugin();
    ~WorkbenchPlugin() override;

    static WorkbenchPlugin *instance();

    bool initialize(const QStringList &arguments, QString *errorString) override;
    void extensionsInitialized() override;
    void shutdown();

public slots:
    void about();
    void objectAdded(QObject *obj);

private:
    WorkbenchPluginPrivate *d;
    static WorkbenchPlugin *m_instance;
};

#endif
