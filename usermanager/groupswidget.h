/*
 * Declares the groups page: a groups table on the left, and on the right a name field with Members
 * and Group Access Rights tabs. Two hidden line edits carry the group's two rights words between
 * the data mapper and the check boxes. Most slots follow the on_<object>_<signal> pattern that
 * connectSlotsByName links.
 */
#ifndef ACCESSDESK_GROUPSWIDGET_H
#define ACCESSDESK_GROUPSWIDGET_H

#include <QModelIndex>
#include <QVector>
#include <QWidget>

#include <memory>

class ProjectDatabase;
class QCheckBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace accessdesk {

class CustomTableView;
class RightsBoxes;

// The groups page: renames groups, sets their 128 rights and their members.
// Each change is one statement on the project database at once.
class GroupsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GroupsWidget(ProjectDatabase *db, QWidget *parent = nullptr);
    ~GroupsWidget() override;

    // Loads the lists; again each time the tab becomes current.
    void setReady();
    int loadCount() const { return m_loads; }
    int currentGroupId() const { return m_groupId; }
    QCheckBox *rightBox(int row) const;

public slots:
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void on_treeView_groups_pressed(const QModelIndex &index);
    void rightsUpdated(const QString &text);
    void on_label_invert_linkActivated(const QString &link);
    void on_label_all_linkActivated(const QString &link);
    void on_label_none_linkActivated(const QString &link);
    void on_pushButton_save_clicked();
    void on_pushButton_adduser_clicked();
    void on_pushButton_removeUsers_clicked();

private:
    void buildForm();
    void showGroup(int id);
    void refreshDetails();
    void warnFailure();

    void reload();

    ProjectDatabase *m_db;
    // True while reload() reverts the list, so onDataChanged writes nothing back.
    bool m_reloading = false;
    // Zero until a group row is pressed; the right side stays disabled until then.
    int m_groupId = 0;
    int m_loads = 0;
    // Null until the first setReady(); refreshDetails() does nothing before it.
    QDataWidgetMapper *m_mapper = nullptr;
    std::unique_ptr<RightsBoxes> m_rights;

    CustomTableView *treeView_groups;
    QWidget *widget_group;
    QLineEdit *lineEdit_groupName;
    QTabWidget *tabWidget;
    QPushButton *pushButton_adduser;
    QPushButton *pushButton_removeUsers;
    QTreeView *treeView_groupMembers;
    QLineEdit *line_rights;
    // Hidden; these hold columns 1 and 2 of the group data model.
    QLineEdit *line_rights2;
    QTreeWidget *treeWidget_rights;
    QPushButton *pushButton_save;
};

} // namespace accessdesk

#endif
