/*
 * Declares the users page widget. It holds a filter line and a user table beside a tabbed form for
 * one user, which buildForm and its three tab builders put together. A QSortFilterProxyModel and a
 * QDataWidgetMapper are kept as members alongside the view and form widgets. The
 * on_<object>_<signal> slot names follow the pattern QMetaObject::connectSlotsByName matches, so
 * renaming a widget's object name or one of these slots can silently drop a connection.
 */
#ifndef ACCESSDESK_USEREDITWIDGET_H
#define ACCESSDESK_USEREDITWIDGET_H

#include <QModelIndex>
#include <QWidget>

#include <memory>

// These types appear here only as pointers, so forward declarations are enough and this header
// does not pull in their headers.
class ProjectDatabase;
class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;

namespace accessdesk {

class CustomTableView;
class RightsBoxes;

// The users page: lists the users and edits one at a time. Each change is
// written at once: the record on "Save Changes", the password, groups and
// subscriptions when their dialogs say so, a new user when its dialog does.
class UserEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserEditWidget(ProjectDatabase *db, QWidget *parent = nullptr);
    // The destructor is declared here and defined out of line so that std::unique_ptr<RightsBoxes>
    // is destroyed where RightsBoxes is a complete type. An inline destructor would not compile
    // against the forward declaration alone.
    ~UserEditWidget() override;

    void setReady();
    QToolBar *toolbar() const { return m_toolbar; }
    int loadCount() const { return m_loads; }
    QTreeView *listView() const;
    QString currentUserName() const { return m_userName; }
    bool isDatabaseConnected() const { return m_connected; }
    QCheckBox *rightBox(int row) const;

    // The stored form of a password: SHA-1 of its UTF-8 bytes, 40 lower-case hex digits.
    static QString passwordDigest(const QString &password);

public slots:
    void onDatabaseConnected(bool connected);
    void onNewUser();
    void on_line_filter_textEdited(const QString &text);
    void on_dataView_pressed(const QModelIndex &index);
    void on_saveButton_clicked();
    void on_line_username_textChanged(const QString &text);
    void on_label_invert_linkActivated(const QString &link);
    void on_label_all_linkActivated(const QString &link);
    void on_label_none_linkActivated(const QString &link);
    void on_checkBox_roleGuest_clicked(bool checked);
    void on_checkBox_roleAdmin_clicked(bool checked);
    void on_pushButton_pwd_clicked();
    void on_pushButton_addtoGroup_clicked();
    void on_pushButton_removeFromGroup_clicked();
    void on_pushButton_subscribedAlarms_clicked();
    void rightsUpdated(const QString &text);
    void onCurrentUserChanged(int index);
    void rolesUpdated(const QString &text);

private:
    void buildForm();
    QWidget *buildGeneralTab();
    QWidget *buildRightsTab();
    QWidget *buildGroupsTab();
    void told(bool ok);

    ProjectDatabase *m_db;
    QString m_userName;
    QSortFilterProxyModel *m_filter = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLabel *m_statusLabel = nullptr;
    std::unique_ptr<RightsBoxes> m_rights;
    bool m_connected = false;
    int m_loads = 0;

    // Unlike the members above, these pointers have no initializer. They hold indeterminate values
    // until they are assigned, so nothing may read them earlier.
    QWidget *widget_toolbarContainer;
    QLineEdit *line_filter;
    CustomTableView *dataView;
    QGroupBox *userDataWidget;
    QTabWidget *tabWidget;
    QPushButton *saveButton;
    QCheckBox *checkBox_active;
    QLineEdit *line_username;
    QLineEdit *line_userID;
    QLineEdit *line_name;
    QLineEdit *line_surname;
    QSpinBox *spin_priLevel;
    QPushButton *pushButton_pwd;
    QLineEdit *line_phoneNumber;
    QLineEdit *line_email;
    QPushButton *pushButton_subscribedAlarms;
    QCheckBox *checkBox_sendMail;
    QCheckBox *checkBox_allowReports;
    QCheckBox *checkBox_roleGuest;
    QCheckBox *checkBox_roleAdmin;
    QLineEdit *lineEdit_roles;
    QComboBox *comboBox_project;
    QLineEdit *line_rights;
    QLineEdit *line_rights2;
    QTreeWidget *treeWidget_rights;
    QPushButton *pushButton_addtoGroup;
    QPushButton *pushButton_removeFromGroup;
    QTreeView *treeView_memberOf;
};

} // namespace accessdesk

#endif
