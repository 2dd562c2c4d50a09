#ifndef MBGROUPFEED_MODBUSTCPMASTER_H
#define MBGROUPFEED_MODBUSTCPMASTER_H

#include "modbusreceivebuffer.h"
#include "mstdlib.h"

#include <QObject>

namespace mbgroupfeed {

class TcpClient;

// A channel's Modbus master: reads holding registers (function 3) only, writes
// registers (function 16) only, and reassembles responses in a 1024-byte
// buffer, finding the next frame byte by byte after a foreign protocol id.
class ModbusTcpMaster : public QObject
{
    Q_OBJECT
public:
    explicit ModbusTcpMaster(TcpClient *client);

    // The transaction goes on the wire as given.
    void send_modbus_read_request(u8_t unit_id, u16_t start_address, u16_t register_count, u16_t transaction);
    // Function 16 also for one register; queued for the tag while the channel
    // is disconnected. Returns false, sending nothing, for 0 or more than 4
    // registers (a command holds 8 value bytes).
    bool send_modbus_write_request(u8_t unit_id, u16_t start_address, u16_t register_count, const u8_t *value,
                                   u32_t etiketId = 0);

    TcpClient *mClient = nullptr;
    int TransactionNumber = 0;
    int writeFlag = -1; // 1 after a write was sent, 0 once the poller served it

signals:
    void holding_read_response_event(u16_t transaction, u16_t unit_id, const u8_t *databuffer, u16_t datalen);
    // An exception answer; function is the request's (bit 7 cleared).
    void exception_response_event(u16_t transaction, u16_t unit_id, u8_t function, u8_t exception_code);

public slots:
    void on_response_recv(char *rbuf, int len);

private:
    ModbusReceiveBuffer m_receive{ModbusReceiveBuffer::ForeignProtocol::Resync};
};

} // namespace mbgroupfeed

#endif
