#ifndef IEC104POLLER_H
#define IEC104POLLER_H

#include "cp56time2a.h"
#include "mstdlib.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class TcpClient;

namespace iec104feed {

class comm;
class iec104Master;

// The interrogation cycle and the object store: a general interrogation every
// period while data transfer runs (the next one a period after the station
// terminates the last), stale marks while it does not, and every received
// object into its tag.
class iec104Poller : public QObject
{
    Q_OBJECT

public:
    static constexpr int StartDelayMs = 2000;
    static constexpr int MinimumPeriodMs = 1000;

    iec104Poller(QObject *parent, TcpClient *client, iec104Master *master, comm *bus);

    void setPeriod(int frameTimeoutMs);
    int period() const { return m_period; }

public slots:
    void iec104_poller_timer();
    void iec104_reponse_timeout();
    void command_executed_slot(int CommandResult);
    void object_float_on_receive(int Type, u32_t IOA, const cp56time2a_t *ObjTime, float value);
    void object_int_on_receive(int Type, u32_t IOA, const cp56time2a_t *ObjTime, int value);

private:
    void store(int type, u32_t IOA, const cp56time2a_t *time, const u8_t *octets, double value, bool isFloat);
    void traceObject(u32_t IOA, double value, bool isFloat, qint64 t);

    TcpClient *m_client;
    iec104Master *m_master;
    comm *m_comm;
    int m_period = MinimumPeriodMs;
    QTimer m_cycleTimer;
    QTimer m_restartTimer;
    // the time text of the last traced object and its minute (-1: none)
    qint64 m_traceMinute = -2;
    QByteArray m_traceTime;
};

} // namespace iec104feed

#endif
