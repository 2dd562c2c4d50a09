#ifndef TIMEINTERVALWIDGET_H
#define TIMEINTERVALWIDGET_H

#include <QWidget>

#include <functional>

#include "reportquerydata.h"

namespace Ui {
class TimeIntervalWidget;
}

// Edits the time interval of a report query: within the last N units, more
// than N units ago, or between two dates. Members the current choice does not
// edit keep what was stored before. The "between" end this widget starts
// with is "now" and follows the clock until the user edits it or a query with
// an end of its own is set.
class TimeIntervalWidget : public QWidget {
    Q_OBJECT

public:
    explicit TimeIntervalWidget(QWidget *parent = nullptr);
    ~TimeIntervalWidget() override;

    TimeIntervalDef timeinterval();
    void setTimeinterval(const TimeIntervalDef &d);

    // Minutes .. Years in milliseconds (a month of 30 days, a year of 365.2422)
    static qint64 unitMs(int index);

    // "Now" in ms since the epoch; the system clock unless replaced (tests).
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);
    bool endFollowsClock() const { return m_endFollowsClock; }

private slots:
    void on_radioButton_withinlast_clicked(bool checked);
    void on_radioButton_morethan_clicked(bool checked);
    void on_radioButton_betrween_clicked(bool checked);
    void followClock();

private:
    Ui::TimeIntervalWidget *ui;
    TimeIntervalDef interval;
    bool m_endFollowsClock = true;
    bool m_settingEnd = false;
    qint64 m_followedEnd = 0; // the end last handed out while following
};

#endif
