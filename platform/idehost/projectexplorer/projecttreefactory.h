#ifndef PROJECTEXPLORER_PROJECTTREEFACTORY_H
#define PROJECTEXPLORER_PROJECTTREEFACTORY_H

#include "core/inavigationwidgetfactory.h"

namespace ProjectExplorer {

// The host's "Projects" pane: each open project with its files; a double
// click opens the file.
class ProjectTreeFactory : public Core::INavigationWidgetFactory
{
    Q_OBJECT
public:
    explicit ProjectTreeFactory(QObject *parent = nullptr);

    QString displayName() const override;
    int priority() const override { return 100; }
    Core::Id id() const override { return Core::Id("Brastonique.Projects"); }
    Core::NavigationView createWidget() override;
};

} // namespace ProjectExplorer

#endif
