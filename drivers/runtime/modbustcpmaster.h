#ifndef MODBUSTCPMASTER_H
#define MODBUSTCPMASTER_H

#include "modbusreceivebuffer.h"
#include "mstdlib.h"

#include <QObject>

class TcpClient;

// The Modbus TCP client side of a driver: builds read and write requests, sends
// them through the driver's TCP client and turns every read response into a
// signal. Matching responses to requests is the poller's work.
class ModbusTcpMaster : public QObject
{
    Q_OBJECT
public:
    // client may be null: nothing is sent then (frames are only built).
    explicit ModbusTcpMaster(TcpClient *client);

    // Read transactions are trans + 1000; returns the transaction sent.
    int send_modbus_read_request(u8_t rtu_id, u8_t function, u16_t start_address, u16_t register_count,
                                 u16_t trans);
    // One register goes out as function 6, otherwise function 16. Returns the
    // transaction sent, or -1 when the count is 0 or more than 4 (a command
    // holds 8 value bytes).
    int send_modbus_writeregisters_request(u8_t rtu_id, u16_t start_address, u16_t register_count,
                                           const u8_t *value);
    // Function 15; -1 when the count is 0 or more than 64.
    int send_modbus_writecoils_request(u8_t rtu_id, u16_t start_address, u16_t register_count,
                                       const u8_t *value);

    TcpClient *mClient = nullptr;
    int TransactionNumber = 0; // of the last request built, 0..65535

signals:
    void holding_readcoils_response_event(u16_t transaction, u16_t unit_id, u8_t function,
                                          const u8_t *databuffer, u16_t datalen);
    void holding_readregisters_response_event(u16_t transaction, u16_t unit_id, u8_t function,
                                              const u8_t *databuffer, u16_t datalen);
    // An exception answer; function is the request's (bit 7 cleared).
    void exception_response_event(u16_t transaction, u16_t unit_id, u8_t function, u8_t exception_code);

public slots:
    void on_response_recv(char *rbuf, int len);

private:
    void send(const u8_t *frame, int length);

    ModbusReceiveBuffer m_receive;
};

#endif
