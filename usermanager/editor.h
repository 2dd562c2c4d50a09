#ifndef ACCESSDESK_EDITOR_H
#define ACCESSDESK_EDITOR_H

#include <QObject>

class ProjectDatabase;

namespace accessdesk {

class AccessRightsMode;
class GroupsMode;
class IMode;
class UserEditMode;

// Builds the program's working state once: menus, the one project database
// object, the connection (asking for a login until one works), the user
// tables, the modes and their pages.
class Editor : public QObject
{
    Q_OBJECT
public:
    explicit Editor(QObject *parent = nullptr);
    // The modes have no parent; their pages went with the window.
    ~Editor() override;

    void createMenus();
    // False when the login dialog was cancelled: the program ends.
    bool tryDbConnection();
    // True when the user left at the login dialog.
    bool isCancelled() const { return m_cancelled; }
    void enableGUI(bool enable);

    ProjectDatabase *database() const { return m_db; }
    UserEditMode *usersMode() const { return m_userEditMode; }
    GroupsMode *groupsMode() const { return m_groupsMode; }
    AccessRightsMode *accessRightsMode() const { return m_accessRightsMode; }

public slots:
    bool initDatabase();
    void onModeChange(accessdesk::IMode *mode);
    void onDatabaseConnected(bool connected);

signals:
    void databaseConnected(bool connected);

private:
    UserEditMode *m_userEditMode = nullptr;
    AccessRightsMode *m_accessRightsMode = nullptr;
    GroupsMode *m_groupsMode = nullptr;
    int m_connectionType = 0;
    ProjectDatabase *m_db = nullptr;
    bool m_cancelled = false;
};

} // namespace accessdesk

#endif
