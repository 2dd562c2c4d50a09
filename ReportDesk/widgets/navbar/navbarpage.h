#ifndef NAVBARPAGE_H
#define NAVBARPAGE_H

#include <QList>
#include <QStringList>

class QAction;
class NavBarButton;

// One page of a navigation bar: its large button and its action, which holds
// the page's text, icon, visibility and (as data) its index in the page list.
struct NavBarPage {
    NavBarButton *button = nullptr;
    QAction *action = nullptr;

    bool operator==(const NavBarPage &other) const
    {
        return button == other.button && action == other.action;
    }
};

// The pages named, in the order of the names (each name's first page); names
// without a page are skipped and pages not named are left out.
QList<NavBarPage> sortNavBarPageList(const QList<NavBarPage> &pages, const QStringList &names);

#endif
