#include "alarmmonitor.h"

#include <QGridLayout>
#include <QPointer>

#include "activealarmswidget.h"

namespace station {

AlarmMonitor *AlarmMonitor::instance()
{
    // The alarms tab goes down with the tab widget that holds it; the next
    // call builds a new one instead of handing out a dangling pointer.
    static QPointer<AlarmMonitor> monitor;
    if (!monitor)
        monitor = new AlarmMonitor;
    return monitor;
}

AlarmMonitor::AlarmMonitor()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("AlarmMonitor"));
    setWindowTitle(tr("Form"));
    resize(968, 731);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_widget = new ActiveAlarmsWidget(this);
    m_widget->setObjectName(QStringLiteral("widget_activeAlarms"));
    grid->addWidget(m_widget, 0, 0);
}

} // namespace station
