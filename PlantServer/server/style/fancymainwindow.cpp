/*
 * Main window that wraps widgets into dock widgets and manages their lock state, their
 * open-or-closed memory and the saved layout. Each dock carries the "DockWidgetActiveState"
 * property, which says whether it is meant to be open. onDockVisibilityChange updates that
 * property while tracking is on. handleVisibilityChanged turns tracking off while it hides or
 * reshows floating docks together with the main window. setLocked and onTopLevelChanged both go
 * through updateDockWidget, which swaps a docked dock's title row for an empty widget and drops
 * movability while locked. saveSettings and restoreSettings move the window state, the lock flag
 * and each dock's flag, keyed by object name.
 */
#include "fancymainwindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QSettings>

#include <algorithm>

namespace {
const char stateKeyC[] = "State";
const char lockedKeyC[] = "Locked";
const char dockWidgetActiveState[] = "DockWidgetActiveState";
// Handed to both saveState and restoreState; restoreState rejects a state saved under a different
// number.
const int settingsVersion = 2;
} // namespace

namespace Utils {

class FancyMainWindowPrivate
{
public:
    FancyMainWindowPrivate();

    // A new window starts locked, matching the checked lock action.
    bool m_locked = true;
    bool m_handleDockVisibilityChanges = true;

    // These actions live in the private object and go into every popup menu; the menus use them
    // but do not own them.
    QAction m_menuSeparator1;
    QAction m_toggleLockedAction;
    QAction m_menuSeparator2;
    QAction m_resetLayoutAction;
    QDockWidget *m_toolBarDockWidget = nullptr;
};

FancyMainWindowPrivate::FancyMainWindowPrivate()
    : m_toggleLockedAction(FancyMainWindow::tr("Locked"), nullptr),
      m_resetLayoutAction(FancyMainWindow::tr("Reset to Default Layout"), nullptr)
{
    m_toggleLockedAction.setCheckable(true);
    // This runs before the window connects toggled to setLocked, so setting the check here calls
    // nothing.
    m_toggleLockedAction.setChecked(m_locked);
    m_menuSeparator1.setSeparator(true);
    m_menuSeparator2.setSeparator(true);
}

FancyMainWindow::FancyMainWindow(QWidget *parent)
    : QMainWindow(parent),
      d(new FancyMainWindowPrivate)
{
    connect(&d->m_toggleLockedAction, &QAction::toggled, this, &FancyMainWindow::setLocked);
    connect(&d->m_resetLayoutAction, &QAction::triggered, this, &FancyMainWindow::resetLayout);
}

FancyMainWindow::~FancyMainWindow()
{
    // The docks outlive this part of the window and report their hiding while
    // they go: none of that may reach the half-destroyed window.
    for (QDockWidget *dock : dockWidgets()) {
        disconnect(dock, nullptr, this, nullptr);
        // The toggle actions are connected to this window as well, so their links are cut too.
        disconnect(dock->toggleViewAction(), nullptr, this, nullptr);
    }
    delete d;
    d = nullptr;
}

QDockWidget *FancyMainWindow::addDockForWidget(QWidget *widget)
{
    auto *dockWidget = new QDockWidget(widget->windowTitle(), this);
    dockWidget->setWidget(widget);
    // The object name keys the dock in saved settings.
    const QString objectName = widget->objectName();
    if (objectName.isEmpty())
        dockWidget->setObjectName(QLatin1String("dockWidget")
                                  + QString::number(dockWidgets().size() + 1));
    else
        dockWidget->setObjectName(objectName + QLatin1String("DockWidget"));
    // Queued, so the raise runs after the toggle action has finished showing the dock.
    connect(dockWidget->toggleViewAction(), &QAction::triggered, this,
            &FancyMainWindow::onDockActionTriggered, Qt::QueuedConnection);
    connect(dockWidget, &QDockWidget::visibilityChanged, this,
            &FancyMainWindow::onDockVisibilityChange);
    connect(dockWidget, &QDockWidget::topLevelChanged, this,
            &FancyMainWindow::onTopLevelChanged);
    // A new dock counts as open until a visibility change or restored settings say otherwise.
    dockWidget->setProperty(dockWidgetActiveState, true);
    updateDockWidget(dockWidget);
    return dockWidget;
}

void FancyMainWindow::updateDockWidget(QDockWidget *dockWidget)
{
    const QDockWidget::DockWidgetFeatures features = d->m_locked
        ? QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable
        : QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable
              | QDockWidget::DockWidgetFloatable;
    // Docks carrying a "managed_dockwidget" property keep whatever title bar they have; only their
    // features change.
    if (!dockWidget->property("managed_dockwidget").isValid()) {
        QWidget *titleBarWidget = dockWidget->titleBarWidget();
        // A locked, docked dock gets an empty title widget, which hides the title row. Unlocking
        // or floating deletes that widget, and the standard title bar comes back.
        if (d->m_locked && !titleBarWidget && !dockWidget->isFloating()) {
            titleBarWidget = new QWidget(dockWidget);
        } else if ((!d->m_locked || dockWidget->isFloating()) && titleBarWidget) {
            delete titleBarWidget;
            titleBarWidget = nullptr;
        }
        dockWidget->setTitleBarWidget(titleBarWidget);
    }
    dockWidget->setFeatures(features);
}

void FancyMainWindow::onDockActionTriggered()
{
    // The sender is a dock's toggle view action, and its parent is taken as the dock. qobject_cast
    // yields null for anything else.
    auto *dw = qobject_cast<QDockWidget *>(sender()->parent());
    if (dw && dw->isVisible())
        dw->raise();
}

void FancyMainWindow::onDockVisibilityChange(bool visible)
{
    // While tracking is off, the remembered state is left alone, so docks hidden along with the
    // window are reopened afterwards.
    if (d->m_handleDockVisibilityChanges)
        sender()->setProperty(dockWidgetActiveState, visible);
}

void FancyMainWindow::onTopLevelChanged()
{
    if (auto *dock = qobject_cast<QDockWidget *>(sender()))
        updateDockWidget(dock);
}

void FancyMainWindow::setTrackingEnabled(bool enabled)
{
    if (enabled) {
        d->m_handleDockVisibilityChanges = true;
        // Turning tracking on resyncs every dock's remembered state with what is visible right
        // now.
        for (QDockWidget *dockWidget : dockWidgets())
            dockWidget->setProperty(dockWidgetActiveState, dockWidget->isVisible());
    } else {
        d->m_handleDockVisibilityChanges = false;
    }
}

void FancyMainWindow::setLocked(bool locked)
{
    d->m_locked = locked;
    for (QDockWidget *dockWidget : dockWidgets())
        updateDockWidget(dockWidget);
}

void FancyMainWindow::hideEvent(QHideEvent *event)
{
    Q_UNUSED(event)
    handleVisibilityChanged(false);
}

void FancyMainWindow::showEvent(QShowEvent *event)
{
    Q_UNUSED(event)
    handleVisibilityChanged(true);
}

void FancyMainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // An entry may close the window, and the menu with it.
    QPointer<QMenu> menu = createPopupMenu();
    menu->exec(event->globalPos());
    delete menu;
}

void FancyMainWindow::handleVisibilityChanged(bool visible)
{
    // Tracking is off while this loop shows or hides floating docks; otherwise their hiding would
    // be recorded as a close.
    d->m_handleDockVisibilityChanges = false;
    for (QDockWidget *dockWidget : dockWidgets()) {
        if (dockWidget->isFloating()) {
            // Only floating docks are handled here, because docked ones are hidden and shown with
            // the main window anyway.
            dockWidget->setVisible(visible
                                   && dockWidget->property(dockWidgetActiveState).toBool());
        }
    }
    // After a hide, tracking stays off until the next show, so closes that happen in between are
    // not recorded.
    if (visible)
        d->m_handleDockVisibilityChanges = true;
}

void FancyMainWindow::saveSettings(QSettings *settings) const
{
    const QHash<QString, QVariant> hash = saveSettings();
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        settings->setValue(it.key(), it.value());
}

void FancyMainWindow::restoreSettings(const QSettings *settings)
{
    QHash<QString, QVariant> hash;
    // Only the direct keys of the caller's current group are read, mirroring the flat layout that
    // saveSettings writes.
    for (const QString &key : settings->childKeys())
        hash.insert(key, settings->value(key));
    restoreSettings(hash);
}

QHash<QString, QVariant> FancyMainWindow::saveSettings() const
{
    QHash<QString, QVariant> settings;
    settings.insert(QLatin1String(stateKeyC), saveState(settingsVersion));
    settings.insert(QLatin1String(lockedKeyC), d->m_locked);
    for (QDockWidget *dockWidget : dockWidgets())
        settings.insert(dockWidget->objectName(), dockWidget->property(dockWidgetActiveState));
    return settings;
}

void FancyMainWindow::restoreSettings(const QHash<QString, QVariant> &settings)
{
    const QByteArray ba = settings.value(QLatin1String(stateKeyC), QByteArray()).toByteArray();
    // A missing or empty state keeps the current arrangement.
    if (!ba.isEmpty())
        restoreState(ba, settingsVersion);
    // A missing lock key means locked, and a dock absent from the hash counts as closed.
    d->m_locked = settings.value(QLatin1String(lockedKeyC), true).toBool();
    d->m_toggleLockedAction.setChecked(d->m_locked);
    for (QDockWidget *widget : dockWidgets())
        widget->setProperty(dockWidgetActiveState, settings.value(widget->objectName(), false));
}

QList<QDockWidget *> FancyMainWindow::dockWidgets() const
{
    return findChildren<QDockWidget *>();
}

bool FancyMainWindow::isLocked() const
{
    return d->m_locked;
}

QMenu *FancyMainWindow::createPopupMenu()
{
    QList<QAction *> actions;
    const QList<QDockWidget *> dockwidgets = findChildren<QDockWidget *>();
    for (QDockWidget *dockWidget : dockwidgets) {
        // Only docks that are direct children and not marked as managed get a menu entry.
        if (!dockWidget->property("managed_dockwidget").isValid()
            && dockWidget->parentWidget() == this)
            actions.append(dockWidget->toggleViewAction());
    }
    // Titles are sorted case-insensitively, so "alarms" comes before "Trends".
    std::sort(actions.begin(), actions.end(), [](const QAction *a, const QAction *b) {
        return a->text().toLower() < b->text().toLower();
    });
    auto *menu = new QMenu(this);
    for (QAction *action : qAsConst(actions))
        menu->addAction(action);
    menu->addAction(&d->m_menuSeparator1);
    menu->addAction(&d->m_toggleLockedAction);
    menu->addAction(&d->m_menuSeparator2);
    menu->addAction(&d->m_resetLayoutAction);
    return menu;
}

QAction *FancyMainWindow::menuSeparator1() const
{
    return &d->m_menuSeparator1;
}

QAction *FancyMainWindow::toggleLockedAction() const
{
    return &d->m_toggleLockedAction;
}

QAction *FancyMainWindow::menuSeparator2() const
{
    return &d->m_menuSeparator2;
}

QAction *FancyMainWindow::resetLayoutAction() const
{
    return &d->m_resetLayoutAction;
}

void FancyMainWindow::setDockActionsVisible(bool v)
{
    for (const QDockWidget *dockWidget : dockWidgets())
        dockWidget->toggleViewAction()->setVisible(v);
    d->m_toggleLockedAction.setVisible(v);
    d->m_menuSeparator1.setVisible(v);
    d->m_menuSeparator2.setVisible(v);
    d->m_resetLayoutAction.setVisible(v);
}

QDockWidget *FancyMainWindow::toolBarDockWidget() const
{
    return d->m_toolBarDockWidget;
}

void FancyMainWindow::setToolBarDockWidget(QDockWidget *dock)
{
    d->m_toolBarDockWidget = dock;
}

} // namespace Utils
