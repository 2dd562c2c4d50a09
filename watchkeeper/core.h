#ifndef WATCHKEEPER_CORE_H
#define WATCHKEEPER_CORE_H

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSettings;

namespace watchkeeper {

// The watchdog's times in ms, from its settings group "watchdog".
struct Timing
{
    static constexpr int DefaultCheckInterval = 60000;
    // The server renews its heartbeat every 10 s: a shorter check would kill
    // a healthy server.
    static constexpr int MinCheckInterval = 20000;
    static constexpr int DefaultRestartDelay = 5000;
    static constexpr int DefaultRestartDelayMax = 300000;

    int checkInterval = DefaultCheckInterval;
    int restartDelay = DefaultRestartDelay;       // after the first non-zero status
    int restartDelayMax = DefaultRestartDelayMax; // the doubling stops here

    // "checkInterval" (at least MinCheckInterval), "restartDelay" and
    // "restartDelayMax": a missing value takes its default, a bad or too
    // small one its default or floor with a log line.
    static Timing fromSettings(const QSettings &settings);
};

// Keeps the plant server running: starts "core" beside this program with the
// watchdog's own arguments and a uid, starts it again with "-start" after a
// crash, kills and restarts it when its heartbeat file was not renewed since
// the last check, starts it again after a back-off when it ended with a
// non-zero status, and ends the program when it ends with status 0.
class Core : public QObject
{
    Q_OBJECT
public:
    explicit Core(QObject *parent = nullptr, const Timing &timing = Timing());
    ~Core() override;

    qint64 uid() const { return m_uid; }
    // The file the server renews: generic configuration location/Halvoren/<uid>.
    QString heartbeatPath() const;

public slots:
    void onStarted();
    void onStateChanged(QProcess::ProcessState state);
    void onError(QProcess::ProcessError error);
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onReadyReadStandardOutput();
    void onReadyReadStandardError();
    void readWathchdogData();

private:
    void startServer();
    void restartLine(const QString &reason, int inMs = 0);

    QTimer m_checkTimer;
    QTimer m_restartTimer; // the back-off after a non-zero status
    std::unique_ptr<QProcess> m_process;
    qint64 m_uid = 0;
    QStringList m_arguments;
    Timing m_timing;
    int m_nextRestartDelay;
    bool m_killedForHeartbeat = false;
};

} // namespace watchkeeper

#endif
