#ifndef NAVBARTOOLBAR_H
#define NAVBARTOOLBAR_H

#include <QToolBar>

// The bar's foot strip with the overflow page icons; styled by class name.
class NavBarToolBar : public QToolBar {
    Q_OBJECT
public:
    using QToolBar::QToolBar;
};

#endif
