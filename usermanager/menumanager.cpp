/*
 * Keeps the program's menus and actions under string ids in two lists, searched in order so that
 * the first entry with a given id wins. The manager is made on first use. Top-level menus go into
 * the main window's menu bar, so that window must already exist, and submenus go only under an id
 * already created. addEntry() builds an action, registers it, adds it to a menu and connects it to
 * a handler. The language handlers store the choice that main reads at the next start.
 */
#include "menumanager.h"

#include "constants.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>

namespace accessdesk {

MenuManager *MenuManager::m_instance = nullptr;

MenuManager *MenuManager::instance()
{
    if (!m_instance)
        m_instance = new MenuManager;
    return m_instance;
}

void MenuManager::reset()
{
    // Actions made by addEntry() are children of the manager and are deleted with it.
    delete m_instance;
    m_instance = nullptr;
}

void MenuManager::createMenu(const QString &title, const QString &id)
{
    QMenu *menu = MainWindow::instance()->getUi()->menuBar->addMenu(title);
    menu->setObjectName(id);
    // Duplicate ids are kept; lookups find the earliest.
    m_containers.append({menu, id});
}

void MenuManager::createSubMenu(const QString &title, const QString &id, const QString &parentId)
{
    ActionContainer *parent = actionContainer(parentId);
    // An unknown parent id adds nothing.
    if (!parent)
        return;
    QMenu *menu = parent->menu->addMenu(title);
    menu->setObjectName(id);
    m_containers.append({menu, id});
}

Command MenuManager::registerAction(QAction *action, const QString &id)
{
    Command command{action, id};
    m_commands.append(command);
    return command;
}

QAction *MenuManager::action(const QString &id) const
{
    for (const Command &c : m_commands) {
        if (c.id == id)
            return c.action;
    }
    return nullptr;
}

ActionContainer *MenuManager::actionContainer(const QString &id)
{
    for (ActionContainer &c : m_containers) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

void MenuManager::addEntry(const QString &menuId, const QString &id, const QString &text, const char *icon,
                           void (MenuManager::*slot)())
{
    auto *act = new QAction(this);
    registerAction(act, id);
    act->setObjectName(id);
    act->setText(text);
    act->setIcon(QIcon(QLatin1String(icon)));
    // menuId must name a menu created before this call.
    actionContainer(menuId)->menu->addAction(act);
    // triggered carries a bool, which the slot without arguments drops.
    connect(act, &QAction::triggered, this, slot);
}

void MenuManager::createFileMenu()
{
    createMenu(tr("File"), QStringLiteral("Menu.File"));
    addEntry(QStringLiteral("Menu.File"), QStringLiteral("File.Exit"), tr("Exit"), ":/core/images/exit.png",
             &MenuManager::onExitAction);
}

void MenuManager::createLanguageMenu()
{
    createMenu(tr("Language"), QStringLiteral("Menu.Lang"));
    addEntry(QStringLiteral("Menu.Lang"), QStringLiteral("Lang.English"), tr("English"),
             ":/core/images/language-icon.png", &MenuManager::onLangEngAction);
    addEntry(QStringLiteral("Menu.Lang"), QStringLiteral("Lang.Turkish"), tr("Turkish"),
             ":/core/images/language-icon.png", &MenuManager::onLangTurAction);
}

void MenuManager::createHelpMenu()
{
    createMenu(tr("Help"), QStringLiteral("Menu.Help"));
    addEntry(QStringLiteral("Menu.Help"), QStringLiteral("Help.About"), tr("About"), ":/core/images/info.png",
             &MenuManager::onHelpAction);
}

void MenuManager::setLanguage(const QString &language)
{
    {
        // Scoped so the settings are written when this object is destroyed, before the box
        // appears.
        QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                         QStringLiteral("LocaleSettings"));
        // Written with no array index, the same way main reads it, so both use the same key.
        locale.beginWriteArray(QStringLiteral("Other"));
        locale.setValue(QStringLiteral("Language"), language);
        locale.endArray();
    }
    // The translator is installed only at start, hence the restart.
    QMessageBox::information(nullptr, tr("User Manager"), tr("Language update will take effect after restart"),
                             QMessageBox::Ok);
}

void MenuManager::onExitAction()
{
    // Ends the event loop; main then deletes the window, which saves its settings.
    QCoreApplication::exit(0);
}

void MenuManager::onHelpAction()
{
    QMessageBox::about(nullptr, tr("User Manager"),
                       tr("<b>%1</b> %2<br>Edits the users, user groups and access-right names of a "
                          "project database.<br>Part of the Halvoren supervisory control suite.")
                           .arg(QLatin1String(APP_NAME), QLatin1String(APP_VERSION)));
}

void MenuManager::onLangEngAction()
{
    setLanguage(QStringLiteral("en"));
}

void MenuManager::onLangTurAction()
{
    setLanguage(QStringLiteral("tr"));
}

} // namespace accessdesk
