#ifndef ALARMSELECTDIALOG_H
#define ALARMSELECTDIALOG_H

#include <QDialog>
#include <QMap>
#include <QModelIndexList>

class AlarmFilterModel;
class QAction;
class QLineEdit;
class QListView;
class QStandardItemModel;
class QTreeView;

// Moves alarms from the tree of all alarms into the favourite list and out.
// While it is open the favourites show no check boxes; their states are kept
// by alarm id and come back with hideChecks(false).
class AlarmSelectDialog : public QDialog {
    Q_OBJECT

public:
    AlarmSelectDialog(AlarmFilterModel *allAlarmsModel, QStandardItemModel *listModel, QWidget *parent = nullptr);
    ~AlarmSelectDialog() override;

    void hideChecks(bool hide);
    QModelIndexList selectedTags() const;
    void addIndexIntoSelecteds(const QModelIndex &index);

private slots:
    void on_lineEdit_filter_textChanged(const QString &text);
    void on_pushButton_addTags_clicked();
    void on_pushButton_remove_clicked();
    void on_pushButton_done_clicked();
    void onDeleteTag();

private:
    AlarmFilterModel *allAlarmsModel;
    QStandardItemModel *listModel;
    QLineEdit *lineEdit_filter;
    QTreeView *treeView_alltags;
    QListView *listView_selecteds;
    QAction *deleteAction;
    QMap<int, int> checkStates;
};

#endif
