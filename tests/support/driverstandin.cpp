/*
 * Drives the driverstandin child process over its line protocol. Each convenience call sends one
 * command line, waits for one answer line and parses the answer's prefix.
 */
#include "driverstandin.h"

#include <QElapsedTimer>

namespace testsupport {

DriverStandIn::DriverStandIn()
    : StandInProcess(QStringLiteral(DRIVERSTANDIN_PATH))
{
}

QString DriverStandIn::command(const QString &line, int timeoutMs)
{
    send(line);
    return nextLine(timeoutMs);
}

QString DriverStandIn::nextLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_process.canReadLine()) {
        // The remaining budget is clamped at 0. A spent budget then polls once instead of passing
        // a negative timeout, which waitForReadyRead would not time out on.
        const int left = qMax(0, timeoutMs - int(clock.elapsed()));
        if (!m_process.waitForReadyRead(left)) // 0 polls once
            return QString();
        // Data came in but no complete line, and time is up: give up rather than loop.
        if (left == 0 && !m_process.canReadLine())
            return QString();
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

bool DriverStandIn::attach(QString *answer)
{
    const QString a = command(QStringLiteral("attach"));
    if (answer)
        *answer = a;
    return a.startsWith(QLatin1String("attached "));
}

QByteArray DriverStandIn::read(const QString &segment, int offset, int length)
{
    const QString a = command(QStringLiteral("read %1 %2 %3").arg(segment).arg(offset).arg(length));
    if (!a.startsWith(QLatin1String("data ")))
        return QByteArray();
    // Strips the 5-character "data " prefix and decodes the hex. An error answer gives an empty
    // array, the same as a zero-length read.
    return QByteArray::fromHex(a.mid(5).toLatin1());
}

bool DriverStandIn::write(const QString &segment, int offset, const QByteArray &bytes)
{
    return command(QStringLiteral("write %1 %2 %3").arg(segment).arg(offset).arg(QString::fromLatin1(bytes.toHex())))
        == QLatin1String("ok");
}

} // namespace testsupport
