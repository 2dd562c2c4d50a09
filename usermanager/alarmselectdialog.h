#ifndef ACCESSDESK_ALARMSELECTDIALOG_H
#define ACCESSDESK_ALARMSELECTDIALOG_H

#include <QDialog>
#include <QItemSelection>
#include <QModelIndex>

class ProjectDatabase;
class QLineEdit;

namespace accessdesk {

class SubscriptionTreeView;

// All alarms on the left, the user's on the right, by class; each add and
// remove is written to the alarm's subscriber list at once.
class AlarmSelectDialog : public QDialog
{
    Q_OBJECT
public:
    AlarmSelectDialog(ProjectDatabase *db, int userId, QWidget *parent = nullptr);

    SubscriptionTreeView *allAlarmsView() const { return treeView_allalarms; }
    SubscriptionTreeView *subscribedView() const { return treeView_subscribedAlarms; }
    // Subscribes the user to the alarm of the index's row; false when the
    // statement failed.
    bool addIndexIntoSelecteds(const QModelIndex &index);

public slots:
    void on_pushButton_addAlarms_clicked();
    void on_pushButton_removeAlarms_clicked();
    void on_pushButton_done_clicked();
    void itemAllAlarmsSelected(const QItemSelection &selected, const QItemSelection &deselected);

private:
    void buildForm();
    void loadTrees();
    void refused();

    ProjectDatabase *m_db;
    int m_userId;
    QModelIndex m_lastCurrent;
    QLineEdit *lineEdit_filterAllAlarms;
    QLineEdit *lineEdit_filterSubscribedAlarms;
    SubscriptionTreeView *treeView_allalarms;
    SubscriptionTreeView *treeView_subscribedAlarms;
};

} // namespace accessdesk

#endif
