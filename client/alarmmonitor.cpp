#include "alarmmonitor.h"

#include <QGridLayout>

#include "activealarmswidget.h"

namespace station {

AlarmMonitor *AlarmMonitor::instance()
{
    static AlarmMonitor *monitor = new AlarmMonitor;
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
