/*
 * Tests the access rights manager through its GUI. It covers the settings file, the command-line
 * switches, the mode tabs and menus, the login dialog, and the groups, rights and users pages on
 * SQLite and, in the rows that ask for it, PostgreSQL project databases. Each test starts the
 * program through Program, which first removes the settings file. A test answers the modal dialogs
 * it expects through a ModalAnswerer given a callback such as closeBox, then checks what the
 * answerer recorded. PagesOnDb and UsersOnDb create a project database with three users before
 * starting and read rows back to check what the pages stored. main gives the whole run a throwaway
 * home folder.
 */
#include "accessrightsmode.h"
#include "accessrightswidget.h"
#include "constants.h"
#include "appsettings.h"
#include "customtableview.h"
#include "databasesettingsdialog.h"
#include "editor.h"
#include "fancytabwidget.h"
#include "groupsmode.h"
#include "groupswidget.h"
#include "newuserdialog.h"
#include "pwdchangedialog.h"
#include "addtogroupdialog.h"
#include "alarmselectdialog.h"
#include "tagchannelitemmodel.h"
#include "adduserdialog.h"
#include "accessrightswidget.h"
#include "imode.h"
#include "mainwindow.h"
#include "menumanager.h"
#include "modemanager.h"
#include "projectdbfixture.h"
#include "readonlydelegate.h"
#include "secretstore.h"
#include "subscriptiontreeview.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "usereditmode.h"
#include "usereditwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace accessdesk;
using testsupport::ProjectDb;

namespace {

using testsupport::ModalAnswerer;

// The login dialog's widgets, by their object names.
struct DialogFields
{
    // Each widget is looked up once by object name. A renamed widget leaves its pointer null.
    explicit DialogFields(QWidget *d)
        : lineEdit_srvAdr(d->findChild<QLineEdit *>(QStringLiteral("lineEdit_srvAdr")))
        , lineEdit_userName(d->findChild<QLineEdit *>(QStringLiteral("lineEdit_userName")))
        , lineEdit_userPwd(d->findChild<QLineEdit *>(QStringLiteral("lineEdit_userPwd")))
        , lineEdit_dbName(d->findChild<QLineEdit *>(QStringLiteral("lineEdit_dbName")))
        , spinBox_srvPort(d->findChild<QSpinBox *>(QStringLiteral("spinBox_srvPort")))
        , label_dbState(d->findChild<QLabel *>(QStringLiteral("label_dbState")))
        , pushButton_testConnect(d->findChild<QPushButton *>(QStringLiteral("pushButton_testConnect")))
        , pushButton_ok(d->findChild<QPushButton *>(QStringLiteral("pushButton_ok")))
        , pushButton_cancel(d->findChild<QPushButton *>(QStringLiteral("pushButton_cancel")))
    {
    }
    // Returns itself so fields read as f->name, like a ui pointer. It also lets a temporary be
    // used directly, as in DialogFields(d)->pushButton_cancel.
    const DialogFields *operator->() const { return this; }
    QLineEdit *lineEdit_srvAdr, *lineEdit_userName, *lineEdit_userPwd, *lineEdit_dbName;
    QSpinBox *spinBox_srvPort;
    QLabel *label_dbState;
    QPushButton *pushButton_testConnect, *pushButton_ok, *pushButton_cancel;
};

void closeBox(QWidget *w)
{
    // A message box is answered with its default button, or accepted if it has none. Any other
    // dialog is rejected, which cancels login and edit dialogs alike.
    if (auto *box = qobject_cast<QMessageBox *>(w))
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
    else if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
}

// A mode with a plain page, for the tab order rules.
class TestMode : public IMode
{
public:
    // Id, priority and name are what modeOrderAndEnabling checks the mode manager's ordering and
    // lookups against.
    TestMode(int id, int priority, const QString &name)
    {
        setId(id);
        setPriority(priority);
        setDisplayName(name);
        setWidget(new QWidget);
    }
};

QString settingsFile()
{
    // Opens the settings only to learn the file's path, so tests can delete the file or read it
    // directly.
    return AppSettings::openSettings()->fileName();
}

// The program's start, as main() does it, from fresh settings.
struct Program
{
    explicit Program(const QStringList &args)
    {
        // Removing the file and resetting the in-memory data makes every start begin from
        // defaults. The reset is needed because port and type are not read back from the file.
        QFile::remove(settingsFile());
        *AppSettings::data() = AppData(); // port and type are not stored
        AppSettings::readSettings();
        // The program name goes first because MainWindow::instance takes the whole command line,
        // argv[0] included.
        window = MainWindow::instance(QStringList{QStringLiteral("accessdesk")} + args);
        window->show();
    }
    // The tests expect the login and the page loading to happen when the editor starts. Starting
    // it is a separate step, so a ModalAnswerer can be set up before it.
    void startEditor() { editor = std::make_unique<Editor>(); }
    ~Program()
    {
        // When a Program leaves scope, the window, the editor and the menu manager are torn down
        // in this order. Tests that check what was saved at exit read the settings file after this
        // point.
        delete MainWindow::instance();
        editor.reset();
        MenuManager::reset();
    }
    MainWindow *window = nullptr;
    std::unique_ptr<Editor> editor;
};

QStringList loginSwitches(const LoginData &l)
{
    // Builds the switches for a full PostgreSQL login, one value after each switch. Port 5432, for
    // example, gives "-port" followed by "5432".
    return {QStringLiteral("-server"),   l.serverAdr,  QStringLiteral("-port"),     QString::number(l.serverPort),
            QStringLiteral("-user"),     l.dbUserName, QStringLiteral("-password"), l.dbPassword,
            QStringLiteral("-database"), l.dbName};
}

QStringList switchesFor(const ProjectDb &db)
{
    // A SQLite project is named by its file alone, through -databaselite.
    if (db.isPg())
        return loginSwitches(db.login());
    return {QStringLiteral("-databaselite"), db.login().dbName};
}

QStringList menuTitles(MainWindow *w)
{
    QStringList titles;
    // Menu bar titles in order. They are compared with the expected menus and, once a translator
    // is installed, with their translations.
    for (QAction *a : w->menuBar()->actions())
        titles << a->text();
    return titles;
}

} // namespace

class tst_AccessDesk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void passwordKeptOutOfFile();
    void settingsDefaultsAndFile();
    void switches_data();
    void switches();
    void maximizedIsKept();
    void modeOrderAndEnabling();
    void views();
    void menusAndLanguage();
    void exitSavesSettings();
    void preparation_data();
    void preparation();
    void missingUsersTable_data();
    void missingUsersTable();
    void missingDatabase();
    void loginDialog();
    void wrongPortAsksForLogin();
    void dialogShowsSwitches_data();
    void dialogShowsSwitches();
    void passwordIsAllThatIsAsked();
    void cancelEndsProgram();
    void groupRights_data();
    void groupRights();
    void renames_data();
    void renames();
    void groupMembers();
    void renameResetsUnsavedRights();
    void rightNamesElsewhere();
    void failedStatements_data();
    void failedStatements();
    void newUserDialog_data();
    void newUserDialog();
    void passwordDigest_data();
    void passwordDigest();
    void newUser_data();
    void newUser();
    void userRights_data();
    void userRights();
    void rolesPrivilegeProject();
    void hostileValues_data();
    void hostileValues();
    void userFilter_data();
    void userFilter();
    void userGroups();
    void subscriptions_data();
    void subscriptions();
    void passwordChange();
    void screenshots();
};

void tst_AccessDesk::initTestCase()
{
    SecretStore::setDisabled(true); // no secret service in CI
}

// An older version's password in the clear leaves the file at start and
// serves the run only; without a store the window says so, once.
void tst_AccessDesk::passwordKeptOutOfFile()
{
    // Writes an old-style settings file that holds the password as plain text, then reads it as a
    // start would.
    QFile::remove(settingsFile());
    {
        QSettings old(settingsFile(), QSettings::IniFormat);
        old.setValue(QStringLiteral("Login/DbUserName"), QStringLiteral("plant"));
        old.setValue(QStringLiteral("Login/DbPassword"), QStringLiteral("old-S3cret"));
    }
    *AppSettings::data() = AppData();
    AppSettings::readSettings();
    QCOMPARE(AppSettings::data()->loginData.dbUserName, QStringLiteral("plant"));
    QCOMPARE(AppSettings::data()->loginData.dbPassword, QStringLiteral("old-S3cret"));
    // After readSettings the password is kept in memory for this run, but it is gone from the
    // file, key and all.
    QVERIFY(!testsupport::readFile(settingsFile()).contains("S3cret"));
    QVERIFY(!QSettings(settingsFile(), QSettings::IniFormat).contains(QStringLiteral("Login/DbPassword")));

    const QString notice = QStringLiteral("No secret service on this desktop: the password is not remembered.");
    MainWindow *w = MainWindow::instance({QStringLiteral("accessdesk")});
    // The secret store was disabled in initTestCase, so the first window has to say in its status
    // bar that the password is not remembered.
    QCOMPARE(w->statusBar()->currentMessage(), notice);
    w->statusBar()->clearMessage();
    AppSettings::data()->loginData.dbPassword = QStringLiteral("new-S3cret");
    QVERIFY(AppSettings::writeSettings());
    // Asking for the notice again after the message was cleared must show nothing.
    MainWindow::tellPasswordNotice();
    QCOMPARE(w->statusBar()->currentMessage(), QString()); // said once
    QVERIFY(!testsupport::readFile(settingsFile()).contains("S3cret"));

    // a start size taller than the screen is cut to it
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // A rect 500 pixels taller than the available area must be brought inside it. A 200x100 rect
    // that already fits keeps its size.
    QVERIFY(avail.contains(MainWindow::fitToScreen(QRect(300, 300, 800, avail.height() + 500))));
    QCOMPARE(MainWindow::fitToScreen(QRect(avail.topLeft() + QPoint(10, 50), QSize(200, 100))).size(), QSize(200, 100));
    w->show();
    QVERIFY(avail.contains(w->geometry()));
    delete w;
}

void tst_AccessDesk::settingsDefaultsAndFile()
{
    QFile::remove(settingsFile());
    *AppSettings::data() = AppData();
    AppSettings::readSettings();
    const AppData *d = AppSettings::data();
    // The defaults with no file: geometry 300,300 at 800x600, server localhost, database
    // qrevscada, user postgres, and an empty password.
    QCOMPARE(d->windowGeometry, QRect(300, 300, 800, 600));
    QCOMPARE(d->loginData.serverAdr, QStringLiteral("localhost"));
    QCOMPARE(d->loginData.dbName, QStringLiteral("qrevscada"));
    QCOMPARE(d->loginData.dbUserName, QStringLiteral("postgres"));
    QCOMPARE(d->loginData.dbPassword, QString());

    {
        // A -port and a -password given on the command line must not reach the file written when
        // the program closes.
        Program p({QStringLiteral("-port"), QStringLiteral("6543"), QStringLiteral("-password"),
                   QStringLiteral("pw-S3cret")});
        QCOMPARE(AppSettings::data()->loginData.serverPort, 6543);
    }
    QSettings s(settingsFile(), QSettings::IniFormat);
    // The negative lookahead keeps every key that does not end in "/size", so array counts are
    // left out of the comparison.
    QStringList keys = s.allKeys().filter(QRegularExpression(QStringLiteral("^(?!.*/size$)")));
    keys.sort();
    QCOMPARE(keys, QStringList({"General/Language", "General/WorkingDir", "Login/DbName",
                                "Login/DbUserName", "Login/ServerAdr", "MainWindow/FullScreen",
                                "MainWindow/Maximized", "MainWindow/WindowColor", "MainWindow/WindowGeometry",
                                "User/DbType", "User/UserName"}));
    const QFile::Permissions perms = QFile::permissions(settingsFile());
    QVERIFY(perms.testFlag(QFile::ReadOwner));
    // The file must be readable by its owner and closed to group and others.
    QVERIFY(!(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    QVERIFY(!testsupport::readFile(settingsFile()).contains("6543")); // a -port value serves one run
    QVERIFY(!testsupport::readFile(settingsFile()).contains("S3cret"));
}

void tst_AccessDesk::switches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("dbType");
    QTest::addColumn<QString>("title");

    const QString dflt = QStringLiteral("qrevscada");
    // Each row gives the arguments, then the expected user, password, database, port, database
    // type and window title. With no switches the title is expected to stay "MainWindow". A port
    // that is not a number leaves 0, and a switch with no word after it is ignored. Of two equal
    // switches the last wins, and a switch takes the next word even when that word starts with
    // "-". -databaselite expects type 0 with the file as the database name, where every other row
    // expects 1.
    QTest::newRow("none") << QStringList() << "postgres" << "" << dflt << 0 << 1 << "MainWindow";
    QTest::newRow("port not a number") << QStringList{"-port", "abc"} << "postgres" << "" << dflt << 0 << 1
                                       << "ZentriplexUserManager- qrevscada";
    QTest::newRow("trailing user") << QStringList{"-database", "plant", "-user"} << "postgres" << "" << "plant" << 0
                                   << 1 << "ZentriplexUserManager- plant";
    QTest::newRow("last wins") << QStringList{"-user", "a", "-user", "b"} << "b" << "" << dflt << 0 << 1
                               << "ZentriplexUserManager- qrevscada";
    QTest::newRow("password takes a switch") << QStringList{"-password", "-server"} << "postgres" << "-server" << dflt
                                             << 0 << 1 << "ZentriplexUserManager- qrevscada";
    QTest::newRow("sqlite file") << QStringList{"-databaselite", "/tmp/p.db"} << "postgres" << "" << "/tmp/p.db" << 0
                                 << 0 << "ZentriplexUserManager- /tmp/p.db";
}

void tst_AccessDesk::switches()
{
    QFETCH(QStringList, args);
    Program p(args);
    const AppData *d = AppSettings::data();
    QTEST(d->loginData.dbUserName, "user");
    QTEST(d->loginData.dbPassword, "password");
    QTEST(d->loginData.dbName, "database");
    QTEST(d->loginData.serverPort, "port");
    QTEST(d->DbType, "dbType");
    QTEST(p.window->windowTitle(), "title");
}

void tst_AccessDesk::maximizedIsKept()
{
    {
        Program p({});
        // The window is maximized inside the Program scope, so the settings written when it is
        // torn down record that state.
        p.window->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(p.window->isMaximized(), testsupport::HangMs);
    }
    QSettings s(settingsFile(), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("MainWindow/Maximized")).toBool(), true);
    // A new window read from that file must start maximized; either the window reports it or its
    // state flag holds it.
    AppSettings::readSettings();
    MainWindow *w = MainWindow::instance({QStringLiteral("accessdesk")});
    QVERIFY(w->isMaximized() || w->windowState().testFlag(Qt::WindowMaximized));
    delete w;
}

void tst_AccessDesk::modeOrderAndEnabling()
{
    Program p({});
    ModeManager *m = p.window->modeManager();
    // Priorities 10, 8 and 7 must give the tab order Users, Groups, AccessRights, although the
    // modes are added in the opposite order.
    TestMode a(6, 7, QStringLiteral("AccessRights")), g(5, 8, QStringLiteral("Groups")),
        u(3, 10, QStringLiteral("Users"));
    for (IMode *mode : {static_cast<IMode *>(&a), static_cast<IMode *>(&g), static_cast<IMode *>(&u)})
        m->objectAdded(mode);
    QCOMPARE(m->modes(), QList<IMode *>({&u, &g, &a}));
    TestMode g2(9, 8, QStringLiteral("More groups"));
    // g2 has the same priority, 8, as g but is added later, and the expected order puts it before
    // g.
    m->objectAdded(&g2);
    QCOMPARE(m->modes(), QList<IMode *>({&u, &g2, &g, &a}));
    // Removing g2 takes it out of the order again.
    m->aboutToRemoveObject(&g2);
    QCOMPARE(m->modes(), QList<IMode *>({&u, &g, &a}));

    m->activateMode(5);
    QCOMPARE(m->currentMode(), &g);
    QSignalSpy changed(&g, &IMode::enabledStateChanged);
    // Setting the value a mode already holds emits nothing; only a real change emits.
    g.setEnabled(true); // the value held: nothing happens
    QCOMPARE(changed.count(), 0);
    // Disabling g, the current mode, must move the current tab away from it.
    g.setEnabled(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m->currentMode(), &u); // the first enabled mode in tab order
    m->activateMode(5);
    QCOMPARE(m->currentMode(), &u); // a disabled tab cannot become current

    a.setEnabled(false);
    u.setEnabled(false); // the only enabled mode stays current
    QCOMPARE(m->currentMode(), &u);

    // This exact debug message is expected; ignoreMessage also fails the test if the message never
    // comes.
    QTest::ignoreMessage(QtDebugMsg, "Warning, no such mode: 99");
    m->activateMode(99);
}

void tst_AccessDesk::views()
{
    // Three rows give the table a row to move down to.
    QStandardItemModel model;
    for (int i = 0; i < 3; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("row %1").arg(i)));

    CustomTableView table;
    table.setModel(&model);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table, testsupport::HangMs));
    QSignalSpy pressed(&table, &QAbstractItemView::pressed);
    table.setFocus();
    table.selectionModel()->setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
    pressed.clear();
    // A Down key must emit pressed once, for the row moved to, as a mouse press would. Clearing
    // the selection afterwards must not emit it again.
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toModelIndex(), model.index(1, 0));
    QCOMPARE(table.currentIndex(), model.index(1, 0));
    table.clearSelection();
    QCOMPARE(pressed.count(), 1);

    ReadOnlyDelegate delegate;
    QWidget parent;
    // The read-only delegate's editor is a disabled label that shows the cell's text, so a cell
    // can be opened but not changed.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(2, 0)));
    auto *label = qobject_cast<QLabel *>(editor.get());
    QVERIFY(label && !label->isEnabled());
    delegate.setEditorData(label, model.index(2, 0));
    QCOMPARE(label->text(), QStringLiteral("row 2"));

    // "+" and "-" subscribe and unsubscribe; the keys still reach the tree
    QStandardItemModel tree;
    auto *cls = new QStandardItem(QStringLiteral("Process"));
    cls->appendRow(new QStandardItem(QStringLiteral("alarm 1")));
    cls->appendRow(new QStandardItem(QStringLiteral("alarm 2")));
    tree.appendRow(cls);
    tree.appendRow(new QStandardItem(QStringLiteral("Safety")));
    SubscriptionTreeView view;
    view.setModel(&tree);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::HangMs));
    view.setCurrentIndex(tree.index(0, 0));
    QSignalSpy subscribe(&view, &SubscriptionTreeView::subscribeAlarmToUser);
    QSignalSpy unsubscribe(&view, &SubscriptionTreeView::unsubscribeAlarmFromUser);
    // "+" must emit subscribe and expand the current item; "-" must emit unsubscribe and collapse
    // it.
    QTest::keyClick(&view, Qt::Key_Plus);
    QCOMPARE(subscribe.count(), 1);
    QVERIFY(view.isExpanded(tree.index(0, 0)));
    QTest::keyClick(&view, Qt::Key_Minus);
    QCOMPARE(unsubscribe.count(), 1);
    QVERIFY(!view.isExpanded(tree.index(0, 0)));
    view.expandAll();
    view.selectAllAction()->trigger();
    // After expandAll, the select-all action covers both top rows and the two alarms under
    // "Process": four rows.
    QCOMPARE(view.selectionModel()->selectedRows().count(), 4);
}

void tst_AccessDesk::menusAndLanguage()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    db.pdb.reset();

    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
    {
        Program p(switchesFor(db));
        p.startEditor();
        QCOMPARE(menuTitles(p.window), QStringList({"File", "Edit", "Language", "Help"}));
        MenuManager *menus = MenuManager::instance();
        // A submenu whose parent id names no container is not created, and the menu bar keeps its
        // four menus.
        menus->createSubMenu(QStringLiteral("Nowhere"), QStringLiteral("Menu.Sub"), QStringLiteral("Menu.None"));
        QVERIFY(!menus->actionContainer(QStringLiteral("Menu.Sub")));
        QCOMPARE(menuTitles(p.window).size(), 4);

        ModalAnswerer answer(closeBox);
        // Each language action must show one message box and write its code, "tr" or "en", under
        // Other/Language in the user-scope locale file. sync reloads the file before each check.
        menus->action(QStringLiteral("Lang.Turkish"))->trigger();
        QCOMPARE(answer.answered, 1);
        QCOMPARE(answer.texts, QStringList{"Language update will take effect after restart"});
        locale.sync();
        QCOMPARE(locale.value(QStringLiteral("Other/Language")).toString(), QStringLiteral("tr"));
        menus->action(QStringLiteral("Lang.English"))->trigger();
        QCOMPARE(answer.answered, 2);
        locale.sync();
        QCOMPARE(locale.value(QStringLiteral("Other/Language")).toString(), QStringLiteral("en"));
    }

    // the next start in Turkish: the program's own language file
    QTranslator translator;
    // The second start runs with the Turkish file loaded, and the menu titles and the Users tab
    // name must come out translated.
    QVERIFY(translator.load(QStringLiteral(SCADA_BIN_DIR "/lang/accessdeskTranslations_tr.qm")));
    QCoreApplication::installTranslator(&translator);
    {
        Program p(switchesFor(db));
        p.startEditor();
        QCOMPARE(menuTitles(p.window), QStringList({"Dosya", "Düzen", "Dil", "Yardım"}));
        QCOMPARE(p.window->modeManager()->currentMode()->displayName(), QStringLiteral("Kullanıcılar"));
    }
    QCoreApplication::removeTranslator(&translator);
}

void tst_AccessDesk::exitSavesSettings()
{
    ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    db.pdb.reset();
    QRect atExit;
    {
        Program p(switchesFor(db));
        p.startEditor();
        p.window->setGeometry(120, 130, 1100, 1000);
        // The Exit action is triggered from inside the event loop once exec runs, so exec
        // returning 0 shows the program quit by itself.
        QTimer::singleShot(0, [] { MenuManager::instance()->action(QStringLiteral("File.Exit"))->trigger(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        // The geometry after exit is compared, not the one that was set, because the window system
        // may adjust a requested rectangle.
        atExit = p.window->geometry();
    }
    QSettings s(settingsFile(), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("MainWindow/WindowGeometry")).toRect(), atExit);
}

void tst_AccessDesk::preparation_data()
{
    // Supplies the "type" column that the test fetches.
    testsupport::addDialects();
}

// An old database: no rights or group tables, a users table without
// "project". Both tables come with 128 rows before the pages load.
void tst_AccessDesk::preparation()
{
    QFETCH(int, type);
    if (type == DB_PGSQL)
        REQUIRE_PG();
    ProjectDb db{DatabaseType(type)};
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    // An old users table, with no project column and a single user, "ayla".
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE users (user_id integer, username varchar(30), rights bigint, "
                                   "groups bigint)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO users VALUES (1, 'ayla', 0, 0)")));

    testsupport::LogCapture log;
    Program p(switchesFor(db));
    p.startEditor();
    // The program must create both tables with 128 rows each, with names such as "Right128", and
    // add the project column that this SELECT needs.
    QCOMPARE(db.count(QStringLiteral("access_rights")), 128);
    QCOMPARE(db.count(QStringLiteral("user_groups")), 128);
    QCOMPARE(db.value(QStringLiteral("SELECT right_name FROM access_rights WHERE right_id = 128")),
             QStringLiteral("Right128"));
    QVERIFY(db.exec(QStringLiteral("SELECT project FROM users")));

    QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Connected"));
    ModeManager *m = p.window->modeManager();
    // With a users table present, the Users tab is current and lists its one user.
    QCOMPARE(m->currentMode(), p.editor->usersMode());
    QVERIFY(p.editor->usersMode()->page()->loadCount() >= 1);
    QCOMPARE(p.editor->usersMode()->page()->listView()->model()->rowCount(), 1);
    QVERIFY(p.editor->usersMode()->page()->isDatabaseConnected());
    QVERIFY(MenuManager::instance()->action(QStringLiteral("Edit.AddUser"))->isEnabled());

    // the groups page reloads each time its tab is chosen
    const int groupLoads = p.editor->groupsMode()->page()->loadCount();
    // Two activations of the groups tab must add exactly two loads, while showing the rights tab
    // again adds none.
    m->activateMode(GroupsModeId);
    m->activateMode(UserEditModeId);
    m->activateMode(GroupsModeId);
    QCOMPARE(p.editor->groupsMode()->page()->loadCount(), groupLoads + 2);
    const int rightLoads = p.editor->accessRightsMode()->page()->loadCount();
    m->activateMode(AccessRightsModeId);
    QCOMPARE(p.editor->accessRightsMode()->page()->loadCount(), rightLoads);

    // "New User" reaches the users page: its dialog opens
    {
        ModalAnswerer answer(closeBox);
        MenuManager::instance()->action(QStringLiteral("Edit.AddUser"))->trigger();
        QCOMPARE(answer.titles, QStringList{"New User"});
    }

    // the password given never shows in the log or the title
    if (db.isPg()) {
        // Only PostgreSQL logins carry a password, so every captured log line, and the title, are
        // searched for it.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(db.login().dbPassword), qPrintable(line));
        QVERIFY(!p.window->windowTitle().contains(db.login().dbPassword));
    }
}

void tst_AccessDesk::missingUsersTable_data()
{
    testsupport::addDialects();
}

void tst_AccessDesk::missingUsersTable()
{
    QFETCH(int, type);
    if (type == DB_PGSQL)
        REQUIRE_PG();
    ProjectDb db{DatabaseType(type)};
    QString why;
    QVERIFY2(db.create(&why), qPrintable(why));
    // A database that has a table, but no "users" table.
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE other (x integer)")));

    Program p(switchesFor(db));
    ModalAnswerer answer(closeBox);
    p.startEditor();
    // Exactly one box with this text and title is expected. After it, Users is disabled and Groups
    // becomes the current tab.
    QCOMPARE(answer.texts, QStringList{"Userdata table: \"users\" does nor exist in the database! "});
    QCOMPARE(answer.titles, QStringList{"User Manager"});
    QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Connected"));
    ModeManager *m = p.window->modeManager();
    QVERIFY(!p.editor->usersMode()->isEnabled());
    QVERIFY(!p.editor->usersMode()->page()->isEnabled());
    QCOMPARE(m->currentMode(), p.editor->groupsMode());
    QVERIFY(p.editor->groupsMode()->page()->loadCount() >= 1);
    QVERIFY(!MenuManager::instance()->action(QStringLiteral("Edit.AddUser"))->isEnabled());
}

namespace {

// Fills the login dialog with the cluster's login and accepts it after a test.
void acceptGoodLogin(QWidget *w, const LoginData &good)
{
    // Any box other than the login dialog is closed with closeBox.
    auto *dialog = qobject_cast<DatabaseSettingsDialog *>(w);
    if (!dialog) {
        closeBox(w);
        return;
    }
    DialogFields f(dialog);
    f->lineEdit_srvAdr->setText(good.serverAdr);
    f->spinBox_srvPort->setValue(good.serverPort);
    f->lineEdit_userName->setText(good.dbUserName);
    f->lineEdit_userPwd->setText(good.dbPassword);
    f->pushButton_testConnect->click();
    // OK stays disabled when the test connection fails; the dialog is then rejected rather than
    // left open.
    if (!f->pushButton_ok->isEnabled()) {
        dialog->reject();
        return;
    }
    f->pushButton_ok->click();
}

} // namespace

void tst_AccessDesk::missingDatabase()
{
    REQUIRE_PG();
    // A login naming a database that does not exist on the server.
    LoginData l = testsupport::pgLogin(QStringLiteral("accessdesk_no_such_db"));
    Program p(loginSwitches(l));
    ModalAnswerer answer([l](QWidget *w) { acceptGoodLogin(w, l); });
    p.startEditor();
    QCOMPARE(answer.answered, 1); // the login dialog, and no further box
    QVERIFY(!p.editor->isCancelled());
    // The program carries on, not cancelled, with the Users tab and the Add User action disabled.
    QVERIFY(!p.editor->usersMode()->isEnabled());
    QVERIFY(!MenuManager::instance()->action(QStringLiteral("Edit.AddUser"))->isEnabled());
}

void tst_AccessDesk::loginDialog()
{
    REQUIRE_PG();
    const LoginData good = testsupport::pgLogin(QStringLiteral("postgres"));
    QFile::remove(settingsFile());
    *AppSettings::data() = AppData();
    AppSettings::readSettings();
    // The PostgreSQL form hides the password, keeps OK disabled before any test and disables the
    // database-name field.
    DatabaseSettingsDialog dialog(DB_PGSQL);
    DialogFields f(&dialog);
    QCOMPARE(f->lineEdit_userPwd->echoMode(), QLineEdit::Password);
    QVERIFY(!f->pushButton_ok->isEnabled());
    QVERIFY(!f->lineEdit_dbName->isEnabled());

    f->lineEdit_srvAdr->setText(good.serverAdr);
    f->spinBox_srvPort->setValue(good.serverPort);
    f->lineEdit_userName->setText(good.dbUserName);
    f->lineEdit_userPwd->setText(QStringLiteral("wrong-password"));
    QTest::keyClick(f->lineEdit_userPwd, Qt::Key_Return); // Return runs the test
    // A wrong password must show "Error !" and keep OK disabled; the right one shows "Ok.." and
    // enables it.
    QCOMPARE(f->label_dbState->text(), QStringLiteral("Error !"));
    QVERIFY(!f->pushButton_ok->isEnabled());

    f->lineEdit_userPwd->setText(good.dbPassword);
    QTest::keyClick(f->lineEdit_userPwd, Qt::Key_Return);
    QCOMPARE(f->label_dbState->text(), QStringLiteral("Ok.."));
    QVERIFY(f->pushButton_ok->isEnabled());
    // A passing test stores the port it used in the application data.
    QCOMPARE(AppSettings::data()->loginData.serverPort, good.serverPort);
    // Each round covers one of address, user and password: after a passing test, any edit must
    // disable OK again. The added space is trimmed off, so the next round tests with the right
    // values.
    for (QLineEdit *edit : {f->lineEdit_srvAdr, f->lineEdit_userName, f->lineEdit_userPwd}) {
        f->pushButton_testConnect->click();
        QVERIFY(f->pushButton_ok->isEnabled());
        edit->setText(edit->text() + QLatin1Char(' '));
        QVERIFY2(!f->pushButton_ok->isEnabled(), qPrintable(edit->objectName()));
        edit->setText(edit->text().trimmed());
    }
}

void tst_AccessDesk::wrongPortAsksForLogin()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    db.pdb.reset();
    LoginData bad = db.login();
    const LoginData good = bad;
    bad.serverPort = 1; // nothing listens there
    Program p(loginSwitches(bad));
    // The single login dialog is filled with the working port and accepted, and the pages then
    // load over the accepted address and port.
    ModalAnswerer answer([good](QWidget *w) { acceptGoodLogin(w, good); });
    p.startEditor();
    QCOMPARE(answer.answered, 1);
    // the project connection took the accepted address and port: pages loaded
    QVERIFY(p.editor->usersMode()->isEnabled());
    QCOMPARE(p.window->modeManager()->currentMode(), p.editor->usersMode());
    QVERIFY(p.editor->usersMode()->page()->loadCount() >= 1);
    QCOMPARE(p.window->statusBar()->currentMessage(), QStringLiteral("Connected"));
}

void tst_AccessDesk::dialogShowsSwitches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shown"); // server:port user, or the SQLite file
    // nothing listens on port 1: the login dialog comes up
    QTest::newRow("PostgreSQL") << QStringList{"-server", "127.0.0.1", "-port", "1", "-database", "demo", "-user", "operator"}
                                << "127.0.0.1:1 operator";
    // The folder does not exist, so the SQLite file cannot be opened and the login dialog comes
    // up.
    QTest::newRow("SQLite") << QStringList{"-databaselite", "/nonexistent-folder/none.db"}
                            << "/nonexistent-folder/none.db";
}

// The login dialog offers what the switches named, not the form's defaults.
void tst_AccessDesk::dialogShowsSwitches()
{
    QFETCH(QStringList, args);
    QFETCH(QString, shown);
    Program p(args);
    QString seen;
    ModalAnswerer answer([&](QWidget *w) {
        if (auto *d = qobject_cast<DatabaseSettingsDialog *>(w)) {
            DialogFields f(d);
            // The database-name field is enabled only in the SQLite form, so it decides which text
            // is recorded; the dialog is then cancelled.
            seen = f->lineEdit_dbName->isEnabled()
                       ? f->lineEdit_dbName->text()
                       : QStringLiteral("%1:%2 %3").arg(f->lineEdit_srvAdr->text()).arg(f->spinBox_srvPort->value())
                             .arg(f->lineEdit_userName->text());
            f->pushButton_cancel->click();
        } else {
            closeBox(w);
        }
    });
    p.startEditor();
    QCOMPARE(answer.answered, 1);
    QCOMPARE(seen, shown);
}

// Started with everything but the password (and no PGPASSWORD): typing the
// password is all it takes.
void tst_AccessDesk::passwordIsAllThatIsAsked()
{
    REQUIRE_PG();
    ProjectDb db(DB_PGSQL);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    db.pdb.reset();
    const LoginData l = db.login();
    QVERIFY(l.serverPort != 5432); // else the form's default would pass for the switch
    // The environment password is removed for this test. It is put back afterwards only if it was
    // set, and isNull tells an unset variable from an empty one.
    const QByteArray envPassword = qgetenv("PGPASSWORD");
    qunsetenv("PGPASSWORD");
    auto restore = qScopeGuard([&] {
        if (!envPassword.isNull())
            qputenv("PGPASSWORD", envPassword);
    });
    // Every switch but -password.
    Program p({QStringLiteral("-server"), l.serverAdr, QStringLiteral("-port"), QString::number(l.serverPort),
               QStringLiteral("-database"), l.dbName, QStringLiteral("-user"), l.dbUserName});
    QString shown;
    ModalAnswerer answer([&](QWidget *w) {
        auto *dialog = qobject_cast<DatabaseSettingsDialog *>(w);
        if (!dialog) {
            closeBox(w);
            return;
        }
        DialogFields f(dialog);
        shown = QStringLiteral("%1:%2 %3").arg(f->lineEdit_srvAdr->text()).arg(f->spinBox_srvPort->value())
                    .arg(f->lineEdit_userName->text());
        f->lineEdit_userPwd->setText(l.dbPassword);
        f->pushButton_testConnect->click();
        // The dialog is accepted only if the test connection passes; otherwise it is rejected.
        f->pushButton_ok->isEnabled() ? f->pushButton_ok->click() : dialog->reject();
    });
    p.startEditor();
    QCOMPARE(answer.answered, 1);
    // The dialog must show the server, port and user from the switches, not its own defaults.
    QCOMPARE(shown, QStringLiteral("%1:%2 %3").arg(l.serverAdr).arg(l.serverPort).arg(l.dbUserName));
    QVERIFY(!p.editor->isCancelled());
    QCOMPARE(p.window->modeManager()->currentMode(), p.editor->usersMode());
    QVERIFY(p.editor->usersMode()->page()->loadCount() >= 1);
    QCOMPARE(AppSettings::data()->loginData.dbName, l.dbName);
}

void tst_AccessDesk::cancelEndsProgram()
{
    Program p({QStringLiteral("-databaselite"), QStringLiteral("/nonexistent-folder/none.db")});
    ModalAnswerer answer([](QWidget *w) {
        if (auto *d = qobject_cast<DatabaseSettingsDialog *>(w))
            DialogFields(d)->pushButton_cancel->click();
        else
            closeBox(w);
    });
    p.startEditor();
    QCOMPARE(answer.answered, 1);
    // Cancelling the login dialog must mark the editor as cancelled.
    QVERIFY(p.editor->isCancelled());
}

namespace {

// A project database with its tables and three users, and the program on it.
struct PagesOnDb
{
    explicit PagesOnDb(DatabaseType type)
        : db(type)
    {
    }
    bool start()
    {
        QString why;
        // A failed open is logged with its reason, and start returns false.
        if (!db.open(&why, true)) {
            qWarning() << why;
            return false;
        }
        // Three users with no groups or rights, inserted before the program starts so its pages
        // list them.
        for (const char *name : {"ayla", "bora", "cem"})
            db.exec(QStringLiteral("INSERT INTO users (username, password, groups, groups2, rights, rights2) VALUES ('%1', '', 0, 0, 0, 0)")
                        .arg(QLatin1String(name)));
        db.pdb.reset();
        program = std::make_unique<Program>(switchesFor(db));
        program->startEditor();
        // False when the login was cancelled.
        return !program->editor->isCancelled();
    }
    GroupsWidget *groups() const { return program->editor->groupsMode()->page(); }
    AccessRightsWidget *rights() const { return program->editor->accessRightsMode()->page(); }
    CustomTableView *groupList() const { return groups()->findChild<CustomTableView *>(QStringLiteral("treeView_groups")); }
    // Chooses a group as the arrow keys do.
    void choose(int groupId) const
    {
        program->window->modeManager()->activateMode(GroupsModeId);
        QAbstractItemModel *m = groupList()->model();
        // Assumes group n sits in row n-1 and that column 1 holds the name. Making the cell
        // current with ClearAndSelect is what the arrow keys do.
        groupList()->selectionModel()->setCurrentIndex(m->index(groupId - 1, 1), QItemSelectionModel::ClearAndSelect);
    }
    void click(const char *name) const { groups()->findChild<QPushButton *>(QLatin1String(name))->click(); }
    QString words(int groupId) const
    {
        // Both rights words joined by "|", e.g. "16|0", the form the _data rows use.
        return db.value(QStringLiteral("SELECT rights || '|' || rights2 FROM user_groups WHERE group_id = %1").arg(groupId));
    }
    QString groupName(int groupId) const
    {
        return db.value(QStringLiteral("SELECT group_name FROM user_groups WHERE group_id = %1").arg(groupId));
    }
    QString groupNameShown() const
    {
        // The name field of the groups page.
        return groups()->findChild<QLineEdit *>(QStringLiteral("lineEdit_groupName"))->text();
    }

    ProjectDb db;
    std::unique_ptr<Program> program;
};

// Types a new text into a cell through the view's own editor.
void editCell(QAbstractItemView *view, const QModelIndex &index, const QString &text)
{
    // QVERIFY in this helper returns from editCell only; the failure is still recorded for the
    // calling test.
    QVERIFY2(index.flags().testFlag(Qt::ItemIsEditable), "cell not editable");
    view->edit(index); // as a double click would, without choosing the row first
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
    QVERIFY(editor);
    // selectAll followed by typing replaces the whole text. For an empty text, End only drops the
    // selection, so the cell is committed unchanged.
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_End);
    else
        QTest::keyClicks(editor, text);
    // Return commits the text and closes the editor.
    QTest::keyClick(editor, Qt::Key_Return);
    // the view commits on its next turn of the event loop
    QTRY_VERIFY_WITH_TIMEOUT(!view->indexWidget(index), testsupport::HangMs);
}

// Fetches the row's dialect, applies REQUIRE_PG to PostgreSQL rows, and starts a PagesOnDb under
// the given name, failing the test if the start fails.
#define START_PAGES(pages)                                                                                             \
    QFETCH(int, type);                                                                                                 \
    if (type == DB_PGSQL)                                                                                              \
        REQUIRE_PG();                                                                                                  \
    PagesOnDb pages{DatabaseType(type)};                                                                               \
    QVERIFY(pages.start())

} // namespace

void tst_AccessDesk::groupRights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("stored");
    // Rights are bits of two signed 64-bit words. Right r sets bit r-1 of the first word when r is
    // at most 64, and bit r-65 of the second word above that. So right 1 gives "1|0" and right 65
    // gives "0|1". Right 64 is the sign bit, the minimum qint64, and right 128 is the same bit in
    // the second word. All 128 rights give "-1|-1".
    const QString min = QString::number(std::numeric_limits<qint64>::min());
    for (int type : {int(DB_SQLITE), int(DB_PGSQL)}) {
        const char *d = type == DB_SQLITE ? "sqlite" : "postgresql";
        QTest::addRow("%s 1", d) << type << QList<int>{1} << "1|0";
        QTest::addRow("%s 65", d) << type << QList<int>{65} << "0|1";
        QTest::addRow("%s 64", d) << type << QList<int>{64} << min + "|0";
        QTest::addRow("%s 128", d) << type << QList<int>{128} << "0|" + min;
        QTest::addRow("%s all", d) << type << QList<int>() << "-1|-1";
    }
}

void tst_AccessDesk::groupRights()
{
    START_PAGES(pages);
    QFETCH(QList<int>, checked);
    GroupsWidget *page = pages.groups();
    pages.choose(3);
    QCOMPARE(page->currentGroupId(), 3);
    // An empty list stands for the "all" link, which checks every box.
    if (checked.isEmpty()) {
        page->on_label_all_linkActivated(QString());
    } else {
        for (int r : checked)
            page->rightBox(r - 1)->setChecked(true);
    }
    // invert twice restores the boxes
    page->on_label_invert_linkActivated(QString());
    page->on_label_invert_linkActivated(QString());
    // Save writes group 3's boxes and must leave its name as "Group3".
    pages.click("pushButton_save");
    QTEST(pages.words(3), "stored");
    QCOMPARE(pages.groupName(3), QStringLiteral("Group3")); // Save never renames

    // Choosing another group and coming back reloads the boxes. Group 1 must show nothing checked,
    // and group 3 exactly what was saved.
    pages.choose(1);
    QVERIFY(!page->rightBox(0)->isChecked());
    pages.choose(3);
    for (int r = 1; r <= 128; ++r)
        QCOMPARE(page->rightBox(r - 1)->isChecked(), checked.isEmpty() || checked.contains(r));
}

void tst_AccessDesk::renames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    for (int type : {int(DB_SQLITE), int(DB_PGSQL)}) {
        const char *d = type == DB_SQLITE ? "sqlite" : "postgresql";
        // One name with a quote, one with a "%1" that a later QString::arg would replace, and one
        // with SQL text that must be stored as written.
        QTest::addRow("%s quote", d) << type << "Operator's room";
        QTest::addRow("%s placeholder", d) << type << "A %1 B";
        QTest::addRow("%s injection", d) << type << "x' OR '1'='1";
    }
}

void tst_AccessDesk::renames()
{
    START_PAGES(pages);
    QFETCH(QString, name);
    pages.program->window->modeManager()->activateMode(GroupsModeId);
    CustomTableView *list = pages.groupList();
    // Row 1 is group 2. Only that group loses its default "GroupN" name, so 127 defaults remain.
    editCell(list, list->model()->index(1, 1), name);
    QCOMPARE(pages.groupName(2), name);
    QCOMPARE(pages.db.count(QStringLiteral("user_groups WHERE group_name LIKE 'Group%'")), 127);

    pages.program->window->modeManager()->activateMode(AccessRightsModeId);
    QTreeView *rights = pages.rights()->listView();
    // Row 4 is right 5.
    editCell(rights, rights->model()->index(4, 1), name);
    QCOMPARE(pages.db.value(QStringLiteral("SELECT right_name FROM access_rights WHERE right_id = 5")), name);
    QCOMPARE(pages.db.count(QStringLiteral("access_rights WHERE right_name LIKE 'Right%'")), 127);

    // an unchanged cell writes nothing; the id cannot be edited
    testsupport::LogCapture log;
    // An unchanged cell must log no dataChanged, and the id column opens as a disabled label.
    editCell(rights, rights->model()->index(6, 1), QString());
    QCOMPARE(log.countContaining(QStringLiteral("dataChanged")), 0);
    const QModelIndex id = rights->model()->index(5, 0);
    rights->edit(id);
    auto *label = qobject_cast<QLabel *>(rights->indexWidget(id));
    QVERIFY(label && !label->isEnabled());
}

void tst_AccessDesk::groupMembers()
{
    PagesOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    pages.choose(3);
    auto *members = pages.groups()->findChild<QTreeView *>(QStringLiteral("treeView_groupMembers"));
    // Group 3 starts with no members.
    QCOMPARE(members->model()->rowCount(), 0);

    int listed = -1;
    ModalAnswerer answer([&listed](QWidget *w) {
        auto *dialog = qobject_cast<AddUserDialog *>(w);
        if (!dialog)
            return closeBox(w);
        QTreeView *view = dialog->usersView();
        // Records how many users the dialog offers, then selects the first and the third and
        // accepts.
        listed = view->model()->rowCount();
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(view->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    pages.click("pushButton_adduser");
    QCOMPARE(listed, 3); // every user of an empty group
    // Group 3 is bit 2 of the groups word, so ayla and cem store 4 and bora stays 0.
    QCOMPARE(pages.db.rows(QStringLiteral("SELECT username, groups FROM users ORDER BY username")),
             QStringList({"ayla|4", "bora|0", "cem|4"}));
    QCOMPARE(members->model()->rowCount(), 2);

    pages.click("pushButton_adduser"); // only the one non-member is offered
    QCOMPARE(listed, 1);

    members->clearSelection();
    pages.click("pushButton_removeUsers"); // nothing selected: nothing written
    QCOMPARE(pages.db.count(QStringLiteral("users WHERE groups = 4")), 3);
    members->selectAll();
    pages.click("pushButton_removeUsers");
    // Removing every member clears that bit for all three users.
    QCOMPARE(pages.db.count(QStringLiteral("users WHERE groups = 0")), 3);
    QCOMPARE(members->model()->rowCount(), 0);
}

// A rename re-reads the chosen group's row as it was read when chosen.
void tst_AccessDesk::renameResetsUnsavedRights()
{
    PagesOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    GroupsWidget *page = pages.groups();
    CustomTableView *list = pages.groupList();
    pages.choose(3);
    // Box 4 is right 5, bit 4, so once saved the group's words read "16|0".
    page->rightBox(4)->setChecked(true);
    // Renaming another group while group 3 is chosen drops the unsaved check, because the chosen
    // row is read again.
    editCell(list, list->model()->index(0, 1), QStringLiteral("First"));
    QVERIFY(!page->rightBox(4)->isChecked()); // unsaved: lost

    page->rightBox(4)->setChecked(true);
    pages.click("pushButton_save");
    page->rightBox(5)->setChecked(true);
    editCell(list, list->model()->index(0, 1), QStringLiteral("First again"));
    QVERIFY(page->rightBox(5)->isChecked()); // after a save the boxes stay
    QCOMPARE(pages.words(3), QStringLiteral("16|0"));

    // After group 3 is chosen and renamed, the database holds the new name, but the name field
    // keeps the old one until the group is chosen again.
    pages.choose(3);
    editCell(list, list->model()->index(2, 1), QStringLiteral("Third"));
    QCOMPARE(pages.groupName(3), QStringLiteral("Third"));
    QCOMPARE(pages.groupNameShown(), QStringLiteral("Group3")); // until chosen again
    pages.choose(3);
    QCOMPARE(pages.groupNameShown(), QStringLiteral("Third"));
}

void tst_AccessDesk::rightNamesElsewhere()
{
    PagesOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    ModeManager *modes = pages.program->window->modeManager();
    // Box 4 is labelled with right 5's name.
    QCOMPARE(pages.groups()->rightBox(4)->text(), QStringLiteral("Right5"));
    modes->activateMode(AccessRightsModeId);
    QTreeView *rights = pages.rights()->listView();
    editCell(rights, rights->model()->index(4, 1), QStringLiteral("Pumps"));
    QCOMPARE(pages.groups()->rightBox(4)->text(), QStringLiteral("Right5")); // not before its tab is shown
    modes->activateMode(GroupsModeId);
    QCOMPARE(pages.groups()->rightBox(4)->text(), QStringLiteral("Pumps"));
    modes->activateMode(AccessRightsModeId);
    // Coming back to the rights tab must not reload it: there is still one load since start.
    QCOMPARE(pages.rights()->loadCount(), 1);
}

void tst_AccessDesk::failedStatements_data()
{
    testsupport::addDialects();
}

// Statements a trigger refuses: the user is told, the page shows what is stored.
void tst_AccessDesk::failedStatements()
{
    START_PAGES(pages);
    const bool pg = pages.db.isPg();
    for (const char *table : {"user_groups", "access_rights"}) {
        const QString t = QLatin1String(table);
        // Gives both tables a trigger that aborts every UPDATE. SQLite needs a single CREATE
        // TRIGGER; PostgreSQL needs a PL/pgSQL function plus a trigger that calls it.
        QVERIFY(pages.db.exec(
            pg ? QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                                "END $$ LANGUAGE plpgsql")
                     .arg(t)
               : QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(t)));
        if (pg)
            QVERIFY(pages.db.exec(
                QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
                    .arg(t)));
    }
    ModalAnswerer answer(closeBox);
    GroupsWidget *page = pages.groups();
    CustomTableView *list = pages.groupList();
    pages.choose(2);
    editCell(list, list->model()->index(1, 1), QStringLiteral("Renamed"));
    // Each refused update must show one box and put the cell back to the stored name. The QTRY
    // forms wait, since the commit happens on a later turn of the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(answer.answered, 1, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        list->model()->index(1, 1).data().toString(), QStringLiteral("Group2"), testsupport::HangMs);

    page->rightBox(0)->setChecked(true);
    pages.click("pushButton_save");
    QTRY_COMPARE_WITH_TIMEOUT(answer.answered, 2, testsupport::HangMs);
    // A refused Save must uncheck the box again and leave group 2's words at "0|0".
    QVERIFY(!page->rightBox(0)->isChecked());
    QCOMPARE(pages.words(2), QStringLiteral("0|0"));

    pages.program->window->modeManager()->activateMode(AccessRightsModeId);
    QTreeView *rights = pages.rights()->listView();
    editCell(rights, rights->model()->index(2, 1), QStringLiteral("Valves"));
    QTRY_COMPARE_WITH_TIMEOUT(answer.answered, 3, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        rights->model()->index(2, 1).data().toString(), QStringLiteral("Right3"), testsupport::HangMs);
    // All three failures show the same text and title.
    QCOMPARE(answer.texts, QStringList({"Cannot update userdata ! ", "Cannot update userdata ! ", "Cannot update userdata ! "}));
    QCOMPARE(answer.titles, QStringList({"User Manager", "User Manager", "User Manager"}));
}

namespace {

// The users page on a project with users "ayla", "bora", "cem" (and any extra).
struct UsersOnDb : PagesOnDb
{
    using PagesOnDb::PagesOnDb;
    UserEditWidget *users() const { return program->editor->usersMode()->page(); }
    void choose(const QString &name) const
    {
        program->window->modeManager()->activateMode(UserEditModeId);
        QTreeView *view = users()->listView();
        // Takes the first exact match in the name column; no match fails the test with the name as
        // its message.
        const QModelIndexList hits =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QVERIFY2(!hits.isEmpty(), qPrintable(name));
        view->selectionModel()->setCurrentIndex(hits.first(), QItemSelectionModel::ClearAndSelect);
        // The page must now show that user as the current one.
        QCOMPARE(users()->currentUserName(), name);
    }
    template <typename W>
    W *field(const char *name) const
    {
        return users()->findChild<W *>(QLatin1String(name));
    }
    void click(const char *name) const { field<QPushButton>(name)->click(); }
    QString row(const QString &name, const QString &columns) const
    {
        // Doubles each single quote so a name such as "a'b" forms a valid SQL literal. value(0)
        // gives the first row, or an empty string when there is none.
        return db.rows(QStringLiteral("SELECT %1 FROM users WHERE username = '%2'")
                           .arg(columns, QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))))
            .value(0);
    }
    // A trigger that makes every statement of `event` on `table` fail.
    bool refuse(const QString &event, const QString &table) const
    {
        // event serves as both the trigger's name suffix and the SQL event; "INSERT", for example,
        // gives trigger refuse_INSERT BEFORE INSERT.
        if (!db.isPg())
            return db.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                          "'refused'); END")
                               .arg(event, table));
        return db.exec(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                      "'refused'; END $$ LANGUAGE plpgsql")
                           .arg(event))
               && db.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                                         "refuse_%1()")
                              .arg(event, table));
    }
};

// Fills the new-user dialog and accepts it.
std::function<void(QWidget *)> newUserAnswer(const QString &uname, const QString &password)
{
    // Any other box is closed with closeBox. The new-user dialog gets the user name, fixed first
    // and last names and the password twice, and then OK is pressed.
    return [uname, password](QWidget *w) {
        auto *d = qobject_cast<NewUserDialog *>(w);
        if (!d)
            return closeBox(w);
        d->findChild<QLineEdit *>(QStringLiteral("line_uname"))->setText(uname);
        d->findChild<QLineEdit *>(QStringLiteral("line_name"))->setText(QStringLiteral("Ayşe"));
        d->findChild<QLineEdit *>(QStringLiteral("line_surname"))->setText(QStringLiteral("Demir"));
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_pwd"))->setText(password);
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_pwd2"))->setText(password);
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// Same as START_PAGES, but builds a UsersOnDb.
#define START_USERS(pages)                                                                                             \
    QFETCH(int, type);                                                                                                 \
    if (type == DB_PGSQL)                                                                                              \
        REQUIRE_PG();                                                                                                  \
    UsersOnDb pages{DatabaseType(type)};                                                                               \
    QVERIFY(pages.start())

} // namespace

void tst_AccessDesk::newUserDialog_data()
{
    QTest::addColumn<QStringList>("fields"); // user name, name, surname, password, confirmation
    QTest::addColumn<bool>("ok");
    // OK is expected only when user name, surname and two equal passwords are filled; fields
    // holding nothing but spaces count as filled.
    QTest::newRow("complete") << QStringList{"u", "n", "s", "p", "p"} << true;
    QTest::newRow("confirmation differs") << QStringList{"u", "n", "s", "p", "px"} << false;
    QTest::newRow("no user name") << QStringList{"", "n", "s", "p", "p"} << false;
    QTest::newRow("no surname") << QStringList{"u", "n", "", "p", "p"} << false;
    QTest::newRow("no password") << QStringList{"u", "n", "s", "", ""} << false;
    QTest::newRow("blanks count") << QStringList{" ", " ", " ", " ", " "} << true;
}

void tst_AccessDesk::newUserDialog()
{
    QFETCH(QStringList, fields);
    NewUserDialog d;
    const char *names[] = {"line_uname", "line_name", "line_surname", "lineEdit_pwd", "lineEdit_pwd2"};
    for (int i = 0; i < 5; ++i)
        d.findChild<QLineEdit *>(QLatin1String(names[i]))->setText(fields.at(i));
    QTEST(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled(), "ok");
    QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_pwd"))->echoMode(), QLineEdit::Password);
    // These five fields are limited to 30 characters.
    for (const char *limited : {"line_uname", "line_name", "line_surname", "line_email", "line_phoneNumber"})
        QCOMPARE(d.findChild<QLineEdit *>(QLatin1String(limited))->maxLength(), 30);
    // An untouched dialog supplies a default phone number and an e-mail that contains "@".
    const UserData_t u = d.user();
    QCOMPARE(u.phonenumber, QStringLiteral("+90-0000-0000000"));
    QVERIFY(u.email.contains(QLatin1Char('@')));
}

void tst_AccessDesk::passwordDigest_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("digest");
    // Each expected digest is a fixed hex string; the second row checks a password with non-ASCII
    // letters.
    QTest::newRow("ascii") << "abc" << "a9993e364706816aba3e25717850c26c9cd0d89d";
    QTest::newRow("utf-8") << QStringLiteral("şifre") << "f03ea60f6f5b83b64103ebff11c5249acae2e687";
}

void tst_AccessDesk::passwordDigest()
{
    QFETCH(QString, password);
    QTEST(UserEditWidget::passwordDigest(password), "digest");
}

void tst_AccessDesk::newUser_data()
{
    testsupport::addDialects();
}

void tst_AccessDesk::newUser()
{
    START_USERS(pages);
    testsupport::LogCapture log;
    {
        ModalAnswerer answer(newUserAnswer(QStringLiteral("ayse"), QStringLiteral("abc")));
        // create_date must be a time in seconds taken during the call.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        pages.program->editor->usersMode()->page()->onNewUser();
        const qint64 created = pages.row(QStringLiteral("ayse"), QStringLiteral("create_date")).toLongLong();
        QVERIFY(created >= before && created <= QDateTime::currentSecsSinceEpoch());
    }
    const QString active = pages.db.isPg() ? QStringLiteral("true") : QStringLiteral("1");
    // The new row must hold the password digest, the typed names, zero rights, groups, roles and
    // project, and the default phone number.
    QCOMPARE(pages.db.rows(QStringLiteral("SELECT password, firstname, lastname, rights, rights2, groups, groups2, "
                                          "specialroles, project, phonenumber FROM users WHERE username = 'ayse'")),
             QStringList{"a9993e364706816aba3e25717850c26c9cd0d89d|Ayşe|Demir|0|0|0|0|0|0|+90-0000-0000000"});
    QVERIFY(pages.row(QStringLiteral("ayse"), QStringLiteral("email")).contains(QLatin1Char('@')));
    // The user must be stored active, with mail notifications off.
    QCOMPARE(pages.db.value(QStringLiteral("SELECT count(*) FROM users WHERE username = 'ayse' AND active AND NOT "
                                           "mailnotifications")),
             QStringLiteral("1"));
    // The list now shows the fourth user.
    QCOMPARE(pages.users()->listView()->model()->rowCount(), 4);

    // a taken name: the warning, no row
    {
        ModalAnswerer answer(newUserAnswer(QStringLiteral("bora"), QStringLiteral("x")));
        pages.users()->onNewUser();
        // A taken name must show this warning and add no second row.
        QCOMPARE(answer.texts, QStringList{"This username is not available!"});
    }
    QCOMPARE(pages.db.count(QStringLiteral("users WHERE username = 'bora'")), 1);

    // a refused insert is said, and the list has no such user
    QVERIFY(pages.refuse(QStringLiteral("INSERT"), QStringLiteral("users")));
    {
        ModalAnswerer answer(newUserAnswer(QStringLiteral("deniz"), QStringLiteral("y")));
        pages.users()->onNewUser();
        QCOMPARE(answer.texts, QStringList{"Cannot update userdata ! "});
        QCOMPARE(answer.titles.last(), QStringLiteral("User Manager"));
    }
    QCOMPARE(pages.users()->listView()->model()->rowCount(), 4);
    // No log line may carry the start of the password digest.
    for (const QString &line : log.lines())
        QVERIFY2(!line.contains(QLatin1String("a9993e36")), qPrintable(line)); // no digest in the log
}

void tst_AccessDesk::userRights_data()
{
    // Same rows as groupRights.
    groupRights_data();
}

void tst_AccessDesk::userRights()
{
    START_USERS(pages);
    QFETCH(QList<int>, checked);
    UserEditWidget *page = pages.users();
    pages.choose(QStringLiteral("bora"));
    if (checked.isEmpty())
        page->on_label_all_linkActivated(QString());
    for (int r : checked)
        page->rightBox(r - 1)->setChecked(true);
    page->on_label_invert_linkActivated(QString());
    page->on_label_invert_linkActivated(QString());
    ModalAnswerer answer(closeBox);
    pages.click("saveButton");
    // Saving shows one confirmation box. bora's words must match the row, and ayla's stay "0|0".
    QCOMPARE(answer.texts, QStringList{"Userdata updated"});
    QTEST(pages.row(QStringLiteral("bora"), QStringLiteral("rights || '|' || rights2")), "stored");
    QCOMPARE(pages.row(QStringLiteral("ayla"), QStringLiteral("rights || '|' || rights2")), QStringLiteral("0|0"));
    // Choosing ayla and then bora reloads bora's boxes from the database.
    pages.choose(QStringLiteral("ayla"));
    pages.choose(QStringLiteral("bora"));
    for (int r = 1; r <= 128; ++r)
        QCOMPARE(page->rightBox(r - 1)->isChecked(), checked.isEmpty() || checked.contains(r));
}

void tst_AccessDesk::rolesPrivilegeProject()
{
    UsersOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    // cem gets roles 6, privilege level 300 and project 20, and ayla gets project 3.
    QVERIFY(pages.db.exec(
        QStringLiteral("UPDATE users SET specialroles = 6, privilegelevel = 300, project = 20 WHERE username = 'cem'")));
    QVERIFY(pages.db.exec(QStringLiteral("UPDATE users SET project = 3 WHERE username = 'ayla'")));
    // ayla is chosen first so the project box holds "3" when cem is shown, since cem's project 20
    // is not one of its items.
    pages.choose(QStringLiteral("ayla"));
    pages.choose(QStringLiteral("cem"));
    auto *guest = pages.field<QCheckBox>("checkBox_roleGuest");
    auto *admin = pages.field<QCheckBox>("checkBox_roleAdmin");
    QVERIFY(guest->isChecked() && admin->isChecked());
    QVERIFY(!pages.field<QCheckBox>("checkBox_allowReports")->isChecked());
    // Clicking guest off and then on again must uncheck administrator.
    QTest::mouseClick(guest, Qt::LeftButton); // off
    QTest::mouseClick(guest, Qt::LeftButton); // on: the administrator goes
    QVERIFY(guest->isChecked() && !admin->isChecked());
    // The stored level of 300 must be shown as 256.
    QCOMPARE(pages.field<QSpinBox>("spin_priLevel")->value(), 256);
    QCOMPARE(pages.field<QComboBox>("comboBox_project")->currentText(), QStringLiteral("3")); // 20 is no item

    ModalAnswerer answer(closeBox);
    pages.click("saveButton");
    // What must be saved: roles 4 with only guest checked, level 256, and project 3.
    QCOMPARE(pages.row(QStringLiteral("cem"), QStringLiteral("specialroles || '|' || privilegelevel || '|' || project")),
             QStringLiteral("4|256|3"));
    // With updates refused, the next save must say so in a second box.
    QVERIFY(pages.refuse(QStringLiteral("UPDATE"), QStringLiteral("users")));
    pages.click("saveButton");
    QCOMPARE(answer.texts, QStringList({"Userdata updated", "Cannot update userdata ! "}));
}

void tst_AccessDesk::hostileValues_data()
{
    testsupport::addDialects();
}

void tst_AccessDesk::hostileValues()
{
    START_USERS(pages);
    // A user whose name holds a quote; setReady makes the page pick it up.
    QVERIFY(pages.db.exec(QStringLiteral("INSERT INTO users (username, password) VALUES ('a''b', '')")));
    pages.program->editor->usersMode()->setReady();
    // Every other user's row, compared after the save to show that only "a'b" changed.
    const QString before = pages.db.rows(QStringLiteral("SELECT * FROM users WHERE username <> 'a''b' ORDER BY username")).join('\n');
    pages.choose(QStringLiteral("a'b"));
    pages.field<QLineEdit>("line_name")->setText(QStringLiteral("O'Brien"));
    pages.field<QLineEdit>("line_surname")->setText(QStringLiteral("x' OR '1'='1"));
    pages.field<QLineEdit>("line_email")->setText(QStringLiteral("o'b@x.org"));
    ModalAnswerer answer(closeBox);
    pages.click("saveButton");
    QCOMPARE(answer.texts, QStringList{"Userdata updated"});
    // Quotes and SQL text must be stored exactly as typed.
    QCOMPARE(pages.row(QStringLiteral("a'b"), QStringLiteral("firstname || '|' || lastname || '|' || email")),
             QStringLiteral("O'Brien|x' OR '1'='1|o'b@x.org"));
    QCOMPARE(pages.db.rows(QStringLiteral("SELECT * FROM users WHERE username <> 'a''b' ORDER BY username")).join('\n'),
             before);
    // Choosing another user and then coming back reloads the stored surname.
    pages.choose(QStringLiteral("ayla"));
    pages.choose(QStringLiteral("a'b"));
    QCOMPARE(pages.field<QLineEdit>("line_surname")->text(), QStringLiteral("x' OR '1'='1"));
}

void tst_AccessDesk::userFilter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");
    // The pattern is a regular expression matched case-sensitively anywhere in the name. So "pa"
    // finds apache, pablo and spa but not Pamir, "^p" finds only names that start with "p", and
    // "P" finds only Pamir. An unbalanced "[" finds nothing, and empty text shows all eight users.
    QTest::newRow("inside") << "pa" << QStringList{"apache", "pablo", "spa"};
    QTest::newRow("beginning") << "^p" << QStringList{"pablo", "peter"};
    QTest::newRow("case") << "P" << QStringList{"Pamir"};
    QTest::newRow("unbalanced") << "[" << QStringList();
    QTest::newRow("empty") << "" << QStringList{"Pamir", "apache", "ayla", "bora", "cem", "pablo", "peter", "spa"};
}

void tst_AccessDesk::userFilter()
{
    UsersOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    for (const char *name : {"apache", "pablo", "spa", "peter", "Pamir"})
        QVERIFY(pages.db.exec(QStringLiteral("INSERT INTO users (username, password) VALUES ('%1', '')")
                                  .arg(QLatin1String(name))));
    // setReady makes the page list the five users just added.
    pages.program->editor->usersMode()->setReady();
    QFETCH(QString, pattern);
    QLineEdit *filter = pages.field<QLineEdit>("line_filter");
    // The filter is cleared, then the pattern is typed key by key.
    filter->selectAll();
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClicks(filter, pattern);
    QAbstractItemModel *m = pages.users()->listView()->model();
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        shown << m->index(r, 0).data().toString();
    shown.sort();
    QTEST(shown, "shown");
}

void tst_AccessDesk::userGroups()
{
    UsersOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    pages.choose(QStringLiteral("ayla"));
    int offered = -1;
    // Groups 3 and 70 are picked in the add dialog by their id column.
    QList<int> pick{3, 70};
    ModalAnswerer answer([&offered, &pick](QWidget *w) {
        auto *d = qobject_cast<AddToGroupDialog *>(w);
        if (!d)
            return closeBox(w);
        QTreeView *view = d->groupsView();
        offered = view->model()->rowCount();
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Group Name"));
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            if (pick.contains(view->model()->index(r, 0).data().toInt()))
                view->selectionModel()->select(view->model()->index(r, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    pages.click("pushButton_addtoGroup");
    // A user who is in no group is offered all 128 groups.
    QCOMPARE(offered, 128);
    // Group 3 is bit 2 of the first word, giving 4; group 70 is bit 5 of the second word, giving
    // 32.
    QCOMPARE(pages.row(QStringLiteral("ayla"), QStringLiteral("groups || '|' || groups2")), QStringLiteral("4|32"));
    auto *memberOf = pages.field<QTreeView>("treeView_memberOf");
    QCOMPARE(memberOf->model()->rowCount(), 2);
    QCOMPARE(memberOf->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Group ID"));
    QCOMPARE(memberOf->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Group Name"));
    pick.clear();
    pages.click("pushButton_addtoGroup");
    QCOMPARE(offered, 126); // neither is offered again

    memberOf->clearSelection();
    // Remove with nothing selected must change nothing.
    pages.click("pushButton_removeFromGroup");
    QCOMPARE(pages.row(QStringLiteral("ayla"), QStringLiteral("groups || '|' || groups2")), QStringLiteral("4|32"));

    // -1 in both words sets every bit, so bora is in all groups and none can be offered.
    QVERIFY(pages.db.exec(QStringLiteral("UPDATE users SET groups = -1, groups2 = -1 WHERE username = 'bora'")));
    pages.choose(QStringLiteral("bora"));
    pages.click("pushButton_addtoGroup");
    QCOMPARE(offered, 0);
}

void tst_AccessDesk::subscriptions_data()
{
    testsupport::addDialects();
}

void tst_AccessDesk::subscriptions()
{
    START_USERS(pages);
    // Four alarms, two in each class, each starting with an empty subscribers array, "{}".
    const char *alarms[][2] = {{"1", "Process"}, {"2", "Process"}, {"3", "Safety"}, {"4", "Safety"}};
    for (const auto &a : alarms)
        QVERIFY(pages.db.exec(QStringLiteral("INSERT INTO alarms (alarm_id, alarm_name, alarm_desc, alarm_class, "
                                             "subscribers) VALUES (%1, 'alarm %1', '', '%2', '{}')")
                                  .arg(QLatin1String(a[0]), QLatin1String(a[1]))));
    const int userId = pages.row(QStringLiteral("cem"), QStringLiteral("user_id")).toInt();
    auto subscribers = [&pages](int alarm) {
        return pages.db.value(QStringLiteral("SELECT subscribers FROM alarms WHERE alarm_id = %1").arg(alarm));
    };
    ProjectDatabase *pdb = pages.program->editor->database();

    AlarmSelectDialog dialog(pdb, userId);
    SubscriptionTreeView *all = dialog.allAlarmsView();
    SubscriptionTreeView *mine = dialog.subscribedView();
    QStandardItemModel *allModel = pdb->tagChannelItemModel()->getAlarmModel();
    QStandardItemModel *myModel = pdb->tagChannelItemModel()->getAlarmsOfUserModel();
    QCOMPARE(myModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Alarm Name"));
    auto alarmIndex = [](QStandardItemModel *m, int id) {
        const QModelIndexList hits = m->match(m->index(0, 0), Qt::DisplayRole, QString::number(id), 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
        return hits.value(0);
    };
    // Selecting through setCurrentIndex leaves the last index current, which the class-item case
    // below relies on.
    auto select = [](QTreeView *view, const QList<QModelIndex> &indexes) {
        view->selectionModel()->clearSelection();
        for (const QModelIndex &i : indexes)
            view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    auto click = [&dialog](const char *name) { dialog.findChild<QPushButton *>(QLatin1String(name))->click(); };
    const QString me = QString::number(userId);

    // Adding alarm 1 must store this user's id in its subscribers and show it on the right under
    // its class, "Process".
    select(all, {alarmIndex(allModel, 1)});
    click("pushButton_addAlarms");
    QCOMPARE(subscribers(1), QStringLiteral("{%1}").arg(me));
    QVERIFY(alarmIndex(myModel, 1).isValid());
    QCOMPARE(alarmIndex(myModel, 1).parent().data().toString(), QStringLiteral("Process"));
    click("pushButton_addAlarms"); // a second Add changes nothing
    QCOMPARE(subscribers(1), QStringLiteral("{%1}").arg(me));

    // a class item made current last adds nothing
    const QModelIndex safety = alarmIndex(allModel, 3).parent();
    select(all, {alarmIndex(allModel, 2), safety});
    click("pushButton_addAlarms");
    // Alarm 2 stays unsubscribed although it is selected.
    QCOMPARE(subscribers(2), QStringLiteral("{}"));

    // "+" in the left tree, three alarms of two classes; "+" on the right does nothing
    select(all, {alarmIndex(allModel, 2), alarmIndex(allModel, 3), alarmIndex(allModel, 4)});
    all->setFocus();
    QTest::keyClick(all, Qt::Key_Plus);
    for (int a : {2, 3, 4})
        QCOMPARE(subscribers(a), QStringLiteral("{%1}").arg(me));
    QTest::keyClick(mine, Qt::Key_Plus);
    QTest::keyClick(all, Qt::Key_Minus); // nor "-" on the left
    for (int a : {1, 2, 3, 4})
        QCOMPARE(subscribers(a), QStringLiteral("{%1}").arg(me));

    // the class's last alarm goes; its class item stays until reopened
    select(mine, {alarmIndex(myModel, 3), alarmIndex(myModel, 4)});
    click("pushButton_removeAlarms");
    QCOMPARE(subscribers(3), QStringLiteral("{}"));
    QCOMPARE(subscribers(4), QStringLiteral("{}"));
    // After removal the empty "Safety" class item stays in the shared model; it is gone once a new
    // dialog is created on that model.
    QCOMPARE(myModel->findItems(QStringLiteral("Safety")).size(), 1);
    {
        AlarmSelectDialog again(pdb, userId);
        QCOMPARE(myModel->findItems(QStringLiteral("Safety")).size(), 0);
    }

    // a refused statement: the trees show what the database holds, and the user is told
    AlarmSelectDialog third(pdb, userId);
    QVERIFY(pages.refuse(QStringLiteral("UPDATE"), QStringLiteral("alarms")));
    ModalAnswerer answer(closeBox);
    select(third.allAlarmsView(), {alarmIndex(allModel, 3)});
    third.findChild<QPushButton *>(QStringLiteral("pushButton_addAlarms"))->click();
    QCOMPARE(answer.texts, QStringList{"Cannot update userdata ! "});
    // With updates refused, the box is shown, alarm 3 does not appear on the right, and the
    // database keeps "{}".
    QVERIFY(!alarmIndex(myModel, 3).isValid());
    QCOMPARE(subscribers(3), QStringLiteral("{}"));
}

void tst_AccessDesk::passwordChange()
{
    UsersOnDb pages(DB_SQLITE);
    QVERIFY(pages.start());
    {
        PwdChangeDialog d;
        auto *pwd = d.findChild<QLineEdit *>(QStringLiteral("line_password"));
        auto *conf = d.findChild<QLineEdit *>(QStringLiteral("line_passwordConf"));
        QPushButton *ok = d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QCOMPARE(pwd->echoMode(), QLineEdit::Password);
        // The tooltip names the default password: "morel" with no setting, and the
        // User/DefaultPassword value once one is written.
        QCOMPARE(pwd->toolTip(), QStringLiteral("Default :  \"morel\""));
        pwd->setText(QStringLiteral("a"));
        // OK needs both fields to be equal and non-empty.
        QVERIFY(!ok->isEnabled());
        conf->setText(QStringLiteral("a"));
        QVERIFY(ok->isEnabled());
        pwd->clear();
        conf->clear();
        QVERIFY(!ok->isEnabled());
    }
    {
        std::unique_ptr<QSettings> s = AppSettings::openSettings();
        s->setValue(QStringLiteral("User/DefaultPassword"), QStringLiteral("zeta-7"));
    }
    QCOMPARE(PwdChangeDialog().findChild<QLineEdit *>(QStringLiteral("line_password"))->toolTip(),
             QStringLiteral("Default :  \"zeta-7\""));

    testsupport::LogCapture log;
    // The columns other than the password, compared later to show that only the password changed.
    const QString before = pages.row(QStringLiteral("bora"), QStringLiteral("firstname || rights || groups"));
    pages.choose(QStringLiteral("bora"));
    auto answerWith = [](const QString &text) {
        return [text](QWidget *w) {
            auto *d = qobject_cast<PwdChangeDialog *>(w);
            if (!d)
                return closeBox(w);
            d->findChild<QLineEdit *>(QStringLiteral("line_password"))->setText(text);
            d->findChild<QLineEdit *>(QStringLiteral("line_passwordConf"))->setText(text);
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        };
    };
    {
        ModalAnswerer answer(answerWith(QStringLiteral("abc")));
        pages.click("pushButton_pwd");
        QCOMPARE(answer.texts, QStringList{"Userdata updated"});
    }
    // The stored value is the digest that passwordDigest_data lists for "abc".
    QCOMPARE(pages.row(QStringLiteral("bora"), QStringLiteral("password")),
             QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    QCOMPARE(pages.row(QStringLiteral("bora"), QStringLiteral("firstname || rights || groups")), before);
    QVERIFY(pages.refuse(QStringLiteral("UPDATE"), QStringLiteral("users")));
    {
        ModalAnswerer answer(answerWith(QStringLiteral("def")));
        pages.click("pushButton_pwd");
        QCOMPARE(answer.texts, QStringList{"Cannot update userdata ! "});
    }
    const QString failed = UserEditWidget::passwordDigest(QStringLiteral("def"));
    // Neither digest, the saved one or the refused one, may show in any log line.
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(QLatin1String("a9993e36")), qPrintable(line));
        QVERIFY2(!line.contains(failed.left(8)), qPrintable(line));
    }
}

// The users page on a SQLite project with a few users, one of them chosen,
// as a person sees it.
void tst_AccessDesk::screenshots()
{
    // The picture is taken only under the xcb platform; elsewhere the test is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_accessdesk_screenshots)");
    UsersOnDb pages{DB_SQLITE};
    QVERIFY(pages.start());
    pages.choose(QStringLiteral("bora"));
    MainWindow *window = pages.program->window;
    window->resize(1280, 1024);
    window->move(0, 0);
    window->raise();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window, testsupport::HangMs));
    QTest::qWait(500); // let the last paint reach the screen
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    // grabWindow(0) grabs the whole screen, not just the window.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(screen.save(QStringLiteral(SCREENSHOT_DIR "/accessdesk_users.png")));
}

int main(int argc, char **argv)
{
    // A temporary home and config folder, set before QApplication, keep every test's settings
    // files away from the user's own; the folder is removed when main returns.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    tst_AccessDesk t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_accessdesk.moc"
