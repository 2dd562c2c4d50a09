#ifndef ACCESSDESK_ADDUSERDIALOG_H
#define ACCESSDESK_ADDUSERDIALOG_H

#include <QDialog>
#include <QStringList>

class ProjectDatabase;
class QTreeView;

namespace accessdesk {

// Picks the users to add to a group among those not in it yet.
class AddUserDialog : public QDialog
{
    Q_OBJECT
public:
    AddUserDialog(ProjectDatabase *db, int groupId, QWidget *parent = nullptr);

    QStringList users() const { return m_users; }
    QTreeView *usersView() const { return treeView_users; }

public slots:
    void on_buttonBox_accepted();

private:
    ProjectDatabase *m_db;
    int m_groupId;
    QStringList m_users;
    QTreeView *treeView_users;
};

} // namespace accessdesk

#endif
