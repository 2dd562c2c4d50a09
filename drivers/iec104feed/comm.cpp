/*
 * Moves data between an IEC 104 master and shared-memory segments. Received values go into
 * tag-mirror slots with updated and stale flags, and time-tagged values can also go to the event
 * buffer. A 500 ms poll of the command buffer turns pending writes for this driver's tags into IEC
 * commands. Tags are found by id with a linear scan and by address through a lazily rebuilt chain
 * index. A heard flag per tag, set by each write and cleared by the periodic status pass, decides
 * which tags are marked stale.
 */
#include "comm.h"

#include "iec104master.h"
#include "iec10xasdu.h"
#include "mirrortraceline.h"
#include "printout.h"
#include "tagidcheck.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace iec104feed {

namespace {

// These flags sit in the top two bits of a slot's Type. The updated bit is set by every write, and
// the stale bit stays until data arrives again.
constexpr quint32 UpdatedBit = 1u << 30;
constexpr quint32 StaleBit = 1u << 31;

void traceMirrorWrite(const char *prefix, u32_t id, quint32 rx, int len, const char *data)
{
    char line[MirrorTraceLine::Capacity];
    printOutLines(line, MirrorTraceLine::format(line, prefix, id, rx, len, data));
}

} // namespace

comm::comm(QObject *parent, iec104Master *master)
    : QObject(parent), m_master(master), m_heard(size_t(TagIdCheck::TagCount), false)
{
    qDebug() << "comm";
    // A missing segment is only reported here. Each later use checks attachment again and then
    // does nothing or prints.
    if (!segments.attachTagMirror())
        printOut(QStringLiteral("sharedMemory->attach failed "));
    if (!segments.attachCommandBuffer())
        printOut(QStringLiteral("sharedCmdBuffer->attach failed "));
    if (!segments.attachEventBuffer())
        printOut(QStringLiteral("sharedHistoricalBuffer->attach failed "));
    // The timer is single-shot and re-armed at the start of each check, so polling continues
    // whatever the scan returns.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &comm::comm_shared_check);
    m_timer.start(ScanPeriod);
}

int comm::find_etiket_with_id(pEtiketIec104Item_t *item, u32_t id) const
{
    for (int i = 0; i < Iec104EtiketList.size(); ++i) {
        if (Iec104EtiketList.at(i).etiketId == id) {
            if (item)
                *item = Iec104EtiketList.at(i);
            return i;
        }
    }
    return -1;
}

void comm::indexAddresses() const
{
    m_firstAtIoa.clear();
    m_nextAtIoa = QVector<int>(Iec104EtiketList.size(), -1);
    // walked backwards, each address ends up with its first item at the head
    for (int i = Iec104EtiketList.size() - 1; i >= 0; --i) {
        const u32_t ioa = Iec104EtiketList.at(i).IOA;
        const auto head = m_firstAtIoa.constFind(ioa);
        // Example: items 0, 2 and 5 are at address 100. i=5 gives next[5]=-1, i=2 gives next[2]=5,
        // and i=0 gives next[0]=2 with head 0, so the chain runs 0, 2, 5 in list order.
        m_nextAtIoa[i] = head == m_firstAtIoa.constEnd() ? -1 : head.value();
        m_firstAtIoa.insert(ioa, i);
    }
}

int comm::find_etiket_with_IOA(pEtiketIec104Item_t *item, u32_t IOA, int type) const
{
    // A change in length means items were appended since the last build, so the whole index is
    // rebuilt.
    if (m_nextAtIoa.size() != Iec104EtiketList.size())
        indexAddresses();
    // The first item in list order whose type group matches wins. An address with no compatible
    // type gives -1.
    for (int i = m_firstAtIoa.value(IOA, -1); i >= 0; i = m_nextAtIoa.at(i)) {
        const pEtiketIec104Item_t &candidate = Iec104EtiketList.at(i);
        if (iec10x_type_compatible(candidate.Type, type)) {
            if (item)
                *item = candidate;
            return i;
        }
    }
    return -1;
}

// The tag's slot; null (with the trace the other drivers give) when the
// mirror is missing, silently for ids outside it (reported once at start).
pEtiketItem_t *comm::slotFor(u32_t id)
{
    if (!segments.tagMirrorAttached()) {
        printOut(QStringLiteral("sharedMemory->isAttached() == false"));
        return nullptr;
    }
    return segments.tagSlot(qint64(id));
}

void comm::mirror_buffer_update(u32_t id, const u8_t *bytes, int len)
{
    pEtiketItem_t *slot = slotFor(id);
    if (!slot)
        return;
    // The value is stamped with the current time. The stale mark is cleared and the updated mark
    // set so the status pass and readers see fresh data.
    const quint32 rx = SharedMemoryClient::writeValue(slot, bytes, len, SharedMemoryClient::now());
    slot->Type = (slot->Type & ~StaleBit) | UpdatedBit;
    m_heard[id] = true;
    traceMirrorWrite("mirror_buffer_update: ", id, rx, len, slot->buffer);
}

void comm::mirror_buffer_update_withtime(u32_t id, const u8_t *bytes, int len, u32_t seconds)
{
    pEtiketItem_t *slot = slotFor(id);
    if (!slot)
        return;
    // Flags and heard are set before the time test, so an older event still counts as received for
    // staleness even though the stored value stays.
    slot->Type = (slot->Type & ~StaleBit) | UpdatedBit;
    m_heard[id] = true;
    if (seconds < slot->ReadTime)
        return; // an older event does not replace a newer value
    const quint32 rx = SharedMemoryClient::writeValue(slot, bytes, len, quint32(seconds));
    traceMirrorWrite("mirror_buffer_update with time: ", id, rx, len, slot->buffer);
}

void comm::historical_buffer_event_add(u32_t id, int type, const u8_t *bytes, int len, qint64 ms)
{
    // Ids outside the tag table are dropped without touching the buffer. The IEC type is stored as
    // its mapped scada type.
    if (!TagIdCheck::isValidTagId(qint64(id)))
        return;
    // Every failure only prints, and the event is dropped without a retry.
    switch (segments.addEvent(id, quint64(iec10x_type_to_scadatype(type)), bytes, len, ms)) {
    case SharedMemoryClient::AddResult::Added:
        break;
    case SharedMemoryClient::AddResult::Full:
        printOut(QStringLiteral("i == NUMBER_OF_EVENTS"));
        break;
    case SharedMemoryClient::AddResult::NotAttached:
        printOut(QStringLiteral("sharedHistoricalBuffer->isAttached() == false"));
        break;
    case SharedMemoryClient::AddResult::LockFailed:
        printOut(QStringLiteral("sharedHistoricalBuffer->lock() == false"));
        break;
    case SharedMemoryClient::AddResult::UnlockFailed:
        printOut(QStringLiteral("sharedHistoricalBuffer->unlock() == false"));
        break;
    }
}

bool comm::isCommandType(int type)
{
    return type == C_SC_NA_1 || type == C_DC_NA_1 || type == C_SE_NC_1;
}

void comm::etikets_rxcount_tracker(int flag)
{
    // Without the mirror, nothing is marked and the heard flags are not reset.
    if (!segments.tagMirrorAttached())
        return;
    for (const pEtiketIec104Item_t &item : qAsConst(Iec104EtiketList)) {
        pEtiketItem_t *slot = segments.tagSlot(qint64(item.etiketId));
        if (!slot)
            continue;
        if (isCommandType(item.Type)) {
            // A command target gets data only when commanded: its mark
            // follows the link alone.
            if (flag)
                slot->Type &= ~StaleBit;
            else
                slot->Type |= StaleBit;
            continue;
        }
        // Only received data clears the mark (see mirror_buffer_update).
        if (!flag || !m_heard[item.etiketId])
            slot->Type |= StaleBit;
    }
    // The flags are reset after each pass so the next period starts with nothing heard.
    std::fill(m_heard.begin(), m_heard.end(), false);
}

u32_t comm::bus_read_integer(const u8_t *b)
{
    // Bytes are read big-endian: 00 00 01 02 reads as 258.
    return (u32_t(b[0]) << 24) | (u32_t(b[1]) << 16) | (u32_t(b[2]) << 8) | u32_t(b[3]);
}

float comm::bus_read_float(const u8_t *b)
{
    const quint32 bits = quint32(bus_read_integer(b));
    float value;
    // memcpy reinterprets the 32 bits as a float without aliasing the types. bus_write_float does
    // the reverse, so a write followed by a read returns the same float.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void comm::bus_write_integer(u8_t *b, u32_t value)
{
    b[0] = u8_t(value >> 24);
    b[1] = u8_t(value >> 16);
    b[2] = u8_t(value >> 8);
    b[3] = u8_t(value);
}

void comm::bus_write_float(u8_t *b, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bus_write_integer(b, bits);
}

void comm::comm_shared_check()
{
    m_timer.start(ScanPeriod);
    // Returning false leaves a command in the buffer for the driver that owns the tag. Returning
    // true follows execute whether or not anything was sent.
    const auto result = segments.scanCommands([this](const pCommadSharedRequest_t &command) {
        pEtiketIec104Item_t item;
        if (find_etiket_with_id(&item, u32_t(command.etiketId)) < 0)
            return false; // another driver's tag: left pending
        execute(item, command);
        return true;
    });
    switch (result) {
    case SharedMemoryClient::ScanResult::Done:
        break;
    case SharedMemoryClient::ScanResult::NotAttached:
        printOut(QStringLiteral("sharedCmdBuffer->isAttached() == false"));
        break;
    case SharedMemoryClient::ScanResult::LockFailed:
    case SharedMemoryClient::ScanResult::UnlockFailed:
        printOut(QStringLiteral("sharedCmdBuffer->lock() == false"));
        break;
    }
}

// Sends the command for one own tag by its type group; normalised values
// and other types are not sent (the slot is freed all the same).
void comm::execute(const pEtiketIec104Item_t &item, const pCommadSharedRequest_t &command)
{
    const u8_t *value = reinterpret_cast<const u8_t *>(command.buffer);
    // Groups are tried in this order, so the first compatible one decides. Int values are read
    // big-endian and taken as signed 32-bit.
    if (iec10x_type_compatible(item.Type, C_SC_NA_1)) {
        const int v = int(qint32(bus_read_integer(value)));
        qDebug("send_C_SC_NA_Command(%d, %d )", int(item.IOA), v);
        m_master->send_C_SC_NA_Command(item.IOA, v);
    } else if (iec10x_type_compatible(item.Type, C_SE_NC_1)) {
        const float v = bus_read_float(value);
        qDebug("send_C_SE_NC_Command(%d, %f )", int(item.IOA), double(v));
        m_master->send_C_SE_NC_Command(item.IOA, v);
    } else if (iec10x_type_compatible(item.Type, C_DC_NA_1)) {
        const int v = int(qint32(bus_read_integer(value)));
        qDebug("send_C_DC_NA_Command(%d, %d )", int(item.IOA), v);
        m_master->send_C_DC_NA_Command(item.IOA, v);
    }
}

} // namespace iec104feed
