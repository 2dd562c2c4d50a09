#ifndef SCADA_SERVERSEGMENTSSTANDIN_H
#define SCADA_SERVERSEGMENTSSTANDIN_H

#include "privatetmpdir.h"
#include "sharedmemorylayout.h"
#include "tagdefinitions.h"

#include <QByteArray>
#include <QSharedMemory>
#include <QString>

namespace testsupport {

// Plays the server's side of the three shared-memory segments for driver
// tests: creates them zeroed in the private TMPDIR, initialises tag slots and
// queues commands the way the server does.
class ServerSegmentsStandIn
{
public:
    struct Sizes
    {
        int tagMirror = SharedMemoryLayout::TagMirrorSize;
        int commandBuffer = SharedMemoryLayout::CommandBufferSize;
        int eventBuffer = SharedMemoryLayout::EventBufferSize;
    };

    ServerSegmentsStandIn();
    explicit ServerSegmentsStandIn(const Sizes &sizes);
    ~ServerSegmentsStandIn();
    ServerSegmentsStandIn(const ServerSegmentsStandIn &) = delete;
    ServerSegmentsStandIn &operator=(const ServerSegmentsStandIn &) = delete;

    bool isReady() const { return m_ready; }
    QString errorString() const { return m_error; }

    // The tag's mirror slot, read and written without a lock as the server does.
    pEtiketItem_t &slot(int id);
    QByteArray value(int id, int bytes = 8);
    // Id and the whole Type word (status bits cleared), as the server at Start.
    void initTag(int id, quint32 type);

    // Queues a command in the first free slot under the lock; returns its index,
    // or -1 when all slots are pending.
    int addCommand(quint64 etiketId, quint64 cmdType, const QByteArray &value);
    // A copy of a command slot taken under the lock.
    pCommadSharedRequest_t command(int index);
    int pendingCommands();
    pHistoricalDataItem_t event(int index);
    // Writes an event slot under the lock, as a driver leaves one (to fill the segment).
    void setEvent(int index, const pHistoricalDataItem_t &event);

private:
    bool create(QSharedMemory &segment, int size);

    QSharedMemory m_mirror;
    QSharedMemory m_commands;
    QSharedMemory m_events;
    bool m_ready = false;
    QString m_error;
};

} // namespace testsupport

#endif
