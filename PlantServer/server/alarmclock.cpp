#include "alarmclock.h"

#include <QTimerEvent>

namespace plantserver {

AlarmClock::AlarmClock(QObject *parent)
    : QObject(parent)
{
}

void AlarmClock::setAlarm(const QTime &alarmTime)
{
    m_alarm = alarmTime;
    m_alarmIsSet = true;
}

void AlarmClock::start(int msecs)
{
    if (m_timer == 0)
        m_timer = startTimer(msecs, Qt::CoarseTimer);
}

void AlarmClock::stop()
{
    if (m_timer != 0)
        killTimer(m_timer);
    m_timer = 0;
}

bool AlarmClock::rings(const QTime &alarm, const QTime &now)
{
    if (!alarm.isValid() || !now.isValid())
        return false;
    // The second that begins at the alarm time, wrapping past midnight, so a
    // time in the day's last second rings too.
    const int day = 86400000;
    const int since = (now.msecsSinceStartOfDay() - alarm.msecsSinceStartOfDay() + day) % day;
    return since < 1000;
}

void AlarmClock::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer) {
        QObject::timerEvent(event);
        return;
    }
    if (m_alarmIsSet && rings(m_alarm, QTime::currentTime()))
        emit alarm(m_alarm);
}

} // namespace plantserver
