#ifndef PAGESMITHPLUGIN_H
#define PAGESMITHPLUGIN_H

#include "extensionsystem/iplugin.h"

#include <functional>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class ScadaComponentData;
class PageSmithFactory;
class PageSmithPlugin;
class ScadaSidebar;
class ScadaSidebarWidgetFactory;

namespace ProjectExplorer {
class Project;
class SessionManager;
} // namespace ProjectExplorer
namespace ProjectDeck {
class ComponentLoader;
class ZentriplexProject;
}
using ProjectDeck::ZentriplexProject;

class PageSmithPluginPrivate : public QObject
{
    Q_OBJECT
public:
    explicit PageSmithPluginPrivate(PageSmithPlugin *plugin)
        : q(plugin)
    {
    }
    bool initialize(const QStringList &arguments, QString *errorString);

    PageSmithFactory *factory = nullptr;
    ScadaSidebarWidgetFactory *sidebarFactory = nullptr;
    PageSmithPlugin *q;
};

// Registers the page file type, the page editor, the new-page wizard and the
// component sidebar; follows the startup project for the sidebars.
class PageSmithPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.BrastoniquePlugin" FILE "pagesmith.json")
public:
    // Opens the help file; tests catch it instead of starting a viewer.
    using UrlOpener = std::function<bool(const QUrl &)>;

    PageSmithPlugin();
    ~PageSmithPlugin() override;

    static PageSmithPlugin *instance();

    bool initialize(const QStringList &arguments, QString *errorString) override;
    void extensionsInitialized() override;

    void updateSideBars();
    void updateSideBar(ScadaSidebar *sidebar);
    // Fills the sidebars that are still empty (opened before any page was):
    // from the project, or without one from the page's own components,
    // asked for only when a sidebar needs them.
    void fillEmptySideBars(const std::function<ProjectDeck::ComponentLoader *()> &pageComponents);
    void initTreeWidget(QTreeWidget *tree);
    void initTreeWidget(QTreeWidget *tree, ProjectDeck::ComponentLoader *components);
    QTreeWidgetItem *createTreeWidget(ScadaComponentData *component);

    ZentriplexProject *startupProject() const { return m_startupProject; }
    QAction *exportAction() const { return m_exportAction; }
    QAction *importAction() const { return m_importAction; }
    QAction *helpAction() const { return m_helpAction; }
    // The help file onhelp() opens.
    static QString helpFilePath();
    static void setUrlOpener(UrlOpener opener);

signals:
    void updateSceneSideBars();

public slots:
    void exportProject();
    void importProject();
    void onhelp();
    void changeStartupProject(ProjectExplorer::Project *pro);
    void onProjectRegistered(ZentriplexProject *) {}
    void onProjectUnregistered(ZentriplexProject *) {}

private:
    PageSmithPluginPrivate *d;
    QAction *m_exportAction = nullptr;
    QAction *m_importAction = nullptr;
    QAction *m_helpAction = nullptr;
    ProjectExplorer::SessionManager *m_sessionManager = nullptr;
    ZentriplexProject *m_startupProject = nullptr;
    static PageSmithPlugin *m_instance;
};

#endif
