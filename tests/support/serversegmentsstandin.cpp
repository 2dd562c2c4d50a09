/*
 * Plays the server side of the mirror, command and event shared-memory segments for driver tests.
 * The constructor creates or attaches each segment under its fixed key and zeroes it, and
 * isReady/errorString report the outcome. Tag slots in the mirror are read and written directly
 * without locking. The command and event tables are only touched under their segment's lock,
 * copying whole records in and out. Tests set up what a driver would find with initTag and
 * addCommand, then inspect the result through command, pendingCommands and event.
 */
#include "serversegmentsstandin.h"

#include <cstring>

namespace testsupport {

ServerSegmentsStandIn::ServerSegmentsStandIn() : ServerSegmentsStandIn(Sizes()) {}

ServerSegmentsStandIn::ServerSegmentsStandIn(const Sizes &sizes)
{
    // Must come before the keys are set, so the segments' key files are placed in the private
    // temporary folder rather than a shared one.
    usePrivateTmpDir();
    m_mirror.setKey(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey));
    m_commands.setKey(QString::fromLatin1(SharedMemoryLayout::CommandBufferKey));
    m_events.setKey(QString::fromLatin1(SharedMemoryLayout::EventBufferKey));
    // The && chain stops at the first failure, so later segments are then not created and m_error
    // names only the segment that failed.
    m_ready = create(m_mirror, sizes.tagMirror) && create(m_commands, sizes.commandBuffer)
        && create(m_events, sizes.eventBuffer);
}

ServerSegmentsStandIn::~ServerSegmentsStandIn() = default;

bool ServerSegmentsStandIn::create(QSharedMemory &segment, int size)
{
    // Attach first: a case's stand-in is often made while the last case's
    // still holds the segments, and a create() that fails with AlreadyExists
    // would take their lock over and leave the other handle to remove its key
    // file. A segment left over from an earlier case is reused.
    if (!segment.attach() && !segment.create(size)) {
        m_error = segment.key() + QStringLiteral(": ") + segment.errorString();
        return false;
    }
    segment.lock();
    // segment.size() is used rather than size because an attached segment keeps the size it was
    // created with; a reused segment is zeroed just like a new one.
    std::memset(segment.data(), 0, size_t(segment.size()));
    segment.unlock();
    return true;
}

// id indexes the mirror directly (id 3 is the fourth record) with no range check, so callers keep
// it within the segment's record count.
pEtiketItem_t &ServerSegmentsStandIn::slot(int id)
{
    return static_cast<pEtiketItem_t *>(m_mirror.data())[id];
}

QByteArray ServerSegmentsStandIn::value(int id, int bytes)
{
    return QByteArray(slot(id).buffer, bytes);
}

void ServerSegmentsStandIn::initTag(int id, quint32 type)
{
    slot(id).Id = quint32(id);
    slot(id).Type = type;
}

int ServerSegmentsStandIn::addCommand(quint64 etiketId, quint64 cmdType, const QByteArray &value)
{
    m_commands.lock();
    auto *table = static_cast<pCommadSharedRequest_t *>(m_commands.data());
    int found = -1;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i) {
        if (table[i].itemHeader != SharedMemoryLayout::PendingMarker) {
            pCommadSharedRequest_t &c = table[i];
            c.itemOffset = quint64(i);
            c.etiketId = etiketId;
            c.cmdType = cmdType;
            std::memset(c.buffer, 0, sizeof(c.buffer));
            // The buffer is zeroed and then at most 8 bytes are copied: a 4-byte value leaves
            // bytes 4 to 7 zero, and a 10-byte value loses its last two.
            std::memcpy(c.buffer, value.constData(), size_t(qMin(value.size(), 8)));
            c.itemHeader = SharedMemoryLayout::PendingMarker;
            found = i;
            break;
        }
    }
    m_commands.unlock();
    return found;
}

pCommadSharedRequest_t ServerSegmentsStandIn::command(int index)
{
    m_commands.lock();
    const pCommadSharedRequest_t c = static_cast<const pCommadSharedRequest_t *>(m_commands.constData())[index];
    m_commands.unlock();
    return c;
}

int ServerSegmentsStandIn::pendingCommands()
{
    m_commands.lock();
    const auto *table = static_cast<const pCommadSharedRequest_t *>(m_commands.constData());
    int pending = 0;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i)
        pending += table[i].itemHeader == SharedMemoryLayout::PendingMarker;
    m_commands.unlock();
    return pending;
}

pHistoricalDataItem_t ServerSegmentsStandIn::event(int index)
{
    m_events.lock();
    const pHistoricalDataItem_t e = static_cast<const pHistoricalDataItem_t *>(m_events.constData())[index];
    m_events.unlock();
    return e;
}

void ServerSegmentsStandIn::setEvent(int index, const pHistoricalDataItem_t &event)
{
    m_events.lock();
    static_cast<pHistoricalDataItem_t *>(m_events.data())[index] = event;
    m_events.unlock();
}

} // namespace testsupport
