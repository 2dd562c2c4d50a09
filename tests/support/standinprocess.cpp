/*
 * Runs a helper program as a child process and feeds it newline-ended command lines on stdin. When
 * destroyed, it asks the child to quit and kills it if it has not ended within five seconds.
 */
#include "standinprocess.h"

#include "testsupport.h"

namespace testsupport {

StandInProcess::StandInProcess(const QString &program)
{
    m_process.setProgram(program);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

StandInProcess::~StandInProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the write channel after the quit line also gives the child end-of-file on stdin;
    // kill is only the last resort.
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

bool StandInProcess::startProcess(const QStringList &arguments)
{
    m_process.setArguments(arguments);
    m_process.start();
    return m_process.waitForStarted(HangMs);
}

bool StandInProcess::crash()
{
    m_process.kill();
    return m_process.waitForFinished(HangMs);
}

void StandInProcess::send(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
    m_process.waitForBytesWritten(HangMs);
}

} // namespace testsupport
