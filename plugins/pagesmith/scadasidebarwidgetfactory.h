/*
 * Declares the factory the host calls to make component sidebars; the static list and
 * getTreeWidget let other code reach every sidebar it made.
 */
#ifndef SCADASIDEBARWIDGETFACTORY_H
#define SCADASIDEBARWIDGETFACTORY_H

#include "core/inavigationwidgetfactory.h"

class QTreeWidget;
class ScadaSidebar;

// Makes the component sidebars and keeps the live ones in one shared list.
class ScadaSidebarWidgetFactory : public Core::INavigationWidgetFactory
{
    Q_OBJECT
public:
    QString displayName() const override;
    int priority() const override { return 1; }
    Core::Id id() const override { return Core::Id("ScadaBilesenleri"); }
    QKeySequence activationSequence() const override;
    Core::NavigationView createWidget() override;
    // Nothing is saved or restored per sidebar.
    void saveSettings(int, QWidget *) override {}
    void restoreSettings(int, QWidget *) override {}

    static QList<QTreeWidget *> getTreeWidget();
    static QList<ScadaSidebar *> sideBarList;
};

#endif
