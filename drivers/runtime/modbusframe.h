#ifndef MODBUSFRAME_H
#define MODBUSFRAME_H

// Modbus TCP frames as a client builds and reads them: the MBAP header
// (transaction, protocol 0, length, unit) and the PDU, 16-bit fields big-endian.

#include "mstdlib.h"

namespace ModbusFrame {

constexpr int HeaderSize = 7;         // transaction, protocol, length, unit id
constexpr int MinResponseSize = 9;    // header, function code, byte count
constexpr int MaxRequestSize = 13 + 8; // the largest write a command slot can fill
// A command carries 8 value bytes: at most 4 registers or 64 coils per write.
constexpr int MaxWriteRegisters = 4;
constexpr int MaxWriteCoils = 64;

// Each builder writes into out (MaxRequestSize bytes of room) and returns the
// frame's length. Value bytes are copied in the order given, never reordered.
int readRequest(u8_t *out, u16_t transaction, u8_t unit, u8_t function, u16_t start, u16_t quantity);
int writeSingleRegister(u8_t *out, u16_t transaction, u8_t unit, u16_t address, const u8_t *value);
int writeMultipleRegisters(u8_t *out, u16_t transaction, u8_t unit, u16_t start, u16_t count,
                           const u8_t *value);
int writeMultipleCoils(u8_t *out, u16_t transaction, u8_t unit, u16_t start, u16_t count,
                       const u8_t *value);

// One response frame found in the received bytes; data points at the bytes
// after the byte count and stays valid only while the frame is handed on.
struct Response
{
    u16_t transaction = 0;
    u16_t protocol = 0;
    u16_t length = 0;
    u8_t unit = 0;
    u8_t function = 0;
    u8_t byteCount = 0;       // 0 for an exception answer
    u8_t exceptionCode = 0;   // set when function has bit 7 (an exception answer)
    const u8_t *data = nullptr;

    bool isException() const { return (function & 0x80) != 0; }
};

inline u16_t readU16(const u8_t *p) { return u16_t((p[0] << 8) | p[1]); }

} // namespace ModbusFrame

#endif
