/*
 * Sends Modbus TCP requests through a TcpClient and turns received responses into signals. Each
 * request is built by ModbusFrame in a stack buffer and goes through send, which first empties the
 * receive buffer. Incoming bytes reach on_response_recv through socket_receive_data and feed
 * ModbusReceiveBuffer, whose callback emits each complete frame by function code.
 * TransactionNumber is shared state: a read sets it from the caller's number, and a write advances
 * it from the previous request.
 */
#include "modbustcpmaster.h"

#include "printout.h"
#include "tcpclient.h"

ModbusTcpMaster::ModbusTcpMaster(TcpClient *client) : mClient(client)
{
    // With a null client nothing is connected, so responses arrive only through a direct call of
    // on_response_recv.
    if (mClient)
        connect(mClient, &TcpClient::socket_receive_data, this, &ModbusTcpMaster::on_response_recv);
}

void ModbusTcpMaster::send(const u8_t *frame, int length)
{
    // A partial answer to an earlier request can no longer be matched.
    m_receive.clear();
    if (mClient)
        mClient->send_buffer(reinterpret_cast<const char *>(frame), length);
}

int ModbusTcpMaster::send_modbus_read_request(u8_t rtu_id, u8_t function, u16_t start_address,
                                              u16_t register_count, u16_t trans)
{
    // Example: trans 64600 gives 65600, masked to 64.
    TransactionNumber = (trans + 1000) & 0xFFFF;
    u8_t frame[ModbusFrame::MaxRequestSize];
    const int n = ModbusFrame::readRequest(frame, u16_t(TransactionNumber), rtu_id, function, start_address,
                                           register_count);
    send(frame, n);
    return TransactionNumber;
}

int ModbusTcpMaster::send_modbus_writeregisters_request(u8_t rtu_id, u16_t start_address,
                                                        u16_t register_count, const u8_t *value)
{
    // A refused count sends nothing and leaves TransactionNumber as it was.
    if (register_count == 0 || register_count > ModbusFrame::MaxWriteRegisters) {
        printOut(QStringLiteral("send_modbus_writeregisters_request: %1 registers refused, a command holds 1 to %2")
                     .arg(register_count)
                     .arg(ModbusFrame::MaxWriteRegisters));
        return -1;
    }
    // Example: after a read sent as 1005, the next write is 3005 and a write after that is 5005.
    TransactionNumber = (TransactionNumber + 2000) & 0xFFFF;
    u8_t frame[ModbusFrame::MaxRequestSize];
    // Function 6 takes value[0] and value[1] as the register's two bytes, in the order given.
    const int n = register_count == 1
        ? ModbusFrame::writeSingleRegister(frame, u16_t(TransactionNumber), rtu_id, start_address, value)
        : ModbusFrame::writeMultipleRegisters(frame, u16_t(TransactionNumber), rtu_id, start_address,
                                              register_count, value);
    send(frame, n);
    return TransactionNumber;
}

int ModbusTcpMaster::send_modbus_writecoils_request(u8_t rtu_id, u16_t start_address, u16_t register_count,
                                                    const u8_t *value)
{
    if (register_count == 0 || register_count > ModbusFrame::MaxWriteCoils) {
        printOut(QStringLiteral("send_modbus_writecoils_request: %1 coils refused, a command holds 1 to %2")
                     .arg(register_count)
                     .arg(ModbusFrame::MaxWriteCoils));
        return -1;
    }
    TransactionNumber = (TransactionNumber + 2000) & 0xFFFF;
    u8_t frame[ModbusFrame::MaxRequestSize];
    const int n = ModbusFrame::writeMultipleCoils(frame, u16_t(TransactionNumber), rtu_id, start_address,
                                                  register_count, value);
    send(frame, n);
    return TransactionNumber;
}

void ModbusTcpMaster::on_response_recv(char *rbuf, int len)
{
    if (!rbuf || len <= 0)
        return;
    // The lambda runs inside append, and r.data points into the receive buffer, which later bytes
    // overwrite or move, so receivers have to use the data during the emit.
    m_receive.append(rbuf, len, [this](const ModbusFrame::Response &r) {
        if (r.isException()) {
            // Example: an answer with function 0x83 is emitted as function 3.
            emit exception_response_event(r.transaction, r.unit, u8_t(r.function & 0x7F), r.exceptionCode);
            return;
        }
        // Only functions 1, 3 and 4 produce a read signal; byteCount is passed on as datalen.
        switch (r.function) {
        case 1:
            emit holding_readcoils_response_event(r.transaction, r.unit, r.function, r.data, r.byteCount);
            break;
        case 3:
        case 4:
            emit holding_readregisters_response_event(r.transaction, r.unit, r.function, r.data, r.byteCount);
            break;
        default:
            break; // write acknowledgements
        }
    });
}
