#ifndef ACCESSDESK_MENUMANAGER_H
#define ACCESSDESK_MENUMANAGER_H

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace accessdesk {

struct Command
{
    QAction *action = nullptr;
    QString id;
};

struct ActionContainer
{
    QMenu *menu = nullptr;
    QString id;
};

// Menus and actions under fixed ids, so any part of the program finds them
// again; also the File, Language and Help menus with their handlers.
class MenuManager : public QObject
{
    Q_OBJECT
public:
    static MenuManager *instance();
    // Forgets every entry (the menus belong to the menu bar).
    static void reset();

    void createMenu(const QString &title, const QString &id);
    void createSubMenu(const QString &title, const QString &id, const QString &parentId);
    Command registerAction(QAction *action, const QString &id);
    QAction *action(const QString &id) const;
    ActionContainer *actionContainer(const QString &id);

    void createFileMenu();
    void createLanguageMenu();
    void createHelpMenu();
    // Stores the language of the next start and says so.
    void setLanguage(const QString &language);

public slots:
    void onExitAction();
    void onHelpAction();
    void onLangEngAction();
    void onLangTurAction();

private:
    MenuManager() = default;
    void addEntry(const QString &menuId, const QString &id, const QString &text, const char *icon,
                  void (MenuManager::*slot)());

    static MenuManager *m_instance;
    QList<Command> m_commands;
    QList<ActionContainer> m_containers;
};

} // namespace accessdesk

#endif
