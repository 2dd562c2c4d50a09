#ifndef STATION_ALARMMONITOR_H
#define STATION_ALARMMONITOR_H

#include <QWidget>

namespace station {

class ActiveAlarmsWidget;

// The station's alarms tab: one active alarms table. One per process; the
// page store re-parents it into the tab widget.
class AlarmMonitor : public QWidget {
    Q_OBJECT

public:
    static AlarmMonitor *instance();
    ActiveAlarmsWidget *aalarmsWidget() const { return m_widget; }

private:
    AlarmMonitor();
    ActiveAlarmsWidget *m_widget;
};

} // namespace station

#endif
