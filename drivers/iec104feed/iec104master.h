#ifndef IEC104MASTER_H
#define IEC104MASTER_H

#include "iec10xinstance.h"
#include "iec10xobjecthandler.h"
#include "mstdlib.h"

#include <QObject>
#include <QTimer>

#include <memory>

class TcpClient;

namespace iec104feed {

// The Qt side of the protocol record: feeds it the TCP client's data, socket
// events and a one-second tick, sends interrogations and commands, and turns
// what the application layer decodes into signals.
class iec104Master : public QObject, public Iec10xObjectHandler
{
    Q_OBJECT

public:
    explicit iec104Master(TcpClient *client, QObject *parent = nullptr);
    ~iec104Master() override;

    static iec104Master *instance();
    pIec10xInstance_t *record() const { return m_record.get(); }
    bool dataTransferStarted() const { return m_record && m_record->dataTransfer; }

    void send_C_IC_NA_command();
    void send_C_SC_NA_Command(ulong IOA, int value);
    void send_C_DC_NA_Command(ulong IOA, int value);
    void send_C_SE_NC_Command(ulong IOA, float value);
    // Clock synchronisation is not sent.
    void send_C_CS_NA_command() {}

    void slave_on_obj_recvied(int type, int cause, quint32 ioa, int value, quint8 quality,
                              const cp56time2a_t *time) override;
    void slave_on_obj_recvied(int type, int cause, quint32 ioa, float value, quint8 quality,
                              const cp56time2a_t *time) override;
    void slave_on_command_result(int type, int cause) override;

signals:
    // One per decoded object; ObjTime is null without a time tag and only
    // valid during delivery (receivers are connected directly).
    void object_receive_event(int Type, u32_t IOA, const cp56time2a_t *ObjTime, float value);
    void object_receive_event(int Type, u32_t IOA, const cp56time2a_t *ObjTime, int value);
    void command_executed_event(int CommandResult);

public slots:
    void on_response_recv(char *rbuf, int len);
    void slave_on_send(qint64 bytes);
    void slave_on_connected();
    void slave_on_disconnected();
    void timer_iec104_oneshot();

private:
    void sendCommand(int type, ulong IOA, int ivalue, float fvalue);

    TcpClient *m_client;
    std::unique_ptr<pIec10xInstance_t> m_record;
    QTimer m_tick;
    static iec104Master *s_instance;
};

} // namespace iec104feed

#endif
