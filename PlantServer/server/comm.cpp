#include "comm.h"

#include "coreapp.h"
#include "tagidcheck.h"

#include <QSharedMemory>

#include <cstring>

namespace plantserver {

using namespace SharedMemoryLayout;

namespace {

// Attach first and create only when there is no segment: on this Qt a create()
// that fails with AlreadyExists takes over the segment's lock semaphore and
// removes it, leaving the attached drivers without a working lock. A segment
// smaller than the layout (an older build's) is refused: slots past its end
// would be read and written.
QSharedMemory *openSegment(CoreApp *core, const char *key, int size)
{
    auto *shm = new QSharedMemory(QLatin1String(key));
    bool ok = shm->attach(QSharedMemory::ReadWrite);
    if (!ok && shm->error() == QSharedMemory::NotFound) {
        ok = shm->create(size, QSharedMemory::ReadWrite);
        if (!ok && shm->error() == QSharedMemory::AlreadyExists)
            ok = shm->attach(QSharedMemory::ReadWrite); // another process was quicker
    }
    if (!ok) {
        core->print_debug_message(QStringLiteral("%1: %2").arg(QLatin1String(key), shm->errorString()), DBG_ERROR);
        delete shm;
        return nullptr;
    }
    if (shm->size() < size) {
        core->print_debug_message(QStringLiteral("%1 segment holds %2 bytes, %3 expected: not used")
                                      .arg(QLatin1String(key))
                                      .arg(shm->size())
                                      .arg(size),
                                  DBG_ERROR);
        shm->detach();
        delete shm;
        return nullptr;
    }
    return shm;
}

DebugType outcomeLevel(bool ok)
{
    return ok ? DBG_OK : DBG_ERROR;
}

} // namespace

Comm::Comm(CoreApp *core)
    : xParent(core)
{
    mHistoricalCheckTimer.setInterval(500);
    connect(&mHistoricalCheckTimer, &QTimer::timeout, this, &Comm::historical_shared_check);
    if (xParent)
        xParent->setComm(this);
}

Comm::~Comm()
{
    destroySharedMemory();
    if (xParent && xParent->getComm() == this)
        xParent->setComm(nullptr);
}

// ---------------------------------------------------------------------------
// Shared memory

void Comm::createSharedMemory()
{
    destroySharedMemory(); // a second Start without Stop gets fresh handles

    sharedMemory = openSegment(xParent, TagMirrorKey, TagMirrorSize);
    xParent->print_debug_message(QStringLiteral("%1 sharedMemory->create: %2")
                                     .arg(QLatin1String(TagMirrorKey))
                                     .arg(sharedMemory ? 1 : 0),
                                 outcomeLevel(sharedMemory));

    sharedCmdBuffer = openSegment(xParent, CommandBufferKey, CommandBufferSize);
    xParent->print_debug_message(QStringLiteral("sharedCmdBuffer->create: %1").arg(sharedCmdBuffer ? 1 : 0),
                                 outcomeLevel(sharedCmdBuffer));

    sharedHistoricalBuffer = openSegment(xParent, EventBufferKey, EventBufferSize);
    xParent->print_debug_message(
        QStringLiteral("sharedHistoricalBuffer->create: %1").arg(sharedHistoricalBuffer ? 1 : 0),
        outcomeLevel(sharedHistoricalBuffer));

    m_shmIsOk = sharedMemory && sharedCmdBuffer && sharedHistoricalBuffer;
    mHistoricalCheckTimer.start(500);
}

void Comm::destroySharedMemory()
{
    if (!sharedMemory && !sharedCmdBuffer && !sharedHistoricalBuffer) {
        mHistoricalCheckTimer.stop();
        return;
    }
    if (sharedMemory)
        sharedMemory->detach();
    if (sharedHistoricalBuffer)
        sharedHistoricalBuffer->detach();
    const bool cmdDetached = sharedCmdBuffer && sharedCmdBuffer->detach();
    xParent->print_debug_message(QStringLiteral("sharedCmdBuffer->detached:%1 ").arg(cmdDetached ? 1 : 0),
                                 outcomeLevel(cmdDetached));
    mHistoricalCheckTimer.stop();
    delete sharedMemory;
    delete sharedCmdBuffer;
    delete sharedHistoricalBuffer;
    sharedMemory = nullptr;
    sharedCmdBuffer = nullptr;
    sharedHistoricalBuffer = nullptr;
    m_shmIsOk = false;
}

int Comm::bus_etiket_init(qint64 id, quint32 type)
{
    if (!TagIdCheck::isValidTagId(id) || !sharedMemory || !sharedMemory->data())
        return -1;
    auto *slot = static_cast<pEtiketItem_t *>(sharedMemory->data()) + id;
    slot->Id = quint32(id);
    slot->Type = type;
    return int(sizeof(pEtiketItem_t));
}

int Comm::bus_read_etiket(pEtiketItem_t *out, qint64 id)
{
    if (!out || !TagIdCheck::isValidTagId(id) || !sharedMemory || !sharedMemory->data())
        return -1;
    // The mirror is lock-free: the drivers write while we read.
    auto *slot = static_cast<pEtiketItem_t *>(sharedMemory->data()) + id;
    slot->Id = quint32(id);
    std::memcpy(out, slot, sizeof(pEtiketItem_t));
    return int(sizeof(pEtiketItem_t));
}

int Comm::bus_set_etiket_value(qint64 id, quint32 type, const char *value, int length)
{
    if (TagIdCheck::isValidTagId(id))
        shared_buffer_command_add(id, type, value, length);
    return 0;
}

bool Comm::shared_buffer_command_add(qint64 etiketId, quint64 cmdType, const char *value, int length)
{
    if (!xParent->checkEtiketExists(int(etiketId)))
        xParent->print_debug_message(tr("Etiket Id %1 not found").arg(etiketId), DBG_ERROR);
    if (!sharedCmdBuffer || !sharedCmdBuffer->data() || !value)
        return false;
    if (!sharedCmdBuffer->lock()) {
        xParent->print_debug_message(QStringLiteral("2 sharedCmdBuffer->lock() == false"), DBG_ERROR);
        return false;
    }
    auto *entries = static_cast<pCommadSharedRequest_t *>(sharedCmdBuffer->data());
    bool queued = false;
    for (int i = 0; i < NUMBER_OF_COMMAND; ++i) {
        pCommadSharedRequest_t &slot = entries[i];
        if (slot.itemHeader == PendingMarker)
            continue;
        slot.itemHeader = PendingMarker;
        slot.itemOffset = quint64(i);
        slot.etiketId = quint64(etiketId);
        slot.cmdType = cmdType;
        const int n = qBound(0, length, int(sizeof slot.buffer));
        std::memset(slot.buffer, 0, sizeof slot.buffer);
        std::memcpy(slot.buffer, value, size_t(n));
        queued = true;
        break;
    }
    // A full buffer drops only this command; the pending ones stay for their drivers.
    if (!queued)
        xParent->print_debug_message(QStringLiteral(" i == NUMBER_OF_COMMAND "), DBG_ERROR);
    if (!sharedCmdBuffer->unlock())
        xParent->print_debug_message(QStringLiteral("sharedCmdBuffer->unlock() == false"), DBG_ERROR);
    return queued;
}

void Comm::historical_shared_check()
{
    if (!sharedHistoricalBuffer || !sharedHistoricalBuffer->isAttached() || !sharedHistoricalBuffer->lock())
        return;

    QList<TagLog> logs;
    QList<pHistoricalDataItem_t> damaged;
    if (auto *entries = static_cast<pHistoricalDataItem_t *>(sharedHistoricalBuffer->data())) {
        for (int i = 0; i < NUMBER_OF_HISTORICAL; ++i) {
            pHistoricalDataItem_t &slot = entries[i];
            if (slot.itemHeader != PendingMarker)
                continue;
            QVariant value;
            if (slot.etiketId <= quint64(TagIdCheck::MaxTagId))
                CoreApp::get_etiket_value(&value, unsigned(slot.cmdType),
                                          reinterpret_cast<const uchar *>(slot.buffer));
            if (value.isValid()) {
                TagLog log;
                log.tag_id = int(slot.etiketId);
                log.data_value = value.toDouble();
                log.logtime = slot.EventTime;
                logs.append(log);
            } else {
                damaged.append(slot);
            }
            slot.itemHeader = 0;
        }
    }
    sharedHistoricalBuffer->unlock();

    // Outside the lock: the drivers wait for it.
    for (const pHistoricalDataItem_t &slot : qAsConst(damaged))
        xParent->print_debug_message(QStringLiteral("Event slot %1 dropped: tag id %2, type %3")
                                         .arg(slot.itemOffset)
                                         .arg(slot.etiketId)
                                         .arg(slot.cmdType),
                                     DBG_ERROR);
    for (const TagLog &log : qAsConst(logs))
        emit logTagData(log);
}

} // namespace plantserver
