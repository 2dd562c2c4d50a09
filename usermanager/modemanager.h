#ifndef ACCESSDESK_MODEMANAGER_H
#define ACCESSDESK_MODEMANAGER_H

#include <QObject>

class FancyTabWidget;
class QAction;
class QWidget;

namespace accessdesk {

class IMode;
class MainWindow;
struct ModeManagerPrivate;

// Keeps the modes in tab order and follows the side tab widget: which mode is
// current, which may be chosen.
class ModeManager : public QObject
{
    Q_OBJECT
public:
    ModeManager(MainWindow *mainWindow, FancyTabWidget *modeStack);
    ~ModeManager() override;

    static ModeManager *instance();

    void init() {}
    void objectAdded(IMode *mode);
    void aboutToRemoveObject(QObject *object);

    IMode *currentMode() const;
    IMode *modeWithId(int id) const;
    QList<IMode *> modes() const;

    void addAction(QAction *action, int priority);
    void addProjectSelector(QAction *action);
    void addWidget(QWidget *widget);

    void setFocusToCurrentMode();
    bool isModeSelectorVisible() const;
    void handleStartup();
    void handleShutdown();
    void updateModeToolTip() {}

public slots:
    void activateMode(int id);
    void slotActivateMode(int id) { activateMode(id); }
    void setModeSelectorVisible(bool visible);

signals:
    void currentModeAboutToChange(accessdesk::IMode *mode);
    // Also when both are the same mode.
    void currentModeChanged(accessdesk::IMode *mode, accessdesk::IMode *oldMode);

private slots:
    void currentTabAboutToChange(int index);
    void currentTabChanged(int index);
    void enabledStateChanged();

private:
    int indexOf(int id) const;

    ModeManagerPrivate *d;
};

} // namespace accessdesk

#endif
