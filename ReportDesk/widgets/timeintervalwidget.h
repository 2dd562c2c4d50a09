#ifndef TIMEINTERVALWIDGET_H
#define TIMEINTERVALWIDGET_H

#include <QWidget>

#include "reportquerydata.h"

namespace Ui {
class TimeIntervalWidget;
}

// Edits the time interval of a report query: within the last N units, more
// than N units ago, or between two dates. Members the current choice does not
// edit keep what was stored before.
class TimeIntervalWidget : public QWidget {
    Q_OBJECT

public:
    explicit TimeIntervalWidget(QWidget *parent = nullptr);
    ~TimeIntervalWidget() override;

    TimeIntervalDef timeinterval();
    void setTimeinterval(const TimeIntervalDef &d);

    // Minutes .. Years in milliseconds (a month of 30 days, a year of 365.2422)
    static qint64 unitMs(int index);

private slots:
    void on_radioButton_withinlast_clicked(bool checked);
    void on_radioButton_morethan_clicked(bool checked);
    void on_radioButton_betrween_clicked(bool checked);

private:
    Ui::TimeIntervalWidget *ui;
    TimeIntervalDef interval;
};

#endif
