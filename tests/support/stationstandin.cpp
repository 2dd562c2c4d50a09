/*
 * Reads the station helper's stdout one trimmed line at a time. While waiting it keeps the event
 * loop running, so servers living in the test keep answering.
 */
#include "stationstandin.h"

#include <QElapsedTimer>
#include <QTest>

namespace testsupport {

StationStandIn::StationStandIn()
    : StandInProcess(QStringLiteral(STATIONSTANDIN_PATH))
{
}

bool StationStandIn::hasLine()
{
    QCoreApplication::processEvents();
    return m_process.canReadLine();
}

QString StationStandIn::nextLine(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, timeoutMs))
        return QString();
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QString StationStandIn::waitFor(const QString &prefix, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Each wait gets only what is left of timeoutMs: with 5000 ms and 1200 ms already spent on
        // other lines, the next wait is 3800 ms.
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0)
            return QString();
        const QString line = nextLine(left);
        if (line.isEmpty() || line.startsWith(prefix))
            return line;
    }
}

} // namespace testsupport
