#ifndef ACCESSDESK_ADDTOGROUPDIALOG_H
#define ACCESSDESK_ADDTOGROUPDIALOG_H

#include <QDialog>
#include <QList>

class ProjectDatabase;
class QAbstractItemModel;
class QTreeView;

namespace accessdesk {

// Lists the groups a user is not in and returns the ids chosen.
class AddToGroupDialog : public QDialog
{
    Q_OBJECT
public:
    AddToGroupDialog(ProjectDatabase *db, const QString &userName, QWidget *parent = nullptr);

    QList<int> groups() const { return m_groups; }
    QTreeView *groupsView() const { return treeView_groups; }
    // Titles for the (group_id, group_name) columns of the group lists.
    static void titleGroupColumns(QAbstractItemModel *model);

public slots:
    void on_buttonBox_accepted();

private:
    ProjectDatabase *m_db;
    QString m_userName;
    QList<int> m_groups;
    QTreeView *treeView_groups;
};

} // namespace accessdesk

#endif
