/*
 * Builds the user manager page in code: a filterable user list, and beside it tabbed editing of
 * the selected user's data, rights and group membership. setReady must run before a user is
 * picked: it creates the filter proxy over the database's user list model and the
 * QDataWidgetMapper that links the user-data model's columns to the form fields. Pressing a row
 * loads that user through ProjectDatabase and the mapper; hidden edits carry the stored rights and
 * roles numbers, which RightsBoxes and the role check boxes expand. Save rebuilds a UserData_t
 * from the widgets, and new user, password, group and alarm actions each go through a modal
 * dialog.
 */
#include "usereditwidget.h"

#include "addtogroupdialog.h"
#include "alarmselectdialog.h"
#include "customtableview.h"
#include "datacontainers.h"
#include "mainwindow.h"
#include "menumanager.h"
#include "newuserdialog.h"
#include "projectdatabase.h"
#include "pwdchangedialog.h"
#include "rightsboxes.h"
#include "sqlquerymodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDataWidgetMapper>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace accessdesk {

namespace {

// the width of the users table's text columns
const int MaxTextLength = 30;

// Roles are stored as a sum of bits: reports 1, admin 2, guest 4, so 6 means admin and guest.
enum Role { RoleReports = 1, RoleAdmin = 2, RoleGuest = 4 };

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(MaxTextLength);
    return edit;
}

// Returns the same widget, named so that connectSlotsByName can match its on_<name>_... slots.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

UserEditWidget::UserEditWidget(ProjectDatabase *db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    // Must come first; every widget used below is created here.
    buildForm();
    lineEdit_roles->show();
    auto *box = new QVBoxLayout(widget_toolbarContainer);
    box->setContentsMargins(0, 6, 0, 2);
    m_toolbar = new QToolBar(widget_toolbarContainer);
    m_toolbar->setIconSize(QSize(30, 30));
    m_toolbar->setMinimumHeight(30);
    box->addWidget(m_toolbar);

    // The connection icon lives in MainWindow's status bar and shows the disconnected image until
    // onDatabaseConnected(true); the message clears after 5000 ms.
    QStatusBar *bar = MainWindow::instance()->statusBar();
    m_statusLabel = new QLabel(bar);
    bar->insertPermanentWidget(0, m_statusLabel);
    m_statusLabel->setPixmap(QPixmap(QStringLiteral(":/statusbar/images/Disonnect.png")));
    bar->showMessage(tr("Disconnected"), 5000);
    bar->setToolTip(tr("Disconnected"));

    // If MenuManager has no such action, the toolbar stays empty.
    if (QAction *addUser = MenuManager::instance()->action(QStringLiteral("Edit.AddUser")))
        m_toolbar->addAction(addUser);

    // Fills treeWidget_rights with the rights rows, and their boxes become children of this page.
    m_rights = std::make_unique<RightsBoxes>(treeWidget_rights, this);
    // Hidden but still used: setReady maps them to the two rights columns, and save writes the
    // words back into them.
    line_rights->hide();
    line_rights2->hide();
    // The list is read-only and allows one selection, since a press loads exactly one user.
    dataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataView->setSelectionBehavior(QAbstractItemView::SelectItems);
    dataView->setSelectionMode(QAbstractItemView::SingleSelection);
    dataView->setRootIsDecorated(false);
    treeView_memberOf->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tabWidget->setCurrentIndex(0);
    // Stays disabled until a row is pressed.
    userDataWidget->setEnabled(false);

    // rightsUpdated does not follow the on_<name>_ pattern, so it is connected by hand; both edits
    // share it and sender() tells them apart.
    connect(line_rights, &QLineEdit::textChanged, this, &UserEditWidget::rightsUpdated);
    connect(line_rights2, &QLineEdit::textChanged, this, &UserEditWidget::rightsUpdated);
}

UserEditWidget::~UserEditWidget() = default;

void UserEditWidget::buildForm()
{
    setWindowTitle(tr("Form"));
    resize(936, 657);
    auto *grid = new QGridLayout(this);
    widget_toolbarContainer = named(new QWidget(this), "widget_toolbarContainer");
    widget_toolbarContainer->setMaximumHeight(30);
    grid->addWidget(widget_toolbarContainer, 0, 0, 1, 6);
    grid->addWidget(new QLabel(tr("Filter"), this), 1, 0);
    line_filter = named(new QLineEdit(this), "line_filter");
    grid->addWidget(line_filter, 1, 1);
    dataView = named(new CustomTableView(this), "dataView");
    grid->addWidget(dataView, 2, 0, 1, 2);

    userDataWidget = named(new QGroupBox(tr("UserData"), this), "userDataWidget");
    grid->addWidget(userDataWidget, 1, 3, 3, 1);
    auto *side = new QGridLayout(userDataWidget);
    tabWidget = named(new QTabWidget(userDataWidget), "tabWidget");
    side->addWidget(tabWidget, 0, 0);
    saveButton = named(new QPushButton(tr("Save Changes"), userDataWidget), "saveButton");
    saveButton->setMaximumWidth(100);
    saveButton->setLayoutDirection(Qt::RightToLeft);
    saveButton->setEnabled(false);
    side->addWidget(saveButton, 1, 0);

    tabWidget->addTab(buildGeneralTab(), tr("General"));
    tabWidget->addTab(buildRightsTab(), tr("User Access Rights"));
    tabWidget->addTab(buildGroupsTab(), tr("Member of Groups"));
    // Runs after all three tabs are built, so slots for widgets in any tab, including the
    // label_invert, label_all and label_none links from linkBar, find their named senders.
    QMetaObject::connectSlotsByName(this);
}

QWidget *UserEditWidget::buildGeneralTab()
{
    auto *tab = new QWidget(tabWidget);
    auto *grid = new QGridLayout(tab);

    auto *user = new QGroupBox(tr("User"), tab);
    auto *userGrid = new QGridLayout(user);
    checkBox_active = named(new QCheckBox(tr("Active"), user), "checkBox_active");
    userGrid->addWidget(checkBox_active, 0, 0);
    userGrid->addWidget(new QLabel(tr("User"), user), 1, 0);
    line_username = lineEdit(user, "line_username");
    // Read-only; the mapper sets its text, and each change reloads the group list through
    // on_line_username_textChanged.
    line_username->setReadOnly(true);
    line_username->setEnabled(false);
    line_userID = lineEdit(user, "line_userID");
    line_userID->setReadOnly(true);
    line_userID->setEnabled(false);
    userGrid->addWidget(line_username, 1, 1);
    userGrid->addWidget(line_userID, 1, 2);
    userGrid->addWidget(new QLabel(tr("Name"), user), 2, 0);
    line_name = lineEdit(user, "line_name");
    userGrid->addWidget(line_name, 2, 1, 1, 2);
    userGrid->addWidget(new QLabel(tr("Surname"), user), 3, 0);
    line_surname = lineEdit(user, "line_surname");
    userGrid->addWidget(line_surname, 3, 1, 1, 2);
    grid->addWidget(user, 0, 0);

    auto *auth = new QGroupBox(tr("Authorization"), tab);
    auto *authGrid = new QGridLayout(auth);
    authGrid->addWidget(new QLabel(tr("Privilege Level"), auth), 1, 0);
    spin_priLevel = named(new QSpinBox(auth), "spin_priLevel");
    spin_priLevel->setRange(0, 256);
    authGrid->addWidget(spin_priLevel, 1, 1);
    pushButton_pwd = named(new QPushButton(tr("Change Password"), auth), "pushButton_pwd");
    authGrid->addWidget(pushButton_pwd, 2, 1);
    grid->addWidget(auth, 1, 0);

    auto *other = new QGroupBox(tr("Other"), tab);
    auto *otherGrid = new QGridLayout(other);
    otherGrid->addWidget(new QLabel(tr("Phone Number"), other), 0, 0);
    line_phoneNumber = lineEdit(other, "line_phoneNumber");
    otherGrid->addWidget(line_phoneNumber, 0, 1);
    otherGrid->addWidget(new QLabel(tr("Email"), other), 1, 0);
    line_email = lineEdit(other, "line_email");
    otherGrid->addWidget(line_email, 1, 1);
    grid->addWidget(other, 2, 0);

    auto *subs = new QGroupBox(tr("Subscriptions"), tab);
    auto *subsGrid = new QGridLayout(subs);
    pushButton_subscribedAlarms =
        named(new QPushButton(tr("Select Subscribed Alarms"), subs), "pushButton_subscribedAlarms");
    subsGrid->addWidget(pushButton_subscribedAlarms, 0, 0);
    checkBox_sendMail = named(new QCheckBox(tr("Send Alarm Notifications via email"), subs), "checkBox_sendMail");
    subsGrid->addWidget(checkBox_sendMail, 1, 0);
    grid->addWidget(subs, 3, 0);

    auto *roles = new QGroupBox(tr("Special Roles"), tab);
    auto *rolesGrid = new QGridLayout(roles);
    checkBox_allowReports = named(new QCheckBox(tr("Can Access Reports"), roles), "checkBox_allowReports");
    checkBox_roleGuest = named(new QCheckBox(tr("Guest (Only has view permissions on acessable pages)"), roles),
                               "checkBox_roleGuest");
    checkBox_roleAdmin = named(new QCheckBox(tr("Administrator(Has read/write permissions on all pages)"), roles),
                               "checkBox_roleAdmin");
    // Holds the roles number filled in by the mapper; onCurrentUserChanged expands it into the
    // check boxes.
    lineEdit_roles = named(new QLineEdit(roles), "lineEdit_roles");
    rolesGrid->addWidget(checkBox_allowReports, 0, 0);
    rolesGrid->addWidget(checkBox_roleGuest, 1, 0);
    rolesGrid->addWidget(checkBox_roleAdmin, 3, 0);
    rolesGrid->addWidget(lineEdit_roles, 4, 0);
    grid->addWidget(roles, 4, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
    return tab;
}

QWidget *UserEditWidget::buildRightsTab()
{
    auto *tab = new QWidget(tabWidget);
    auto *grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(tr("Allowed Project No:"), tab), 0, 0);
    comboBox_project = named(new QComboBox(tab), "comboBox_project");
    // Item texts are 0 to 15, so index and text agree: save stores currentIndex, the mapper loads
    // by currentText.
    for (int p = 0; p < 16; ++p)
        comboBox_project->addItem(QString::number(p));
    grid->addWidget(comboBox_project, 0, 2);
    grid->addLayout(RightsBoxes::linkBar(tab), 2, 0, 1, 2);
    line_rights = named(new QLineEdit(tab), "line_rights");
    line_rights->setEnabled(false);
    line_rights2 = named(new QLineEdit(tab), "line_rights2");
    line_rights2->setEnabled(false);
    grid->addWidget(line_rights, 2, 2);
    grid->addWidget(line_rights2, 2, 3);
    treeWidget_rights = named(new QTreeWidget(tab), "treeWidget_rights");
    grid->addWidget(treeWidget_rights, 3, 0, 1, 5);
    return tab;
}

QWidget *UserEditWidget::buildGroupsTab()
{
    auto *tab = new QWidget(tabWidget);
    auto *grid = new QGridLayout(tab);
    pushButton_addtoGroup = named(new QPushButton(tr("Add To Group"), tab), "pushButton_addtoGroup");
    pushButton_removeFromGroup = named(new QPushButton(tr("Remove From Group"), tab), "pushButton_removeFromGroup");
    treeView_memberOf = named(new QTreeView(tab), "treeView_memberOf");
    treeView_memberOf->setRootIsDecorated(false);
    grid->addWidget(pushButton_addtoGroup, 0, 0);
    grid->addWidget(pushButton_removeFromGroup, 0, 1);
    grid->addWidget(treeView_memberOf, 1, 0, 1, 2);
    return tab;
}

QTreeView *UserEditWidget::listView() const
{
    return dataView;
}

QCheckBox *UserEditWidget::rightBox(int row) const
{
    return m_rights->box(row);
}

// Returns the SHA-1 of the UTF-8 bytes as 40 lower-case hex characters.
QString UserEditWidget::passwordDigest(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// A false only records the state; the icon changes only on connect.
void UserEditWidget::onDatabaseConnected(bool connected)
{
    m_connected = connected;
    if (connected)
        m_statusLabel->setPixmap(QPixmap(QStringLiteral(":/statusbar/images/Connect.png")));
}

void UserEditWidget::setReady()
{
    // Counts calls; the filter is made only on the first call, the mapper on every call.
    ++m_loads;
    if (!m_filter) {
        m_filter = new QSortFilterProxyModel(this);
        m_filter->setFilterCaseSensitivity(Qt::CaseSensitive);
    }
    m_mapper = new QDataWidgetMapper(this);
    connect(m_mapper, &QDataWidgetMapper::currentIndexChanged, this, &UserEditWidget::onCurrentUserChanged);
    // Edits made in the widgets never reach the model by themselves; only on_saveButton_clicked
    // writes, through updateUser.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->setModel(m_db->userDataModel());
    // Section numbers must match the user-data model's columns: 0 id through 12 the mail flag.
    m_mapper->addMapping(line_userID, 0);
    m_mapper->addMapping(checkBox_active, 1);
    m_mapper->addMapping(line_username, 2);
    m_mapper->addMapping(line_name, 3);
    m_mapper->addMapping(line_surname, 4);
    m_mapper->addMapping(spin_priLevel, 5);
    m_mapper->addMapping(line_phoneNumber, 6);
    m_mapper->addMapping(line_email, 7);
    m_mapper->addMapping(line_rights, 8);
    m_mapper->addMapping(line_rights2, 9);
    m_mapper->addMapping(lineEdit_roles, 10);
    // Mapped by currentText, so a stored project number selects the item with that text.
    m_mapper->addMapping(comboBox_project, 11, "currentText");
    m_mapper->addMapping(checkBox_sendMail, 12);

    m_filter->setSourceModel(m_db->userListModel());
    dataView->setModel(m_filter);
    // The list is filled after the proxy has its source, so the view shows the loaded rows.
    m_db->initUserListModel();
    treeView_memberOf->setModel(m_db->getUserMemberOfGroupsModel());
    AddToGroupDialog::titleGroupColumns(m_db->getUserMemberOfGroupsModel());
    // Names apply only when the list has at least as many entries as there are boxes.
    m_rights->setNames(m_db->rightsList());
}

// The text is a case-sensitive regular expression on the proxy's key column, e.g. "^a" keeps only
// names starting with a lower-case a.
void UserEditWidget::on_line_filter_textEdited(const QString &text)
{
    // an unbalanced pattern matches nothing
    m_filter->setFilterRegularExpression(QRegularExpression(text));
}

// The pressed cell's display text becomes m_userName and selects the row loaded into the user-data
// model; before setReady there is no mapper and only the widgets are enabled. toFirst puts that
// model's first row into the fields.
void UserEditWidget::on_dataView_pressed(const QModelIndex &index)
{
    userDataWidget->setEnabled(true);
    saveButton->setEnabled(true);
    m_userName = index.data().toString();
    m_db->initUserDataModel(m_userName);
    if (!m_mapper)
        return;
    m_mapper->toFirst();
    // a field whose text did not change sends nothing: set the boxes here
    m_rights->setWords(line_rights->text().toLongLong(), line_rights2->text().toLongLong());
}

// Fires when the mapper loads a user, so the group list follows the loaded user name.
void UserEditWidget::on_line_username_textChanged(const QString &text)
{
    m_db->initUserMemberOfGroupsModel(text);
    AddToGroupDialog::titleGroupColumns(m_db->getUserMemberOfGroupsModel());
}

// line_rights drives boxes 0 to 63 and line_rights2 boxes 64 to 127.
void UserEditWidget::rightsUpdated(const QString &text)
{
    if (sender() == line_rights)
        m_rights->setWord(0, text);
    else if (sender() == line_rights2)
        m_rights->setWord(64, text);
}

void UserEditWidget::on_label_invert_linkActivated(const QString &)
{
    m_rights->invert();
}

void UserEditWidget::on_label_all_linkActivated(const QString &)
{
    m_rights->setAll(true);
}

void UserEditWidget::on_label_none_linkActivated(const QString &)
{
    m_rights->setAll(false);
}

// The roles edit has no change slot, so the check boxes are refreshed each time the mapper moves.
void UserEditWidget::onCurrentUserChanged(int)
{
    rolesUpdated(lineEdit_roles->text());
}

// E.g. "5" checks reports and guest and clears admin.
void UserEditWidget::rolesUpdated(const QString &text)
{
    const int roles = text.toInt(); // not a number: 0
    checkBox_allowReports->setChecked(roles & RoleReports);
    checkBox_roleAdmin->setChecked(roles & RoleAdmin);
    checkBox_roleGuest->setChecked(roles & RoleGuest);
}

// clicked fires only on user clicks, not on setChecked, so guest and admin exclude each other only
// when clicked; loaded data with both bits shows both.
void UserEditWidget::on_checkBox_roleGuest_clicked(bool checked)
{
    if (checked)
        checkBox_roleAdmin->setChecked(false);
}

void UserEditWidget::on_checkBox_roleAdmin_clicked(bool checked)
{
    if (checked)
        checkBox_roleGuest->setChecked(false);
}

// The user name comes from m_userName, not from the edit, and the project from the combo box
// index.
void UserEditWidget::on_saveButton_clicked()
{
    UserData_t user;
    user.active = checkBox_active->isChecked();
    user.firstname = line_name->text();
    user.lastname = line_surname->text();
    user.privilegelevel = spin_priLevel->value();
    user.phonenumber = line_phoneNumber->text();
    user.email = line_email->text();
    user.username = m_userName;
    user.project = comboBox_project->currentIndex();
    user.mailNotifications = checkBox_sendMail->isChecked();
    m_rights->words(user.rights, user.rights2);
    // Keeps the hidden edits in step with the boxes; their textChanged then sets the boxes to the
    // same state.
    line_rights->setText(QString::number(user.rights));
    line_rights2->setText(QString::number(user.rights2));
    user.specialRoles = (checkBox_allowReports->isChecked() ? RoleReports : 0)
                        | (checkBox_roleAdmin->isChecked() ? RoleAdmin : 0)
                        | (checkBox_roleGuest->isChecked() ? RoleGuest : 0);
    // Keeps the roles edit in step with the boxes, so a later mapper reload is not needed to see
    // the saved number.
    lineEdit_roles->setText(QString::number(user.specialRoles));
    told(m_db->updateUser(user, false));
}

// Shows a parentless message box for the result of a database update.
void UserEditWidget::told(bool ok)
{
    if (ok)
        QMessageBox::information(nullptr, tr("User Manager"), tr("Userdata updated"), QMessageBox::Ok);
    else
        QMessageBox::warning(nullptr, tr("User Manager"), tr("Cannot update userdata ! "), QMessageBox::Ok);
}

void UserEditWidget::onNewUser()
{
    NewUserDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A true from checkUser means the name is taken, and nothing is inserted.
    if (m_db->checkUser(dialog.uname())) {
        QMessageBox::warning(nullptr, tr("User Manager"), tr("This username is not available!"), QMessageBox::Ok);
        return;
    }
    UserData_t user = dialog.user();
    user.create_date = QDateTime::currentSecsSinceEpoch();
    // Only the digest is stored; the typed password from the dialog is replaced here.
    user.password = passwordDigest(user.password);
    user.rights = user.rights2 = user.groups = user.groups2 = 0;
    user.project = 0;
    user.specialRoles = 0;
    user.active = true;
    user.mailNotifications = false;
    const bool ok = m_db->insertUser(user);
    // The list is reloaded whether or not the insert worked.
    m_db->initUserListModel();
    if (!ok)
        QMessageBox::warning(nullptr, tr("User Manager"), tr("Cannot update userdata ! "), QMessageBox::Ok);
}

void UserEditWidget::on_pushButton_pwd_clicked()
{
    PwdChangeDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    UserData_t user;
    user.username = m_userName;
    // Sends the user name from the last pressed row together with the digest only.
    user.password = passwordDigest(dialog.pwd());
    told(m_db->updateUserPwd(user));
}

void UserEditWidget::on_pushButton_addtoGroup_clicked()
{
    AddToGroupDialog dialog(m_db, m_userName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Each chosen group id is added with a separate call; the member list is reloaded once
    // afterwards.
    for (int id : dialog.groups())
        m_db->addUserToGroup(m_userName, id);
    m_db->initUserMemberOfGroupsModel(m_userName);
    AddToGroupDialog::titleGroupColumns(m_db->getUserMemberOfGroupsModel());
}

void UserEditWidget::on_pushButton_removeFromGroup_clicked()
{
    QList<int> ids;
    if (QItemSelectionModel *selection = treeView_memberOf->selectionModel()) {
        // Group ids come from column 0 of each selected row and are collected before any removal.
        for (const QModelIndex &index : selection->selectedRows(0))
            ids << index.data().toInt();
    }
    for (int id : qAsConst(ids))
        m_db->removeUserFromGroup(m_userName, id);
    m_db->initUserMemberOfGroupsModel(m_userName);
    AddToGroupDialog::titleGroupColumns(m_db->getUserMemberOfGroupsModel());
}

void UserEditWidget::on_pushButton_subscribedAlarms_clicked()
{
    // The user id is read from the id edit's text; text that is not a number gives 0.
    AlarmSelectDialog dialog(m_db, line_userID->text().toInt());
    dialog.exec();
}

} // namespace accessdesk
