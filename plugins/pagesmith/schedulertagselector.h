#ifndef PAGESMITH_SCHEDULERTAGSELECTOR_H
#define PAGESMITH_SCHEDULERTAGSELECTOR_H

#include <QDialog>
#include <QModelIndex>

class QAbstractItemModel;
class QLineEdit;
class QListView;
class QPushButton;

namespace pagesmith {

class ScheduleTagFilterModel1;

// The search dialog of the scheduler tag picker: a name filter over the
// scheduler tags; a double click chooses.
class SchedulerTagSelector : public QDialog
{
    Q_OBJECT
public:
    explicit SchedulerTagSelector(QWidget *parent = nullptr);

    // The scheduler filter model the picker's list shows.
    void setModel(QAbstractItemModel *model);
    // The chosen row's index in the model given to setModel.
    QModelIndex chosenIndex() const { return m_chosen; }

    QLineEdit *lineEdit() const { return m_lineEdit; }
    QListView *listView() const { return m_list; }

public slots:
    void on_lineEdit_textChanged(const QString &text);
    void itemDoubleClicked(const QModelIndex &index);
    void on_pushButton_cancel_clicked();

private:
    QLineEdit *m_lineEdit;
    QListView *m_list;
    QPushButton *m_cancel;
    ScheduleTagFilterModel1 *m_filter = nullptr;
    QModelIndex m_chosen;
};

} // namespace pagesmith

#endif
