/*
 * Gives the macro and SQL drivers typed access to the tag mirror through a SharedMemoryClient.
 * Reads decode a slot by the type in the low byte of its Type word. Writes to this driver's own
 * tags are encoded into the slot and set the updated bit, while writes to other drivers' tags go
 * out as commands. A single-shot timer, restarted on each run, scans the command segment and frees
 * the commands aimed at this driver's items, applying or discarding them according to OwnCommands.
 */
#include "comm.h"

#include "tagidcheck.h"
#include "tagvaluecodec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tagvaluebus {

namespace {

// The status flags sit in the top two bits of a slot's Type word; the type itself is read from the
// low byte only.
constexpr quint32 UpdatedBit = 1u << 30;
constexpr quint32 StaleBit = 1u << 31;

int slotType(const pEtiketItem_t *slot)
{
    return int(slot->Type & 0xFF);
}

// A number as Qt converts a double to an integer: the nearest integer, kept
// inside the 64-bit range (NaN gives 0).
QVariant nearestInteger(const QVariant &value)
{
    const int t = value.userType();
    if (t != QMetaType::Double && t != QMetaType::Float)
        return value;
    const double d = value.toDouble();
    if (std::isnan(d))
        return QVariant(qint64(0));
    // From 2^63 up the value no longer fits qint64, so it goes out as quint64, saturating at the
    // unsigned maximum. Example: 2.5 gives 3 and -2.5 gives -3, as llround rounds halves away from
    // zero.
    if (d >= 9223372036854775807.0)
        return d >= 18446744073709551615.0 ? QVariant(~quint64(0)) : QVariant(quint64(d)); // integral already
    if (d <= -9223372036854775808.0)
        return QVariant(std::numeric_limits<qint64>::min());
    return QVariant(qint64(std::llround(d)));
}

} // namespace

comm::comm(OwnCommands ownCommands, QObject *parent) : QObject(parent), m_ownCommands(ownCommands)
{
    // Only the mirror and command segments are attached; a failed attach makes tagSlot return
    // null, so reads give false and writes are skipped.
    m_shm.attachTagMirror();
    m_shm.attachCommandBuffer();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &comm::comm_shared_check);
    m_timer.start(FirstCheckMs);
}

void comm::appendItem(pEtiketBusItem_t *item)
{
    if (!item)
        return;
    // A tag id seen before keeps its first position; a new id gets m_items.size(), the index the
    // append below gives the item. Example: with ids 7 and 9 at 0 and 1, appending another 7
    // leaves 7 at 0.
    m_positions.insert(item->EtiketId, m_positions.value(item->EtiketId, m_items.size()));
    m_items.append(item);
}

int comm::find_etiket_with_id(pEtiketBusItem_t **out, qint64 id) const
{
    // The id is rejected before the quint32 cast, which would otherwise fold an id such as
    // 0x100000007 onto tag 7.
    if (id < 0 || id > 0xFFFFFFFFll)
        return -1;
    const auto it = m_positions.constFind(quint32(id));
    if (it == m_positions.constEnd())
        return -1;
    if (out)
        *out = m_items.at(*it);
    return *it;
}

void comm::bus_read_etiket_value(QVariant *out, qint64 id) const
{
    if (!out)
        return;
    const pEtiketItem_t *slot = m_shm.tagSlot(id);
    if (!slot) {
        *out = QVariant(false);
        return;
    }
    const int type = slotType(slot);
    if (type == E_VARIABLETYPE_BOOLEAN) {
        *out = QVariant(uint(quint8(slot->buffer[0])));
        return;
    }
    const QVariant v = TagValueCodec::readValue(type, slot->buffer);
    *out = v.isValid() ? v : QVariant(false);
}

// The 8 command or slot bytes of a value for a type; false for unknown types.
bool comm::encode(int type, const QVariant &value, uchar *bytes) const
{
    // The bytes are zeroed first, so those past the type's width reach the slot or command as
    // zero.
    std::memset(bytes, 0, 8);
    if (type == E_VARIABLETYPE_BOOLEAN) {
        // Any number maps to its low byte after rounding: 1.6 gives 2, and 257 gives 1.
        bytes[0] = uchar(nearestInteger(value).toULongLong() & 0xFF);
        return true;
    }
    if (type < 0 || type > E_VARIABLETYPE_BOOLEAN)
        return false;
    const bool floating = type == E_VARIABLETYPE_FLT || type == E_VARIABLETYPE_DBL
                       || type == E_VARIABLETYPE_INVERSE_FLT || type == E_VARIABLETYPE_INVERSE_DBL;
    return TagValueCodec::writeValue(type, floating ? value : nearestInteger(value),
                                     reinterpret_cast<char *>(bytes));
}

qint64 comm::bus_update_etiket_value(const QVariant &value, qint64 id)
{
    const pEtiketItem_t *slot = m_shm.tagSlot(id);
    if (!slot)
        return -1;
    const int type = slotType(slot);
    if (type > E_VARIABLETYPE_DBL && type != E_VARIABLETYPE_BOOLEAN)
        return -1; // inverse orders are written by commands only
    uchar bytes[8];
    if (!encode(type, value, bytes))
        return -1;
    return mirror_buffer_update(id, bytes, 8);
}

void comm::bus_write_etiket_value(const QVariant &value, qint64 id)
{
    const pEtiketItem_t *slot = m_shm.tagSlot(id);
    if (!slot)
        return;
    uchar bytes[8];
    if (!encode(slotType(slot), value, bytes))
        return;
    bus_set_etiket_value(id, 0, bytes, 8);
}

qint64 comm::bus_set_etiket_value(qint64 id, quint64 cmdType, const uchar *bytes, int len)
{
    if (!TagIdCheck::isValidTagId(id))
        return 0;
    // A macro writes on every cycle: only a changed value is a new command, and
    // it replaces one still pending for the tag, so the segment keeps room for
    // the stations' writes.
    QByteArray command(reinterpret_cast<const char *>(&cmdType), int(sizeof cmdType));
    // The key holds the 8 bytes of cmdType and at most 8 value bytes, so a len of 12 counts as 8
    // and a negative len counts as none.
    command.append(reinterpret_cast<const char *>(bytes), qBound(0, len, 8));
    const auto last = m_lastQueued.constFind(id);
    if (last != m_lastQueued.constEnd() && *last == command)
        return 0;
    // The key is stored only when the segment took the command, so after a Full result or a lock
    // failure the same value is tried again on the next call.
    if (m_shm.replaceOrAddCommand(quint64(id), cmdType, bytes, len) == SharedMemoryClient::AddResult::Added)
        m_lastQueued.insert(id, command);
    return 0;
}

void comm::shared_buffer_command_add(qint64 id, quint64 cmdType, const uchar *bytes, int len)
{
    m_shm.addCommand(quint64(id), cmdType, bytes, len);
}

qint64 comm::mirror_buffer_update(qint64 id, const uchar *bytes, int len)
{
    pEtiketItem_t *slot = m_shm.tagSlot(id);
    if (!slot)
        return -1;
    // writeValue advances RxCount and ReadTime; the Type word then changes only in its two flag
    // bits, and the type byte is kept.
    const quint32 rx = SharedMemoryClient::writeValue(slot, bytes, len, SharedMemoryClient::now());
    // a value written now is fresh, whoever marked the tag stale before
    slot->Type = (slot->Type & ~StaleBit) | UpdatedBit;
    return rx;
}

void comm::mark_stale(qint64 id, bool stale)
{
    pEtiketItem_t *slot = m_shm.tagSlot(id);
    if (!slot)
        return;
    if (stale)
        slot->Type |= pEtiketItem_t::StaleBit;
    else
        slot->Type &= ~pEtiketItem_t::StaleBit;
}

float comm::bus_read_etiket_statics(qint64 id, qint64 code) const
{
    const pEtiketItem_t *slot = m_shm.tagSlot(id);
    if (!slot)
        return 0;
    switch (code) {
    case 0:
        return float(slot->RxCount);
    case 1:
        return float(slot->ReadTime);
    case 2:
        return (slot->Type & StaleBit) ? 0.0f : 1.0f;
    case 3:
        return (slot->Type & UpdatedBit) ? 1.0f : 0.0f;
    default:
        return 0;
    }
}

void comm::comm_shared_check()
{
    // The timer is restarted first because it is single-shot: the check repeats every CheckMs
    // after the first one at FirstCheckMs, even when a scan fails to lock.
    m_timer.start(CheckMs);
    m_shm.scanCommands([this](const pCommadSharedRequest_t &command) {
        if (find_etiket_with_id(nullptr, qint64(command.etiketId)) < 0)
            return false; // another driver's tag: left pending
        if (m_ownCommands == OwnCommands::Apply)
            mirror_buffer_update(qint64(command.etiketId), reinterpret_cast<const uchar *>(command.buffer), 8);
        // Returning true frees the slot in both modes, so with Discard the command is consumed
        // without touching the tag's slot.
        return true;
    });
}

} // namespace tagvaluebus
