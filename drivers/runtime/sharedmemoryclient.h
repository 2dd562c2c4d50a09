#ifndef SHAREDMEMORYCLIENT_H
#define SHAREDMEMORYCLIENT_H

#include "sharedmemorylayout.h"
#include "tagdefinitions.h"

#include <QSharedMemory>

#include <functional>

// A driver's side of the segments the server created: attach (never create),
// address tag mirror slots, consume command slots and leave events, following
// the segments' rules. Each driver's shared-memory client builds on it with its
// own trace texts and status-bit rule.
class SharedMemoryClient
{
public:
    SharedMemoryClient();
    ~SharedMemoryClient();
    SharedMemoryClient(const SharedMemoryClient &) = delete;
    SharedMemoryClient &operator=(const SharedMemoryClient &) = delete;

    // Each attaches read-write; a segment smaller than the layout's size (left by
    // an older build under the same key) counts as not attached.
    bool attachTagMirror();
    bool attachCommandBuffer();
    bool attachEventBuffer();

    bool tagMirrorAttached() const { return m_mirror != nullptr; }
    bool commandBufferAttached() const { return m_commands != nullptr; }
    bool eventBufferAttached() const { return m_events != nullptr; }

    // The tag's mirror slot; null when the mirror is not attached or the id is
    // not a tag id.
    pEtiketItem_t *tagSlot(qint64 id) const;

    // Copies at most 8 value bytes to the start of the slot's value (the rest
    // keeps its bytes), advances RxCount and stamps ReadTime. Returns the new
    // RxCount.
    static quint32 writeValue(pEtiketItem_t *slot, const void *bytes, int len, quint32 readTime);
    // Seconds since the epoch, as ReadTime holds them.
    static quint32 now();

    enum class ScanResult { Done, NotAttached, LockFailed, UnlockFailed };
    // Under the command segment's lock, hands every pending slot to execute in
    // index order; a slot for which execute returns true (the command was this
    // driver's) is freed. Others are left exactly as they are.
    ScanResult scanCommands(const std::function<bool(const pCommadSharedRequest_t &)> &execute);

    enum class AddResult { Added, Full, NotAttached, LockFailed, UnlockFailed };
    // Producer rule: the first slot that is not pending takes the entry; with
    // all slots pending the entry is dropped and nothing is touched.
    AddResult addCommand(quint64 etiketId, quint64 cmdType, const void *bytes, int len);
    // As addCommand, but a command still pending for the same tag takes the
    // new value in its slot instead: a producer that writes every cycle holds
    // at most one slot per tag.
    AddResult replaceOrAddCommand(quint64 etiketId, quint64 cmdType, const void *bytes, int len);
    AddResult addEvent(quint64 etiketId, quint64 cmdType, const void *bytes, int len, qint64 eventTimeMs);

private:
    static char *attach(QSharedMemory &segment, int minimumSize);

    QSharedMemory m_mirrorSegment;
    QSharedMemory m_commandSegment;
    QSharedMemory m_eventSegment;
    pEtiketItem_t *m_mirror = nullptr;
    pCommadSharedRequest_t *m_commands = nullptr;
    pHistoricalDataItem_t *m_events = nullptr;
};

#endif
