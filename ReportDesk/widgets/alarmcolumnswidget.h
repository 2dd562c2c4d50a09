/*
 * Declares the column-choice page, where each private slot maps one check box to a fixed column
 * index of a tree view it does not own.
 */
#ifndef ALARMCOLUMNSWIDGET_H
#define ALARMCOLUMNSWIDGET_H

#include <QWidget>

class QCheckBox;
class QTreeView;

// The "Alarm Columns" page: one check box per column of the alarm log view.
class AlarmColumnsWidget : public QWidget {
    Q_OBJECT

public:
    explicit AlarmColumnsWidget(QWidget *parent = nullptr);

    // Only stores the pointer and does not read the view, so the boxes don't reflect columns that
    // are already hidden.
    void setView(QTreeView *view) { m_view = view; }
    QTreeView *view() const { return m_view; }

private slots:
    // The box order in the constructor matches columns 0 to 6, and clicked fires on user clicks,
    // not on setChecked.
    void on_checkBox_columnAlarmLogID_clicked(bool checked) { showColumn(0, checked); }
    void on_checkBox_columnAlarmID_clicked(bool checked) { showColumn(1, checked); }
    void on_checkBox_columnTagName_2_clicked(bool checked) { showColumn(2, checked); }
    void on_checkBox_columnKanalName_2_clicked(bool checked) { showColumn(3, checked); }
    void on_checkBox_columnDeviceAdr_2_clicked(bool checked) { showColumn(4, checked); }
    void on_checkBox_columnDataVal_2_clicked(bool checked) { showColumn(5, checked); }
    void on_checkBox_columnLogTime_2_clicked(bool checked) { showColumn(6, checked); }

private:
    void showColumn(int column, bool shown);
    QTreeView *m_view = nullptr;
};

#endif
