#ifndef SCADA_OUTSTATIONPROCESS_H
#define SCADA_OUTSTATIONPROCESS_H

#include "testsupport.h"

#include <QProcess>
#include <QStringList>

namespace testsupport {

// The test IEC 60870-5-104 outstation (iec104outstation) as a child process
// on a free loopback port. Script lines go to its standard input; its event
// lines are read as they come, through the event loop.
class OutstationProcess
{
public:
    OutstationProcess() = default;
    ~OutstationProcess();
    OutstationProcess(const OutstationProcess &) = delete;
    OutstationProcess &operator=(const OutstationProcess &) = delete;

    bool start(const QStringList &arguments = {});
    quint16 port() const { return m_port; }
    // Sends one script line and waits for the station to accept it.
    bool script(const QString &line);
    // Waits for the next event line (after those already waited for) that
    // starts with prefix; the line is then in lastEvent().
    bool waitForEvent(const QString &prefix, int timeoutMs = HangMs);
    QString lastEvent() const { return m_last; }
    // Every line since start, also those not waited for.
    QStringList events();
    // Waits until the lines of everything the station saw before this call
    // have been read, so that events() holds them all.
    bool settle();

private:
    void readLines();

    QProcess m_process;
    QStringList m_lines;
    int m_cursor = 0;
    QString m_last;
    quint16 m_port = 0;
};

} // namespace testsupport

#endif
