/*
 * Writes Modbus TCP request frames into a caller's buffer. putHeader lays down the transaction,
 * protocol 0, the length field, the unit and the function code. Each builder then appends its own
 * fields and returns the frame size, which is 6 plus the length field.
 */
#include "modbusframe.h"

#include <cstring>

namespace ModbusFrame {

namespace {
// High byte first: 0x1234 is written as 0x12, 0x34.
void putU16(u8_t *p, int value)
{
    p[0] = u8_t((value >> 8) & 0xFF);
    p[1] = u8_t(value & 0xFF);
}

// Header and function code; length counts the unit id and the PDU.
void putHeader(u8_t *out, u16_t transaction, int length, u8_t unit, u8_t function)
{
    putU16(out, transaction);
    putU16(out + 2, 0);
    putU16(out + 4, length);
    out[6] = unit;
    out[7] = function;
}
} // namespace

int readRequest(u8_t *out, u16_t transaction, u8_t unit, u8_t function, u16_t start, u16_t quantity)
{
    // Length 6 covers the unit, function, start and quantity.
    putHeader(out, transaction, 6, unit, function);
    putU16(out + 8, start);
    putU16(out + 10, quantity);
    return 12;
}

int writeSingleRegister(u8_t *out, u16_t transaction, u8_t unit, u16_t address, const u8_t *value)
{
    putHeader(out, transaction, 6, unit, 6);
    putU16(out + 8, address);
    out[10] = value[0];
    out[11] = value[1];
    return 12;
}

namespace {
// Functions 15 and 16: start, quantity, byte count and the value bytes.
int writeMultiple(u8_t *out, u16_t transaction, u8_t unit, u8_t function, u16_t start, u16_t count, int bytes,
                  const u8_t *value)
{
    // The 7 counts the unit, function, start, count and byte-count byte. Example: three registers
    // give 6 value bytes, length 13 and a frame of 19.
    putHeader(out, transaction, 7 + bytes, unit, function);
    putU16(out + 8, start);
    putU16(out + 10, count);
    out[12] = u8_t(bytes);
    std::memcpy(out + 13, value, size_t(bytes));
    return 13 + bytes;
}
} // namespace

int writeMultipleRegisters(u8_t *out, u16_t transaction, u8_t unit, u16_t start, u16_t count,
                           const u8_t *value)
{
    return writeMultiple(out, transaction, unit, 16, start, count, 2 * count, value);
}

int writeMultipleCoils(u8_t *out, u16_t transaction, u8_t unit, u16_t start, u16_t count,
                       const u8_t *value)
{
    // Coils are packed eight to a byte: 10 coils need 2 bytes.
    return writeMultiple(out, transaction, unit, 15, start, count, (count + 7) / 8, value);
}

} // namespace ModbusFrame
