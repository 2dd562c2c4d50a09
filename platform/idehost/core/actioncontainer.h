#ifndef CORE_ACTIONCONTAINER_H
#define CORE_ACTIONCONTAINER_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include "id.h"

#include <QMenu>
#include <QMenuBar>

class QAction;

namespace Core {

class ActionManager;
class Command;

// A menu (or the menu bar) that takes commands in groups; a group's entries
// stay together in the order the groups were appended.
class ActionContainer : public QObject
{
    Q_OBJECT
public:
    Id id() const { return m_id; }
    QMenu *menu() const { return m_menu; }
    QMenuBar *menuBar() const { return m_menuBar; }

    void appendGroup(Id group);
    void addAction(Command *command, Id group = Id());
    void addMenu(ActionContainer *menu, Id group = Id());
    void addSeparator(Id group = Id());

private:
    friend class ActionManager;
    ActionContainer(Id id, QMenu *menu, QMenuBar *menuBar, QObject *parent);
    void insert(QAction *action, Id group);

    Id m_id;
    QPointer<QMenu> m_menu;
    QPointer<QMenuBar> m_menuBar;
    QList<QPair<Id, QList<QAction *>>> m_groups;
};

} // namespace Core

#endif
