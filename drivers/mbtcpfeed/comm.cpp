/*
 * Links the Modbus side to the server's shared memory through the segments member. The constructor
 * attaches the tag mirror and the command buffer, then arms a single-shot timer that
 * comm_shared_check re-arms every ScanPeriod. Each scan hands pending commands to a callback that
 * claims only ids found in ModbusEtiketList and turns them into coil or register writes on the
 * master. mirror_buffer_update puts a read value into the tag's mirror slot and traces it.
 * etikets_rxcount_tracker runs the tag status pass over the same list. A failed attach is only
 * reported, and the scan and mirror_buffer_update report a missing attachment again on each call.
 */
#include "comm.h"

#include "mirrortraceline.h"
#include "modbustcpmaster.h"
#include "printout.h"

#include <QDebug>

#include <cstring>

namespace mbtcpfeed {

namespace {
// Eight lowercase hex digits for the trace; the caller must supply at least four bytes. Example:
// 01 AB 00 FF gives "01ab00ff".
QString firstFourBytes(const char *b)
{
    return QString::asprintf("%02x%02x%02x%02x", u8_t(b[0]), u8_t(b[1]), u8_t(b[2]), u8_t(b[3]));
}
} // namespace

comm::comm(QObject *, ModbusTcpMaster *master) : ModbusInterface(master)
{
    qDebug() << "comm";
    // A failed attach does not stop construction, so the driver still starts and polls.
    if (!segments.attachTagMirror())
        debug_error_message(QStringLiteral("sharedMemory->attach failed "));
    if (!segments.attachCommandBuffer())
        debug_error_message(QStringLiteral("sharedCmdBuffer->attach failed "));
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &comm::comm_shared_check);
    Timer->start(ScanPeriod);
}

void comm::debug_error_message(const QString &text)
{
    printOut(text);
}

void comm::debug_memupdate_message(const QString &text)
{
    printOut(text);
}

int comm::find_etiket_with_id(pEtiketModbusItem_t *item, u32_t etiketId) const
{
    return findModbusEtiket(ModbusEtiketList, item, etiketId);
}

void comm::comm_shared_check()
{
    // Re-armed first, so the next check comes ScanPeriod after this one began, however the scan
    // below ends.
    Timer->start(ScanPeriod);
    const auto result = segments.scanCommands([this](const pCommadSharedRequest_t &command) {
        pEtiketModbusItem_t item;
        if (find_etiket_with_id(&item, u32_t(command.etiketId)) < 0)
            return false; // another driver's tag: left pending
        execute(item, command);
        // The callback's result is what separates this driver's commands from the ones it leaves
        // to others.
        return true;
    });
    switch (result) {
    case SharedMemoryClient::ScanResult::NotAttached:
        debug_error_message(QStringLiteral("sharedCmdBuffer->isAttached() == false"));
        break;
    case SharedMemoryClient::ScanResult::LockFailed:
    // Lock and unlock failures share one message.
    case SharedMemoryClient::ScanResult::UnlockFailed:
        debug_error_message(QStringLiteral("sharedCmdBuffer->lock() == false"));
        break;
    case SharedMemoryClient::ScanResult::Done:
        break;
    }
}

void comm::execute(const pEtiketModbusItem_t &item, const pCommadSharedRequest_t &command)
{
    // The unit is the low byte of RtuId: RtuId 0x0102 gives unit 2.
    const u8_t unit = u8_t(item.RtuId & 0xFF);
    const QString args = QStringLiteral("%1,%2,%3: %4")
                             .arg(item.RtuId)
                             .arg(item.StartAddress)
                             .arg(item.NumberRegister)
                             .arg(firstFourBytes(command.buffer));
    // A boolean tag writes a single coil at StartAddress from the command's first byte; any other
    // type writes NumberRegister registers.
    if (item.Type == E_VARIABLETYPE_BOOLEAN) {
        // Stations write 0 or 1, older producers may leave another non-zero byte: on is on.
        const u8_t coil = command.buffer[0] != 0 ? 1 : 0;
        ModbusInterface->send_modbus_writecoils_request(unit, item.StartAddress, 1, &coil);
        debug_error_message(QStringLiteral("send_modbus_writecoils_request:") + args);
    } else {
        // The command bytes go out as the server wrote them, with no byte-order change here.
        ModbusInterface->send_modbus_writeregisters_request(unit, item.StartAddress, item.NumberRegister,
                                                            reinterpret_cast<const u8_t *>(command.buffer));
        debug_error_message(QStringLiteral("send_modbus_write_request:") + args);
    }
}

void comm::mirror_buffer_update(u32_t etiketId, const u8_t *buffer, int len, QByteArray *trace)
{
    const quint32 now = SharedMemoryClient::now();
    if (!segments.tagMirrorAttached()) {
        debug_error_message(QStringLiteral("sharedMemory->isAttached() == false"));
        return;
    }
    pEtiketItem_t *slot = segments.tagSlot(qint64(etiketId));
    // A null slot means the id has no place in the mirror; nothing is written or traced.
    if (!slot)
        return; // not a tag id
    // writeValue stamps the slot with now, and its result is what the trace prints as RX.
    const quint32 rx = SharedMemoryClient::writeValue(slot, buffer, len, now);
    char line[MirrorTraceLine::Capacity];
    // The prefix has 22 characters, within the 40 that Capacity allows for; the data shown is the
    // slot's buffer after the write.
    const int size = MirrorTraceLine::format(line, "mirror_buffer_update: ", etiketId, rx, len, slot->buffer);
    // With a trace buffer the poller prints all lines of a block at once in flushTrace.
    if (trace)
        trace->append(line, size);
    else
        printOutLines(line, size);
}

void comm::etikets_rxcount_tracker()
{
    // The status pass runs over this driver's own tags only; a false result is reported as a
    // missing attachment.
    if (!trackModbusEtikets(segments, ModbusEtiketList))
        debug_error_message(QStringLiteral("sharedMemory->isAttached() == false"));
}

} // namespace mbtcpfeed
