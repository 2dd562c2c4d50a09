/*
 * Links one channel to the server's shared memory. The constructor attaches the tag mirror and the
 * command buffer, then a self-restarting 500 ms timer turns pending commands for this channel's
 * tags into function-16 writes. The poller brings register values in through mirror_buffer_update
 * and calls etikets_rxcount_tracker at the end of each cycle. A failed attach is only printed, and
 * scanning starts anyway.
 */
#include "comm.h"

#include "modbustcpmaster.h"
#include "printout.h"

#include <QDebug>

namespace mbgroupfeed {

comm::comm(ModbusTcpMaster *master) : ModbusInterface(master)
{
    qDebug() << "comm";
    if (!segments.attachTagMirror())
        printOut(QStringLiteral("sharedMemory->attach failed "));
    if (!segments.attachCommandBuffer())
        printOut(QStringLiteral("sharedCmdBuffer->attach failed"));
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &comm::comm_shared_check);
    Timer->start(ScanPeriod);
}

int comm::find_etiket_with_id(pEtiketModbusItem_t *item, u32_t etiketId) const
{
    return findModbusEtiket(ModbusEtiketList, item, etiketId);
}

void comm::comm_shared_check()
{
    // Restarted first, so the next scan is due 500 ms after this one began, however long the
    // writes below take.
    Timer->start(ScanPeriod);
    bool wrote = false;
    segments.scanCommands([this, &wrote](const pCommadSharedRequest_t &command) {
        pEtiketModbusItem_t item;
        if (find_etiket_with_id(&item, u32_t(command.etiketId)) < 0)
            return false; // another driver's tag: left pending
        const char *b = command.buffer;
        printOut(QString::asprintf("send_modbus_write_request:%d,%d,%d: %02x%02x%02x%02x", item.RtuId,
                                   item.StartAddress, item.NumberRegister, u8_t(b[0]), u8_t(b[1]), u8_t(b[2]),
                                   u8_t(b[3])));
        // The command buffer supplies only the value bytes. Unit, address and register count come
        // from this channel's tag definition, and the unit id is cut to its low byte.
        if (ModbusInterface->send_modbus_write_request(u8_t(item.RtuId & 0xFF), item.StartAddress,
                                                       item.NumberRegister, reinterpret_cast<const u8_t *>(b),
                                                       item.etiketId))
            wrote = true;
        return true;
    });
    // The next poll step reads this channel back first.
    if (wrote)
        ModbusInterface->writeFlag = 1;
}

void comm::mirror_buffer_update(u32_t etiketId, const u8_t *buffer, int len)
{
    const quint32 now = SharedMemoryClient::now();
    // Without the mirror the value is dropped, and an id with no slot is dropped without a
    // message.
    if (!segments.tagMirrorAttached()) {
        printOut(QStringLiteral("sharedMemory->isAttached() == false"));
        return;
    }
    pEtiketItem_t *slot = segments.tagSlot(qint64(etiketId));
    if (!slot)
        return;
    const quint32 rx = SharedMemoryClient::writeValue(slot, buffer, len, now);
    // Marked like every other driver's values, or the server would skip them.
    slot->Type = (slot->Type & ~pEtiketItem_t::StaleBit) | pEtiketItem_t::ValueReceivedBit;
    printOut(QString::asprintf("mirror_buffer_update: Etiket[%lu]:   RX: %u \n", etiketId, rx));
}

void comm::etikets_rxcount_tracker()
{
    if (!trackModbusEtikets(segments, ModbusEtiketList))
        printOut(QStringLiteral("sharedMemory->isAttached() == false"));
}

} // namespace mbgroupfeed
