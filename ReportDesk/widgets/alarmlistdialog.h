#ifndef ALARMLISTDIALOG_H
#define ALARMLISTDIALOG_H

#include <QDialog>

class AlarmFilterModel;
class QCheckBox;
class QLineEdit;
class QListView;
class QStandardItemModel;

// The favourite alarms with their check boxes; the checked ones become the
// alarm log filter. The list is kept in reporter.ini under "favalarms".
class AlarmlistDialog : public QDialog {
    Q_OBJECT

public:
    AlarmlistDialog(QStandardItemModel *listModel, AlarmFilterModel *allAlarmsModel, QWidget *parent = nullptr);

    void saveSelectedListModel();

private slots:
    void on_pushButton_close_clicked();
    void on_lineEdit_textChanged(const QString &text);
    void on_checkBox_checkAll_clicked(bool checked);
    void on_pushButton_addTags_clicked();

private:
    QStandardItemModel *listModel;
    AlarmFilterModel *allAlarmsModel;
    AlarmFilterModel *listProxy;
    QLineEdit *lineEdit;
    QCheckBox *checkBox_checkAll;
    QListView *listView_taglist;
};

#endif
