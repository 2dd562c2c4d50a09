// libs: DriverRuntime
// Random bytes from a Modbus device through the master's response walk (and
// the group driver's, which resyncs byte by byte), cut into reads of varying
// size; every event's data is read whole.
#include "modbustcpmaster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ModbusTcpMaster master(nullptr);
    unsigned sum = 0;
    auto touch = [&sum](u16_t, u16_t, u8_t, const u8_t *bytes, u16_t length) {
        for (int i = 0; i < length; ++i)
            sum += bytes[i];
    };
    QObject::connect(&master, &ModbusTcpMaster::holding_readregisters_response_event, touch);
    QObject::connect(&master, &ModbusTcpMaster::holding_readcoils_response_event, touch);
    ModbusReceiveBuffer resync(ModbusReceiveBuffer::ForeignProtocol::Resync);
    auto touchFrame = [&](const ModbusFrame::Response &r) { touch(r.transaction, r.unit, r.function, r.data, r.byteCount); };
    size_t off = 0;
    while (off < size) {
        // the first byte of each read chooses its length, as a socket would vary
        const size_t n = std::min<size_t>(size - off, size_t(data[off]) * 8 + 1);
        // an exact-size copy, so a read past the chunk is caught
        std::unique_ptr<char[]> chunk(new char[n]);
        std::memcpy(chunk.get(), data + off, n);
        master.on_response_recv(chunk.get(), int(n));
        resync.append(chunk.get(), int(n), touchFrame);
        off += n;
    }
    return sum == 0xFFFFFFFFu; // keeps the reads
}
