#include "outstationprocess.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace testsupport {

OutstationProcess::~OutstationProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the station ends when its input closes
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

bool OutstationProcess::start(const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(IEC104_OUTSTATION_PATH), QStringList{"--port", "0"} + arguments);
    if (!m_process.waitForStarted(HangMs) || !waitForEvent(QStringLiteral("PORT ")))
        return false;
    m_port = quint16(m_last.mid(5).toUInt());
    return m_port != 0;
}

void OutstationProcess::readLines()
{
    while (m_process.canReadLine())
        m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
}

QStringList OutstationProcess::events()
{
    readLines();
    return m_lines;
}

bool OutstationProcess::waitForEvent(const QString &prefix, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        readLines();
        while (m_cursor < m_lines.size()) {
            const QString &line = m_lines.at(m_cursor++);
            if (line.startsWith(prefix)) {
                m_last = line;
                return true;
            }
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || m_process.state() == QProcess::NotRunning)
            return false;
        QSignalSpy spy(&m_process, &QProcess::readyReadStandardOutput);
        spy.wait(int(left));
    }
}

bool OutstationProcess::settle()
{
    // The station answers a request after the lines it wrote before taking
    // it. What reached it in the same wake-up as the request (a link that
    // closed, say) may still be reported after that answer, but always before
    // the answer to a second request.
    return script(QStringLiteral("sync")) && script(QStringLiteral("sync"));
}

bool OutstationProcess::script(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
    return waitForEvent(QStringLiteral("OK ") + line) || (readLines(), false);
}

} // namespace testsupport
