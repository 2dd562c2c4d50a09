/*
 * Connects a driver to three shared memory segments named by fixed keys: the tag mirror of
 * pEtiketItem_t slots indexed by tag id, the command table and the event table. Each attach call
 * checks its segment against a minimum size before handing out a pointer. Until that succeeds, the
 * matching operations report NotAttached or return null. Values go straight into mirror slots,
 * with RxCount counting the writes. Commands are consumed, and commands and events are added
 * through addEntry, under the segment's lock.
 */
#include "sharedmemoryclient.h"

#include "tagidcheck.h"

#include <QDateTime>

#include <cstring>

using namespace SharedMemoryLayout;

// Only names the segments; nothing is attached until an attach call.
SharedMemoryClient::SharedMemoryClient()
    : m_mirrorSegment(QString::fromLatin1(TagMirrorKey)),
      m_commandSegment(QString::fromLatin1(CommandBufferKey)),
      m_eventSegment(QString::fromLatin1(EventBufferKey))
{
}

SharedMemoryClient::~SharedMemoryClient() = default;

char *SharedMemoryClient::attach(QSharedMemory &segment, int minimumSize)
{
    // An already attached segment is reused, so repeated calls do not attach again.
    if (!segment.isAttached() && !segment.attach(QSharedMemory::ReadWrite))
        return nullptr;
    // A segment smaller than expected is detached again, so a later call retries from scratch.
    if (segment.size() < minimumSize || !segment.data()) {
        segment.detach();
        return nullptr;
    }
    return static_cast<char *>(segment.data());
}

bool SharedMemoryClient::attachTagMirror()
{
    // A failed attach clears the stored pointer, so tagSlot returns null from then on.
    m_mirror = reinterpret_cast<pEtiketItem_t *>(attach(m_mirrorSegment, TagMirrorSize));
    return m_mirror != nullptr;
}

bool SharedMemoryClient::attachCommandBuffer()
{
    m_commands = reinterpret_cast<pCommadSharedRequest_t *>(attach(m_commandSegment, CommandBufferSize));
    return m_commands != nullptr;
}

bool SharedMemoryClient::attachEventBuffer()
{
    m_events = reinterpret_cast<pHistoricalDataItem_t *>(attach(m_eventSegment, EventBufferSize));
    return m_events != nullptr;
}

pEtiketItem_t *SharedMemoryClient::tagSlot(qint64 id) const
{
    if (!m_mirror || !TagIdCheck::isValidTagId(id))
        return nullptr;
    // Slot N of the mirror belongs to tag id N; ids the check refuses give null.
    return m_mirror + id;
}

quint32 SharedMemoryClient::writeValue(pEtiketItem_t *slot, const void *bytes, int len, quint32 readTime)
{
    // Bytes beyond the slot buffer are dropped, and a length of 0 or less copies nothing yet still
    // counts as a received value.
    const int n = qBound(0, len, int(sizeof(slot->buffer)));
    if (n > 0)
        std::memcpy(slot->buffer, bytes, size_t(n));
    slot->RxCount = slot->RxCount + 1; // wraps at 2^32
    slot->ReadTime = readTime;
    // Returns the new count, the value that trackModbusEtikets later compares with its tracker.
    return slot->RxCount;
}

quint32 SharedMemoryClient::now()
{
    // Seconds since the epoch, cut to 32 bits.
    return quint32(QDateTime::currentSecsSinceEpoch());
}

SharedMemoryClient::ScanResult
SharedMemoryClient::scanCommands(const std::function<bool(const pCommadSharedRequest_t &)> &execute)
{
    if (!m_commands)
        return ScanResult::NotAttached;
    // When the lock fails, no slot is looked at.
    if (!m_commandSegment.lock())
        return ScanResult::LockFailed;
    for (int i = 0; i < NUMBER_OF_COMMAND; ++i) {
        pCommadSharedRequest_t &slot = m_commands[i];
        // A slot whose execute returns false stays pending and is offered again on the next scan;
        // true frees it.
        if (slot.itemHeader == PendingMarker && execute(slot))
            slot.itemHeader = 0;
    }
    // UnlockFailed is returned even though executed slots were already freed.
    return m_commandSegment.unlock() ? ScanResult::Done : ScanResult::UnlockFailed;
}

namespace {
// Producer rule, under the segment's lock: the first slot that is not pending
// takes the entry, its header set last; with every slot pending nothing is
// touched. With replacePending a slot still pending for the tag takes it first.
template <typename Slot, typename Fill>
SharedMemoryClient::AddResult addEntry(QSharedMemory &segment, Slot *table, int count, quint64 etiketId,
                                       quint64 cmdType, const void *bytes, int len, Fill fillRest,
                                       bool replacePending = false)
{
    if (!table)
        return SharedMemoryClient::AddResult::NotAttached;
    if (!segment.lock())
        return SharedMemoryClient::AddResult::LockFailed;
    SharedMemoryClient::AddResult result = SharedMemoryClient::AddResult::Full;
    int target = -1;
    // With replacePending, the first pending slot of the same tag is chosen. Example: with slot 0
    // pending for tag 5, slot 1 pending for tag 7 and slot 2 free, an add for tag 7 overwrites
    // slot 1 and one for tag 9 goes to slot 2.
    for (int i = 0; replacePending && i < count && target < 0; ++i) {
        if (table[i].itemHeader == PendingMarker && table[i].etiketId == etiketId)
            target = i;
    }
    for (int i = target < 0 ? 0 : target; i < count; ++i) {
        Slot &slot = table[i];
        if (slot.itemHeader == PendingMarker && i != target)
            continue;
        // itemOffset records the slot's own index.
        slot.itemOffset = quint64(i);
        slot.etiketId = etiketId;
        slot.cmdType = cmdType;
        // Cleared first so a shorter value leaves none of the previous entry's bytes.
        std::memset(slot.buffer, 0, sizeof(slot.buffer));
        const int n = qBound(0, len, int(sizeof(slot.buffer)));
        if (n > 0)
            std::memcpy(slot.buffer, bytes, size_t(n));
        // fillRest adds the fields a table has beyond the common ones before the slot is marked
        // pending.
        fillRest(slot);
        slot.itemHeader = PendingMarker;
        result = SharedMemoryClient::AddResult::Added;
        break;
    }
    // An unlock failure is reported even when the entry was written.
    if (!segment.unlock())
        return SharedMemoryClient::AddResult::UnlockFailed;
    return result;
}
} // namespace

SharedMemoryClient::AddResult SharedMemoryClient::addCommand(quint64 etiketId, quint64 cmdType,
                                                             const void *bytes, int len)
{
    return addEntry(m_commandSegment, m_commands, NUMBER_OF_COMMAND, etiketId, cmdType, bytes, len,
                    [](pCommadSharedRequest_t &) {});
}

SharedMemoryClient::AddResult SharedMemoryClient::replaceOrAddCommand(quint64 etiketId, quint64 cmdType,
                                                                      const void *bytes, int len)
{
    // Same as addCommand, except that a command still pending for the tag is overwritten instead
    // of taking another slot.
    return addEntry(m_commandSegment, m_commands, NUMBER_OF_COMMAND, etiketId, cmdType, bytes, len,
                    [](pCommadSharedRequest_t &) {}, true);
}

SharedMemoryClient::AddResult SharedMemoryClient::addEvent(quint64 etiketId, quint64 cmdType, const void *bytes,
                                                           int len, qint64 eventTimeMs)
{
    // The event time is stored in milliseconds as given.
    return addEntry(m_eventSegment, m_events, NUMBER_OF_HISTORICAL, etiketId, cmdType, bytes, len,
                    [eventTimeMs](pHistoricalDataItem_t &slot) { slot.EventTime = eventTimeMs; });
}
