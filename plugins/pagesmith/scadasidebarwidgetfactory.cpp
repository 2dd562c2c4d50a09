/*
 * Builds each component sidebar that the navigation pane asks for and records it in the shared
 * list. getTreeWidget reaches the tree of every recorded sidebar through that list.
 */
#include "scadasidebarwidgetfactory.h"

#include "pagesmithconstants.h"
#include "pagesmithplugin.h"
#include "scadasidebar.h"

#include "core/editormanager.h"
#include "core/ieditor.h"

QList<ScadaSidebar *> ScadaSidebarWidgetFactory::sideBarList;

QString ScadaSidebarWidgetFactory::displayName() const
{
    return tr("Scada Components");
}

QKeySequence ScadaSidebarWidgetFactory::activationSequence() const
{
    return QKeySequence(tr("Ctrl+P"));
}

Core::NavigationView ScadaSidebarWidgetFactory::createWidget()
{
    auto *sidebar = new ScadaSidebar(nullptr);
    // Nothing here removes a sidebar from the list.
    sideBarList.append(sidebar);
    Core::NavigationView view;
    view.widget = sidebar;
    Core::IEditor *editor = Core::EditorManager::currentEditor();
    // The new sidebar is filled at once, and the other scene sidebars are told to update, only
    // while a page editor is current and the plugin instance exists.
    if (editor && editor->id() == Core::Id(pagesmith::EditorId) && PageSmithPlugin::instance()) {
        PageSmithPlugin::instance()->updateSideBar(sidebar);
        emit PageSmithPlugin::instance()->updateSceneSideBars();
    }
    return view;
}

QList<QTreeWidget *> ScadaSidebarWidgetFactory::getTreeWidget()
{
    QList<QTreeWidget *> trees;
    for (ScadaSidebar *sidebar : qAsConst(sideBarList))
        trees << sidebar->getTreeWidget();
    return trees;
}
