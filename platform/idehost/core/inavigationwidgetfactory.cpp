/*
 * Builds a pane factory; subclasses supply its name, id and panes.
 */
#include "inavigationwidgetfactory.h"

namespace Core {

INavigationWidgetFactory::INavigationWidgetFactory(QObject *parent)
    : QObject(parent)
{
}

} // namespace Core
