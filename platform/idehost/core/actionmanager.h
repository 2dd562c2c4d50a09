#ifndef CORE_ACTIONMANAGER_H
#define CORE_ACTIONMANAGER_H

#include <QHash>
#include <QList>
#include <QObject>

#include "context.h"

class QAction;
class QMainWindow;

namespace Core {

class ActionContainer;
class Command;

// Commands by id and the menus they are placed in. Made by the host window.
class ActionManager : public QObject
{
    Q_OBJECT
public:
    explicit ActionManager(QMainWindow *window);
    ~ActionManager() override;

    static ActionManager *instance();

    // Registers action for id in context (the global context when empty)
    // and returns the id's command, made on first use.
    static Command *registerAction(QAction *action, Id id, const Context &context = Context());
    // Drops action from id. Given the command's own proxy action, drops
    // every action registered for id. The command itself stays.
    static void unregisterAction(QAction *action, Id id);
    static Command *command(Id id);
    static QList<Command *> commands();

    static ActionContainer *createMenu(Id id);
    static ActionContainer *createMenuBar(Id id);
    static ActionContainer *actionContainer(Id id);

    // The active context, innermost first; set by the core.
    void setContext(const Context &context);
    Context context() const { return m_context; }

private:
    QMainWindow *m_window;
    QHash<Id, Command *> m_commands;
    QList<Command *> m_commandOrder;
    QHash<Id, ActionContainer *> m_containers;
    Context m_context;
};

} // namespace Core

#endif
