/*
 * Reaches the single manager through a file-level pointer, so each static call does nothing or
 * returns null before one exists or after it is destroyed. registerAction makes one Command per id
 * on first use, seeds it with the current context and adds its proxy to the window; later calls
 * only add overrides. setContext hands the new context to every command in registration order.
 * Menus and menu bars are made once per id and then returned from the cache.
 */
#include "actionmanager.h"

#include "actioncontainer.h"
#include "command.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace Core {

namespace {
ActionManager *s_instance = nullptr;
} // namespace

ActionManager::ActionManager(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    s_instance = this;
    m_context.add(Constants::C_GLOBAL);
}

ActionManager::~ActionManager()
{
    // Clears the pointer only while it still names this object, so a newer manager stays
    // reachable.
    if (s_instance == this)
        s_instance = nullptr;
}

ActionManager *ActionManager::instance()
{
    return s_instance;
}

Command *ActionManager::registerAction(QAction *action, Id id, const Context &context)
{
    ActionManager *am = s_instance;
    if (!am || !id.isValid())
        return nullptr;
    Command *c = am->m_commands.value(id);
    if (!c) {
        c = new Command(id, am);
        // A new command starts in the manager's current context, so its first override is resolved
        // at once.
        c->m_context = am->m_context;
        am->m_commands.insert(id, c);
        am->m_commandOrder.append(c);
        // Shortcuts work through the window even when no menu shows the command.
        if (am->m_window)
            am->m_window->addAction(c->action());
    }
    // A null action or the proxy itself only returns the command and adds no override.
    if (action && action != c->action())
        c->addOverride(action, context);
    return c;
}

void ActionManager::unregisterAction(QAction *action, Id id)
{
    ActionManager *am = s_instance;
    if (!am)
        return;
    Command *c = am->m_commands.value(id);
    if (!c || !action)
        return;
    if (action == c->action())
        c->removeAll();
    else
        c->removeOverride(action);
}

Command *ActionManager::command(Id id)
{
    return s_instance ? s_instance->m_commands.value(id) : nullptr;
}

QList<Command *> ActionManager::commands()
{
    return s_instance ? s_instance->m_commandOrder : QList<Command *>();
}

ActionContainer *ActionManager::createMenu(Id id)
{
    ActionManager *am = s_instance;
    if (!am)
        return nullptr;
    if (ActionContainer *c = am->m_containers.value(id))
        return c;
    auto *menu = new QMenu(am->m_window);
    menu->setObjectName(id.toString());
    auto *c = new ActionContainer(id, menu, nullptr, am);
    am->m_containers.insert(id, c);
    return c;
}

ActionContainer *ActionManager::createMenuBar(Id id)
{
    ActionManager *am = s_instance;
    if (!am)
        return nullptr;
    if (ActionContainer *c = am->m_containers.value(id))
        return c;
    // Reuses the window's own menu bar; without a window a new parentless one is made.
    QMenuBar *bar = am->m_window ? am->m_window->menuBar() : new QMenuBar;
    auto *c = new ActionContainer(id, nullptr, bar, am);
    am->m_containers.insert(id, c);
    return c;
}

ActionContainer *ActionManager::actionContainer(Id id)
{
    return s_instance ? s_instance->m_containers.value(id) : nullptr;
}

void ActionManager::setContext(const Context &context)
{
    m_context = context;
    for (Command *c : qAsConst(m_commandOrder))
        c->setCurrentContext(context);
}

} // namespace Core
