/*
 * Drives the general-interrogation cycle and stores every object the master decodes into its tag.
 * The constructor arms a single-shot cycle timer; each cycle re-arms it for the period and sends
 * an interrogation only while the socket is connected, data transfer runs and the tag list is not
 * empty. A command result of 0 stops the cycle timer and starts the restart timer, so the next
 * interrogation comes a period after that result instead. Objects arrive by direct connection, are
 * packed as four octets and written to the mirror buffer, with a historical event as well when
 * they carry a usable time tag.
 */
#include "iec104poller.h"

#include "comm.h"
#include "iec104master.h"
#include "printout.h"
#include "tcpclient.h"

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

#include <cstdio>

namespace iec104feed {

iec104Poller::iec104Poller(QObject *parent, TcpClient *client, iec104Master *master, comm *bus)
    : QObject(parent), m_client(client), m_master(master), m_comm(bus)
{
    printOut(QStringLiteral("iec104Poller \n"));
    m_cycleTimer.setSingleShot(true);
    m_restartTimer.setSingleShot(true);
    // Both timers are single-shot, so each timeout alone decides when the next cycle fires.
    connect(&m_cycleTimer, &QTimer::timeout, this, &iec104Poller::iec104_reponse_timeout);
    connect(&m_restartTimer, &QTimer::timeout, this, &iec104Poller::iec104_poller_timer);
    connect(master, &iec104Master::command_executed_event, this, &iec104Poller::command_executed_slot);
    // Direct connections are required here: a queued call would read ObjTime after the master has
    // finished with it.
    connect(master, qOverload<int, u32_t, const cp56time2a_t *, float>(&iec104Master::object_receive_event),
            this, &iec104Poller::object_float_on_receive, Qt::DirectConnection);
    connect(master, qOverload<int, u32_t, const cp56time2a_t *, int>(&iec104Master::object_receive_event),
            this, &iec104Poller::object_int_on_receive, Qt::DirectConnection);
    // The first cycle runs StartDelayMs (2000 ms) after construction; from then on it re-arms
    // itself.
    m_cycleTimer.start(StartDelayMs);
}

void iec104Poller::setPeriod(int frameTimeoutMs)
{
    // Periods below 1000 ms, including 0 or negative ini values, become 1000: 300 gives 1000, 5000
    // stays 5000.
    m_period = qMax(MinimumPeriodMs, frameTimeoutMs);
}

void iec104Poller::iec104_reponse_timeout()
{
    // A timeout without a result starts the next cycle, so a station that never answers is still
    // interrogated once a period.
    iec104_poller_timer();
}

void iec104Poller::iec104_poller_timer()
{
    printOut(QStringLiteral("iec104_poller_timer"));
    // Re-armed before the checks, so the cycle continues even when this round returns early.
    m_cycleTimer.start(m_period);
    if (!m_client->isConnected || !m_master->dataTransferStarted()) {
        // While disconnected or before data transfer, 0 goes to the tracker every period.
        m_comm->etikets_rxcount_tracker(0);
        return;
    }
    // With no configured tags nothing is sent, and the tracker is not called.
    if (m_comm->Iec104EtiketList.isEmpty())
        return;
    m_comm->etikets_rxcount_tracker(1);
    m_master->send_C_IC_NA_command();
    printOut(QStringLiteral(">> send_C_IC_NA_command-> "));
}

void iec104Poller::command_executed_slot(int CommandResult)
{
    qDebug("command_executed_slot( CommandResult:%d )", CommandResult);
    // Nonzero results leave the cycle timer running, so its timeout still brings the next
    // interrogation.
    if (CommandResult != 0)
        return;
    // the interrogation is over: the next one a period from now
    m_cycleTimer.stop();
    // The restart timer calls iec104_poller_timer, which re-arms the cycle timer.
    m_restartTimer.start(m_period);
}

void iec104Poller::object_float_on_receive(int Type, u32_t IOA, const cp56time2a_t *ObjTime, float value)
{
    u8_t octets[4];
    // Both overloads hand store the four-octet form plus a double copy used only for the trace.
    comm::bus_write_float(octets, value);
    store(Type, IOA, ObjTime, octets, double(value), true);
}

void iec104Poller::object_int_on_receive(int Type, u32_t IOA, const cp56time2a_t *ObjTime, int value)
{
    u8_t octets[4];
    // A negative value keeps its bit pattern: -1 is written as 0xFFFFFFFF.
    comm::bus_write_integer(octets, u32_t(quint32(value)));
    store(Type, IOA, ObjTime, octets, value, false);
}

void iec104Poller::traceObject(u32_t IOA, double value, bool isFloat, qint64 t)
{
    // the time text changes once a minute: formatted once per minute, not per object
    const qint64 minute = t ? t / 60000 : -1;
    // Untimed objects share minute -1 and an empty text; the starting -2 matches no minute, so the
    // first call always formats. For example t = 120000 gives minute 2.
    if (minute != m_traceMinute) {
        m_traceMinute = minute;
        m_traceTime = t ? QDateTime::fromMSecsSinceEpoch(t)
                              .toString(QStringLiteral("HH:mm dd.MM.yyyy"))
                              .toLocal8Bit()
                        : QByteArray();
    }
    char line[160];
    const int n = isFloat ? std::snprintf(line, sizeof line, "IOA %u value %.6g %s\n", unsigned(IOA), value,
                                          m_traceTime.constData())
                          : std::snprintf(line, sizeof line, "IOA %u value %lld %s\n", unsigned(IOA),
                                          static_cast<long long>(value), m_traceTime.constData());
    // snprintf returns the length it would have needed, so n of 160 or more means the line was cut
    // off; then, or when debugOutLines refuses it, qDebug is used.
    if (n > 0 && n < int(sizeof line) && debugOutLines(line, n))
        return;
    qDebug().noquote() << QStringLiteral("IOA %1 value %2 %3")
                              .arg(IOA)
                              .arg(isFloat ? QString::number(value) : QString::number(qint64(value)),
                                   QString::fromLocal8Bit(m_traceTime));
}

void iec104Poller::store(int type, u32_t IOA, const cp56time2a_t *time, const u8_t *octets, double value,
                         bool isFloat)
{
    // t is 0 for a missing or invalid time tag, and the object is then stored as untimed.
    const qint64 t = stdlib_CP56Time2_to_EpochMs(time);
    // an interrogation brings thousands of objects: the text only when it is shown
    if (QLoggingCategory::defaultCategory()->isDebugEnabled())
        traceObject(IOA, value, isFloat, t);
    pEtiketIec104Item_t item;
    // Objects whose IOA and type match no configured tag are dropped, after having been traced.
    if (m_comm->find_etiket_with_IOA(&item, IOA, type) < 0) {
        qDebug("Recevied object is not in Etiket List");
        return;
    }
    if (t != 0) {
        // The mirror takes whole seconds and the history full milliseconds: t = 90500 gives 90 and
        // 90500.
        m_comm->mirror_buffer_update_withtime(item.etiketId, octets, 4, u32_t(t / 1000));
        m_comm->historical_buffer_event_add(item.etiketId, item.Type, octets, 4, t);
    } else {
        m_comm->mirror_buffer_update(item.etiketId, octets, 4);
    }
}

} // namespace iec104feed
