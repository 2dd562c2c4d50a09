/*
 * Restarts a watched driver process after it finishes or fails to start, waiting a back-off that
 * doubles after each quick end up to the longest wait and falls back to the first once a run has
 * lasted the steady time. The finished and errorOccurred signals both lead into scheduleRestart.
 * It records how the driver ended, arms a single-shot timer and emits ended. The timer's timeout
 * calls restart, which starts the run clock and the process again, and the started signal then
 * emits restarted because an exit has been recorded.
 */
#include "driverwatch.h"

namespace plantserver {

// Each watch copies these in its constructor, so setTimes changes only watches made after it.
int DriverWatch::s_firstMs = DriverWatch::FirstBackOffMs;
int DriverWatch::s_longestMs = DriverWatch::LongestBackOffMs;
int DriverWatch::s_steadyMs = DriverWatch::SteadyRunMs;

DriverWatch::DriverWatch(QProcess *process, const QList<int> &channelIds, const QString &channelText)
    : QObject(process)
    , m_process(process)
    , m_channelIds(channelIds)
    , m_channelText(channelText)
    , m_firstMs(s_firstMs)
    , m_backOffMs(s_firstMs)
    , m_longestMs(s_longestMs)
    , m_steadyMs(s_steadyMs)
{
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, &DriverWatch::restart);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &DriverWatch::onFinished);
    connect(process, &QProcess::errorOccurred, this, &DriverWatch::onError);
    connect(process, &QProcess::started, this, [this] {
        if (!m_lastExit.isEmpty())
            emit restarted(this);
    });
    m_running.start();
}

void DriverWatch::setTimes(int firstMs, int longestMs, int steadyMs)
{
    s_firstMs = firstMs;
    s_longestMs = longestMs;
    s_steadyMs = steadyMs;
}

void DriverWatch::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // a crash's code is the signal that ended it
    scheduleRestart(status == QProcess::CrashExit ? tr("signal %1").arg(exitCode) : tr("exit code %1").arg(exitCode));
}

void DriverWatch::onError(QProcess::ProcessError error)
{
    // an end comes through finished; a program that cannot start again never gets there
    if (error == QProcess::FailedToStart)
        scheduleRestart(tr("cannot start: %1").arg(m_process->errorString()));
}

void DriverWatch::scheduleRestart(const QString &how)
{
    // While a restart is already pending, a second report keeps the wait and back-off it has.
    if (m_restart.isActive())
        return;
    // Example with first 1000 and longest 60000: quick ends wait 1000, 2000, 4000 … 32000, then
    // 60000 each time; a run of at least the steady time starts over at 1000.
    if (m_running.isValid() && m_running.elapsed() >= m_steadyMs)
        m_backOffMs = m_firstMs;
    // Invalidated so that the wait is not counted as run time; restart starts the clock again.
    m_running.invalidate();
    const int wait = m_backOffMs;
    m_backOffMs = qMin(m_backOffMs * 2, m_longestMs);
    m_lastExit = how;
    m_restart.start(wait);
    emit ended(this, wait);
}

void DriverWatch::restart()
{
    m_running.start();
    m_process->start();
}

} // namespace plantserver
