#ifndef NAVBARBUTTON_H
#define NAVBARBUTTON_H

#include <QToolButton>

// A large page button; the style sheets select it by its class name.
class NavBarButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
};

#endif
