#ifndef CORE_MODEMANAGER_H
#define CORE_MODEMANAGER_H

#include <QList>
#include <QObject>

#include "id.h"

class QButtonGroup;
class QStackedWidget;
class QWidget;

namespace Core {

// The host's modes: "Edit" (the editor area; mode type 70) and "Browse"
// (the open projects' pages), switched by the buttons of the mode bar.
class ModeManager : public QObject
{
    Q_OBJECT
public:
    explicit ModeManager(QObject *parent = nullptr);
    ~ModeManager() override;

    static ModeManager *instance();
    static Id currentMode();
    static void activateMode(Id id);
    // The first mode of that type; nothing for an unknown type.
    void activateModeType(Id type);

    void addMode(Id id, Id type, const QString &title, QWidget *widget);
    QStackedWidget *modeStack() const { return m_stack; }
    QWidget *modeBar() const { return m_bar; }
    QList<Id> modes() const;

signals:
    void currentModeChanged(Core::Id mode, Core::Id oldMode);

private:
    struct Mode
    {
        Id id;
        Id type;
        QWidget *widget;
    };
    QList<Mode> m_modes;
    QStackedWidget *m_stack;
    QWidget *m_bar;
    QButtonGroup *m_buttons;
    Id m_current;
};

} // namespace Core

#endif
