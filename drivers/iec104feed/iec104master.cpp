/*
 * Adapts the IEC 104 master record to Qt. The socket's data, send, connect and disconnect signals
 * and a single-shot timer of one second are forwarded to protocol functions on the record.
 * Received objects and command results come back from the record as signals. The constructor
 * registers the object as the one instance() returns, and the destructor clears it only if it is
 * still the registered one.
 */
#include "iec104master.h"

#include "iec104link.h"
#include "iec10xasdu.h"
#include "tcpclient.h"

namespace iec104feed {

iec104Master *iec104Master::s_instance = nullptr;

iec104Master::iec104Master(TcpClient *client, QObject *parent)
    : QObject(parent), m_client(client), m_record(iec104_master_alloc(client->ClientSocket, 3))
{
    // The record points back to this object as its handler, and it also keeps the tick timer's
    // address.
    m_record->handler = this;
    connect(client, &TcpClient::socket_receive_data, this, &iec104Master::on_response_recv);
    connect(client->ClientSocket, &QTcpSocket::bytesWritten, this, &iec104Master::slave_on_send);
    connect(client->ClientSocket, &QTcpSocket::connected, this, &iec104Master::slave_on_connected);
    connect(client->ClientSocket, &QTcpSocket::disconnected, this, &iec104Master::slave_on_disconnected);
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &iec104Master::timer_iec104_oneshot);
    m_tick.start(1000);
    m_record->tickTimer = &m_tick;
    s_instance = this;
}

iec104Master::~iec104Master()
{
    // the socket may report its close after the record is gone
    m_client->ClientSocket->disconnect(this);
    if (s_instance == this)
        s_instance = nullptr;
}

iec104Master *iec104Master::instance()
{
    return s_instance;
}

void iec104Master::on_response_recv(char *rbuf, int len)
{
    iec104_link_recv(m_record.get(), reinterpret_cast<const uchar *>(rbuf), len);
}

void iec104Master::slave_on_send(qint64)
{
    iec104_on_link_send(m_record.get());
}

void iec104Master::slave_on_connected()
{
    iec104_on_link_connect(m_record.get());
}

void iec104Master::slave_on_disconnected()
{
    iec104_on_link_disconnect(m_record.get());
}

void iec104Master::timer_iec104_oneshot()
{
    iec104_timer_process(m_record.get());
}

void iec104Master::send_C_IC_NA_command()
{
    iec10x_master_send_interrogation(m_record.get());
}

void iec104Master::sendCommand(int type, ulong IOA, int ivalue, float fvalue)
{
    iec10x_master_clear_objects(m_record.get());
    // The address is cut to its low 24 bits, the three-byte width of an IEC 104 object address.
    // Objects left from an earlier command are cleared first. The command is sent as an activation
    // of one object only when building it succeeded.
    if (iec10x_master_build_obj(m_record.get(), type, quint32(IOA & 0xFFFFFF), ivalue, fvalue))
        iec10x_master_send_command(m_record.get(), type, IEC10X_COT_ACTIVATION, 1);
}

void iec104Master::send_C_SC_NA_Command(ulong IOA, int value)
{
    sendCommand(C_SC_NA_1, IOA, value, 0);
}

void iec104Master::send_C_DC_NA_Command(ulong IOA, int value)
{
    sendCommand(C_DC_NA_1, IOA, value, 0);
}

void iec104Master::send_C_SE_NC_Command(ulong IOA, float value)
{
    sendCommand(C_SE_NC_1, IOA, 0, value);
}

void iec104Master::slave_on_obj_recvied(int type, int, quint32 ioa, int value, quint8,
                                        const cp56time2a_t *time)
{
    emit object_receive_event(type, u32_t(ioa), time, value);
}

void iec104Master::slave_on_obj_recvied(int type, int, quint32 ioa, float value, quint8,
                                        const cp56time2a_t *time)
{
    emit object_receive_event(type, u32_t(ioa), time, value);
}

void iec104Master::slave_on_command_result(int type, int cause)
{
    // Commands report 2 on activation termination and 3 for any other cause. An interrogation
    // reports 0 only on its termination, and other causes or types emit nothing.
    if (type == C_SC_NA_1 || type == C_DC_NA_1 || type == C_SE_NA_1 || type == C_SE_NC_1)
        emit command_executed_event(cause == IEC10X_COT_ACT_TERM ? 2 : 3);
    else if (type == C_IC_NA_1 && cause == IEC10X_COT_ACT_TERM)
        emit command_executed_event(0);
}

} // namespace iec104feed
