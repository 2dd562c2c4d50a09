/*
 * Sets up the editor at start-up. It builds the menus and connects the project database, asking
 * for a login in a loop until one works or the user gives up. It then creates the three modes and
 * prepares the database's tables and columns. If the login is abandoned, m_cancelled is set and no
 * modes are made; if preparation fails, the user edit mode and the New User action are disabled.
 * Mode changes and the New User action are routed to the modes afterwards.
 */
#include "editor.h"

#include "accessrightsmode.h"
#include "appsettings.h"
#include "constants.h"
#include "databasesettingsdialog.h"
#include "defaultdatabase.h"
#include "groupsmode.h"
#include "mainwindow.h"
#include "menumanager.h"
#include "modemanager.h"
#include "projectdatabase.h"
#include "usereditmode.h"
#include "usereditwidget.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

namespace accessdesk {

namespace {
const char AddUserId[] = "Edit.AddUser";
}

Editor::Editor(QObject *parent)
    : QObject(parent)
{
    MainWindow *window = MainWindow::instance();
    window->statusBar()->setStyleSheet(QStringLiteral("QStatusBar { color: white;}"));

    MenuManager *menus = MenuManager::instance();
    menus->createFileMenu();
    createMenus();
    menus->createLanguageMenu();
    menus->createHelpMenu();

    AppData *data = AppSettings::data();
    m_db = new ProjectDatabase(DatabaseType(data->DbType), data->loginData.dbName, this);
    // An abandoned login stops here: no modes or connections are made, and m_cancelled tells the
    // caller.
    if (!tryDbConnection()) {
        m_cancelled = true;
        return;
    }

    ModeManager *modes = window->modeManager();
    m_accessRightsMode = new AccessRightsMode(m_db);
    modes->objectAdded(m_accessRightsMode);
    m_groupsMode = new GroupsMode(m_db);
    modes->objectAdded(m_groupsMode);
    m_userEditMode = new UserEditMode(m_db);
    modes->objectAdded(m_userEditMode);
    modes->activateMode(UserEditModeId);

    // Connected after the modes exist and before initDatabase emits databaseConnected, so the user
    // edit page receives that emission.
    connect(this, &Editor::databaseConnected, m_userEditMode->page(), &UserEditWidget::onDatabaseConnected);
    connect(modes, &ModeManager::currentModeChanged, this, &Editor::onModeChange);
    connect(menus->action(QLatin1String(AddUserId)), &QAction::triggered, m_userEditMode->page(),
            &UserEditWidget::onNewUser);

    if (initDatabase()) {
        m_userEditMode->setReady();
        m_groupsMode->setReady();
        m_accessRightsMode->setReady();
    } else {
        m_userEditMode->setEnabled(false);
        menus->action(QLatin1String(AddUserId))->setEnabled(false);
    }
}

Editor::~Editor()
{
    delete m_userEditMode;
    delete m_groupsMode;
    delete m_accessRightsMode;
}

void Editor::createMenus()
{
    MenuManager *menus = MenuManager::instance();
    menus->createMenu(tr("Edit"), QStringLiteral("Menu.Edit"));
    auto *addUser = new QAction(this);
    addUser->setObjectName(QLatin1String(AddUserId));
    addUser->setText(tr("New User"));
    addUser->setIcon(QIcon(QLatin1String(ICON_ADDCH)));
    menus->registerAction(addUser, QLatin1String(AddUserId));
    menus->actionContainer(QStringLiteral("Menu.Edit"))->menu->addAction(addUser);
}

bool Editor::tryDbConnection()
{
    AppData *data = AppSettings::data();
    for (;;) {
        m_connectionType = data->DbType;
        // SQLite takes the file from the database name, PostgreSQL the whole login.
        m_db->setLoginInfo(data->loginData);
        if (m_db->connectDataBase(false))
            return true;

        DatabaseSettingsDialog dialog(m_connectionType);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // For SQLite, an empty choice keeps the old file name and simply retries it.
        if (m_connectionType == DB_SQLITE) {
            // the chosen file becomes the project database; try it again
            if (!dialog.dbName().isEmpty())
                data->loginData.dbName = dialog.dbName();
            continue;
        }
        // The project connection takes what the test accepted; its database
        // name stays the project's.
        DefaultDatabase *maintenance = DefaultDatabase::instance();
        // The maintenance connection is retried with the tested login, and a failure loops back to
        // the dialog.
        maintenance->setLoginInfo(data->loginData);
        if (maintenance->connectDataBase()) {
            m_db->setLoginInfo(data->loginData);
            return true;
        }
    }
}

bool Editor::initDatabase()
{
    AppData *data = AppSettings::data();
    // For PostgreSQL, the project database must already exist on the server; it is not created
    // here, and a missing one returns false.
    if (m_connectionType == DB_PGSQL) {
        DefaultDatabase *maintenance = DefaultDatabase::instance();
        maintenance->setLoginInfo(data->loginData);
        maintenance->connectDataBase();
        if (!maintenance->checkIfDatabaseExists(data->loginData.dbName))
            return false;
    }
    if (!m_db->connectDataBase(false))
        return false;

    // Each table is created only when it is absent.
    if (!m_db->checkIfRelationExists(QStringLiteral("access_rights")))
        m_db->createTable_accessRights();
    if (!m_db->checkIfRelationExists(QStringLiteral("user_groups")))
        m_db->createTable_userGroups();
    m_db->checkIfColumnExists(QStringLiteral("users"), QStringLiteral("rights"), true);
    m_db->checkIfColumnExists(QStringLiteral("users"), QStringLiteral("groups"), true);
    m_db->checkIfColumnExists(QStringLiteral("users"), QStringLiteral("project"), true);

    // Signalled before the user list is loaded, so listeners see a connection even when the users
    // table then turns out to be missing.
    emit databaseConnected(true);
    QStatusBar *bar = MainWindow::instance()->statusBar();
    bar->showMessage(tr("Connected"), 5000);
    bar->setToolTip(tr("Connected"));

    QAction *addUser = MenuManager::instance()->action(QLatin1String(AddUserId));
    // The users table decides the outcome: without it, the New User action stays off and the
    // constructor does not make the modes ready.
    if (m_db->initUserListModel()) {
        addUser->setEnabled(true);
        return true;
    }
    QMessageBox::warning(nullptr, tr("User Manager"),
                         tr("Userdata table: \"users\" does nor exist in the database! "), QMessageBox::Ok);
    addUser->setEnabled(false);
    return false;
}

void Editor::onModeChange(IMode *mode)
{
    // Only the user edit and groups modes are made ready again on a switch; other modes are left
    // as they are.
    if (!mode)
        return;
    if (mode->id() == UserEditModeId)
        m_userEditMode->setReady();
    else if (mode->id() == GroupsModeId)
        m_groupsMode->setReady();
}

void Editor::onDatabaseConnected(bool connected)
{
    if (m_userEditMode)
        m_userEditMode->setEnabled(connected);
}

void Editor::enableGUI(bool enable)
{
    if (m_userEditMode)
        m_userEditMode->setEnabled(enable);
    // The checks on m_userEditMode and on the action lookup let this run before the modes or the
    // menu action exist.
    if (QAction *addUser = MenuManager::instance()->action(QLatin1String(AddUserId)))
        addUser->setEnabled(enable);
}

} // namespace accessdesk
