/*
 * Keeps a menu's or menu bar's actions in ordered groups. addAction, addMenu and addSeparator all
 * go through insert(), which records the action in its group and places it in the widget before
 * the first entry of the next non-empty group. Every container starts with the default group,
 * which also takes actions given an invalid group.
 */
#include "actioncontainer.h"

#include "command.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Core {

ActionContainer::ActionContainer(Id id, QMenu *menu, QMenuBar *menuBar, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_menu(menu)
    , m_menuBar(menuBar)
{
    appendGroup(Constants::G_DEFAULT);
}

void ActionContainer::appendGroup(Id group)
{
    for (const auto &g : qAsConst(m_groups)) {
        if (g.first == group)
            return;
    }
    m_groups.append(qMakePair(group, QList<QAction *>()));
}

void ActionContainer::insert(QAction *action, Id group)
{
    if (!group.isValid())
        group = Constants::G_DEFAULT;
    int gi = -1;
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).first == group)
            gi = i;
    }
    if (gi < 0) {
        appendGroup(group);
        gi = m_groups.size() - 1;
    }
    // Before the first entry of a later group, else at the end.
    QAction *before = nullptr;
    // Example: groups A, B, C with B empty and C holding x; inserting into A skips B and stops at
    // x, so the action goes before x. With no later entries, before stays null and insertAction
    // appends.
    for (int i = gi + 1; i < m_groups.size() && !before; ++i) {
        if (!m_groups.at(i).second.isEmpty())
            before = m_groups.at(i).second.first();
    }
    m_groups[gi].second.append(action);
    // The menu is used when set; with neither widget alive, only the group list records the
    // action.
    QWidget *w = m_menu ? static_cast<QWidget *>(m_menu.data()) : static_cast<QWidget *>(m_menuBar.data());
    if (w)
        w->insertAction(before, action);
}

void ActionContainer::addAction(Command *command, Id group)
{
    if (command)
        insert(command->action(), group);
}

void ActionContainer::addMenu(ActionContainer *menu, Id group)
{
    if (menu && menu->menu())
        insert(menu->menu()->menuAction(), group);
}

void ActionContainer::addSeparator(Id group)
{
    auto *sep = new QAction(this);
    sep->setSeparator(true);
    insert(sep, group);
}

} // namespace Core
