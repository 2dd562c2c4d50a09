#ifndef PLANTSERVER_ALARMCLOCK_H
#define PLANTSERVER_ALARMCLOCK_H

#include <QObject>
#include <QTime>

namespace plantserver {

// Rings once a day at a set time of day: a coarse tick that fires the alarm
// when the current time lies in the second that begins at the alarm time.
class AlarmClock : public QObject
{
    Q_OBJECT
public:
    explicit AlarmClock(QObject *parent = nullptr);

    void setAlarm(const QTime &alarmTime);
    QTime alarmTime() const { return m_alarm; }
    bool isAlarmSet() const { return m_alarmIsSet; }
    void start(int msecs);
    void stop();
    bool isRunning() const { return m_timer != 0; }

    // Whether a tick at `now` rings for alarm time `alarm`.
    static bool rings(const QTime &alarm, const QTime &now);

signals:
    void alarm(QTime alarmTime);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QTime m_alarm;
    int m_timer = 0;
    bool m_alarmIsSet = false;
};

} // namespace plantserver

#endif
