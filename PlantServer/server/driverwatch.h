#ifndef PLANTSERVER_DRIVERWATCH_H
#define PLANTSERVER_DRIVERWATCH_H

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QTimer>

namespace plantserver {

// Watches one driver process of a running plant (it is the process's child).
// When the driver ends by itself it reports how and starts the program again
// after a back-off that doubles from the first to the longest wait, and falls
// back to the first once a run lasted the steady time. Deleting the watch
// before ending the process on purpose (a Stop) ends this.
class DriverWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstBackOffMs = 1000;
    static constexpr int LongestBackOffMs = 60000;
    static constexpr int SteadyRunMs = 60000;

    DriverWatch(QProcess *process, const QList<int> &channelIds, const QString &channelText);

    // The waits of every watch made afterwards (tests shorten them).
    static void setTimes(int firstMs, int longestMs, int steadyMs);

    QProcess *process() const { return m_process; }
    QList<int> channelIds() const { return m_channelIds; }
    QString channelText() const { return m_channelText; }
    // How the driver last ended ("exit code 3", "signal 9"); empty before.
    QString lastExit() const { return m_lastExit; }
    bool waitingToRestart() const { return m_restart.isActive(); }

signals:
    void ended(plantserver::DriverWatch *watch, int restartInMs);
    void restarted(plantserver::DriverWatch *watch);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);
    void scheduleRestart(const QString &how);
    void restart();

    QProcess *m_process;
    QList<int> m_channelIds;
    QString m_channelText;
    QString m_lastExit;
    QTimer m_restart;
    QElapsedTimer m_running;
    int m_firstMs;
    int m_backOffMs;
    int m_longestMs;
    int m_steadyMs;

    static int s_firstMs;
    static int s_longestMs;
    static int s_steadyMs;
};

} // namespace plantserver

#endif
