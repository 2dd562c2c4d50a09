/*
 * Turns the poller's and comm's requests into Modbus TCP frames sent on the channel's client, and
 * turns received bytes back into signals. Each complete frame becomes an exception signal, a
 * function-3 data signal or, for any other function, nothing.
 */
#include "modbustcpmaster.h"

#include "tcpclient.h"

#include <QDebug>

namespace mbgroupfeed {

ModbusTcpMaster::ModbusTcpMaster(TcpClient *client) : mClient(client)
{
    if (mClient)
        connect(mClient, &TcpClient::socket_receive_data, this, &ModbusTcpMaster::on_response_recv);
}

void ModbusTcpMaster::send_modbus_read_request(u8_t unit_id, u16_t start_address, u16_t register_count,
                                               u16_t transaction)
{
    // Keeps the poller's transaction, from which the next write's number is derived.
    TransactionNumber = transaction;
    u8_t frame[ModbusFrame::MaxRequestSize];
    const int n = ModbusFrame::readRequest(frame, transaction, unit_id, 3, start_address, register_count);
    // Clearing the receive buffer before each send drops partial bytes of an earlier answer, so
    // they cannot merge with the next one.
    m_receive.clear();
    if (mClient)
        mClient->send_buffer(reinterpret_cast<const char *>(frame), n);
}

bool ModbusTcpMaster::send_modbus_write_request(u8_t unit_id, u16_t start_address, u16_t register_count,
                                                const u8_t *value, u32_t etiketId)
{
    if (register_count == 0 || register_count > ModbusFrame::MaxWriteRegisters) {
        qDebug().noquote() << QStringLiteral("send_modbus_write_request: %1 registers refused, a command holds 1 to %2")
                                  .arg(register_count)
                                  .arg(ModbusFrame::MaxWriteRegisters);
        return false;
    }
    // Writes take a transaction 2000 past the last one used: when the last request carried 150,
    // the write carries 2150, wrapping at 65536.
    TransactionNumber = (TransactionNumber + 2000) & 0xFFFF;
    u8_t frame[ModbusFrame::MaxRequestSize];
    const int n = ModbusFrame::writeMultipleRegisters(frame, u16_t(TransactionNumber), unit_id, start_address,
                                                      register_count, value);
    m_receive.clear();
    if (!mClient)
        return true;
    if (mClient->connected)
        mClient->send_buffer(reinterpret_cast<const char *>(frame), n);
    else
        mClient->append_buffer(reinterpret_cast<const char *>(frame), n, etiketId);
    return true;
}

void ModbusTcpMaster::on_response_recv(char *rbuf, int len)
{
    if (!rbuf || len <= 0)
        return;
    m_receive.append(rbuf, len, [this](const ModbusFrame::Response &r) {
        // Exceptions are checked before the function code, so a function-3 exception never reaches
        // the data signal.
        if (r.isException())
            emit exception_response_event(r.transaction, r.unit, u8_t(r.function & 0x7F), r.exceptionCode);
        else if (r.function == 3)
            emit holding_read_response_event(r.transaction, r.unit, r.data, r.byteCount);
    });
}

} // namespace mbgroupfeed
