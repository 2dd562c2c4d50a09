#ifndef UTILS_FANCYMAINWINDOW_H
#define UTILS_FANCYMAINWINDOW_H

#include <QHash>
#include <QMainWindow>
#include <QVariant>

class QSettings;

namespace Utils {

class FancyMainWindowPrivate;

// A main window for tool windows in dock widgets: wraps widgets into docks,
// locks the layout (docked docks lose their title row), remembers which docks
// were open and saves and restores the layout as "State", "Locked" and one
// key per dock.
class FancyMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit FancyMainWindow(QWidget *parent = nullptr);
    ~FancyMainWindow() override;

    // The new dock is not placed: the caller adds it to a dock area.
    QDockWidget *addDockForWidget(QWidget *widget);
    QList<QDockWidget *> dockWidgets() const;

    void setTrackingEnabled(bool enabled);
    bool isLocked() const;

    void saveSettings(QSettings *settings) const;
    void restoreSettings(const QSettings *settings);
    QHash<QString, QVariant> saveSettings() const;
    void restoreSettings(const QHash<QString, QVariant> &settings);

    // For owners that build their own menus.
    QAction *menuSeparator1() const;
    QAction *toggleLockedAction() const;
    QAction *menuSeparator2() const;
    QAction *resetLayoutAction() const;

    QDockWidget *toolBarDockWidget() const;
    void setToolBarDockWidget(QDockWidget *dock);

    // The caller owns the menu.
    QMenu *createPopupMenu() override;

signals:
    // The owner rebuilds its default layout.
    void resetLayout();

public slots:
    void setLocked(bool locked);
    void setDockActionsVisible(bool v);

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void onDockActionTriggered();
    void onDockVisibilityChange(bool);
    void onTopLevelChanged();

private:
    void updateDockWidget(QDockWidget *dockWidget);
    void handleVisibilityChanged(bool visible);

    FancyMainWindowPrivate *d;
};

} // namespace Utils

#endif
