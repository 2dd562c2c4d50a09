#ifndef SCADA_STANDINPROCESS_H
#define SCADA_STANDINPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// A stand-in program run as a second process and driven by command lines on
// its stdin; told to quit (killed if it will not) when this goes.
class StandInProcess
{
public:
    explicit StandInProcess(const QString &program);
    virtual ~StandInProcess();
    StandInProcess(const StandInProcess &) = delete;
    StandInProcess &operator=(const StandInProcess &) = delete;

    bool startProcess(const QStringList &arguments = QStringList());
    // Sends one command line without waiting for an answer.
    void send(const QString &line);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Ends it with SIGKILL, as a crash would: it cleans nothing up.
    bool crash();

protected:
    QProcess m_process;
};

} // namespace testsupport

#endif
