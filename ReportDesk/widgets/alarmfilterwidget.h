/*
 * Declares the alarm filter page, which only stores pointers to the models it is given.
 */
#ifndef ALARMFILTERWIDGET_H
#define ALARMFILTERWIDGET_H

#include <QWidget>

#include "reportquerydata.h"

class AlarmFilterModel;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;
class QToolButton;
class TagChannelItemModel;

// The "Alarm Filter" page: selected favourite alarms or the alarms of a class.
// The models are borrowed from the report window.
class AlarmFilterWidget : public QWidget {
    Q_OBJECT

public:
    explicit AlarmFilterWidget(QWidget *parent = nullptr);

    // Both this and setModel must be called before the Alarms... button does anything.
    void setAllAlarmsModel(AlarmFilterModel *model) { allAlarmsModel = model; }
    void setModel(QStandardItemModel *model) { listModel = model; }
    void setTchModel(TagChannelItemModel *model) { tchModel = model; }

    // Returns a copy, so later edits on the page don't change it.
    AlarmFilterDef alarmFilter() const { return filterDef; }
    void setAlarmFilter(const AlarmFilterDef &def);

private slots:
    void on_radioButton_selectedAlarms_clicked(bool checked);
    void on_radioButton_alarmsUnderClss_clicked(bool checked);
    void on_toolButton_selectAlarms_clicked();

private:
    QRadioButton *radioButton_selectedAlarms;
    QRadioButton *radioButton_alarmsUnderClss;
    QToolButton *toolButton_selectAlarms;
    QLineEdit *lineEdit_selectedAlarms;
    QLineEdit *lineEdit_alarmsUnderClass;
    // Changed by the radio buttons, by the Alarms... dialog and by setAlarmFilter.
    AlarmFilterDef filterDef;
    AlarmFilterModel *allAlarmsModel = nullptr;
    TagChannelItemModel *tchModel = nullptr;
    // Each row holds an id in column 0 and a name with its check state in column 1.
    QStandardItemModel *listModel = nullptr;
};

#endif
