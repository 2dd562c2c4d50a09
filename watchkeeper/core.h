#ifndef WATCHKEEPER_CORE_H
#define WATCHKEEPER_CORE_H

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSettings;

namespace watchkeeper {

// Keeps the plant server running: starts "core" beside this program with the
// watchdog's own arguments and a uid, starts it again with "-start" after a
// crash, kills and restarts it when its heartbeat file was not renewed since
// the last check, and ends the program when the server ends normally.
class Core : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultCheckInterval = 60000;
    // "watchdog/checkInterval" in ms; missing or not positive gives the default.
    static int checkIntervalSetting(const QSettings &settings);

    explicit Core(QObject *parent = nullptr, int checkInterval = DefaultCheckInterval);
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

    QTimer m_checkTimer;
    std::unique_ptr<QProcess> m_process;
    qint64 m_uid = 0;
    QStringList m_arguments;
    int m_checkInterval;
};

} // namespace watchkeeper

#endif
