#ifndef STATION_SCHEDULEITEMLINE_H
#define STATION_SCHEDULEITEMLINE_H

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTimeEdit;

namespace station {

// One schedule value word as an editable line: a weekly time window or a
// date range, or inactive (the word 0). Word layout (bits 0-1 the type):
//   weekly (1): bits 2-8 Monday..Sunday, 9 zero, 10-14 start hour,
//               15-20 start minute, 21-25 end hour, 26-31 end minute;
//   date (2):   bits 2-6 start day, 7-10 start month, 11-16 start year - 2000,
//               17-21 end day, 22-25 end month, 26-31 end year - 2000.
// The field drivers' macros read the same layout.
class ScheduleItemLine : public QWidget {
    Q_OBJECT
public:
    enum Type { Inactive = 0, Weekly = 1, DateRange = 2 };
    // The years a six-bit year field holds; the date editors keep to them.
    static constexpr int FirstYear = 2000;
    static constexpr int LastYear = 2063;

    explicit ScheduleItemLine(QWidget *parent = nullptr);

    void setValue(unsigned long value);
    unsigned long getValue();
    int lineType() const { return m_type; }

    // The words themselves, for the editor lines and their readers alike.
    static quint32 weeklyWord(const bool days[7], int startHour, int startMinute, int endHour, int endMinute);
    static quint32 dateRangeWord(const QDate &start, const QDate &end);

    QCheckBox *checkBox_active = nullptr;
    QWidget *widget_container = nullptr;
    QComboBox *comboBox_type = nullptr;
    QWidget *widget_days = nullptr;
    QCheckBox *days[7] = {};
    QTimeEdit *timeEdit_startTime = nullptr;
    QTimeEdit *timeEdit_endTime = nullptr;
    QDateEdit *dateEdit_startDate = nullptr;
    QDateEdit *dateEdit_endDate = nullptr;

signals:
    void deleteMe(ScheduleItemLine *line);
    void newLine(ScheduleItemLine *line);
    void modified();

public slots:
    void on_comboBox_type_currentIndexChanged(int index);
    void on_checkBox_active_clicked(bool checked);

private:
    quint64 m_value = 0;
    int m_type = Weekly;
};

} // namespace station

#endif
