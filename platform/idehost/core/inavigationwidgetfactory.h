#ifndef CORE_INAVIGATIONWIDGETFACTORY_H
#define CORE_INAVIGATIONWIDGETFACTORY_H

#include <QKeySequence>
#include <QList>
#include <QObject>

#include "id.h"

class QToolButton;
class QWidget;

namespace Core {

// A pane of the navigation dock: its widget and the buttons of its tool bar.
struct NavigationView
{
    QWidget *widget = nullptr;
    QList<QToolButton *> dockToolBarWidgets;
};

// Makes the panes the navigation dock offers; found in the object pool.
class INavigationWidgetFactory : public QObject
{
    Q_OBJECT
public:
    explicit INavigationWidgetFactory(QObject *parent = nullptr);

    virtual QString displayName() const = 0;
    virtual int priority() const { return 0; }
    virtual Id id() const = 0;
    virtual QKeySequence activationSequence() const { return QKeySequence(); }
    // A new pane; the dock owns its widget and buttons.
    virtual NavigationView createWidget() = 0;
    virtual void saveSettings(int position, QWidget *widget) {}
    virtual void restoreSettings(int position, QWidget *widget) {}
};

} // namespace Core

#endif
