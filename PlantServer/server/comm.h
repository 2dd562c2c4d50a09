#ifndef PLANTSERVER_COMM_H
#define PLANTSERVER_COMM_H

#include "definitions.h"
#include "sharedmemorylayout.h"

#include <QObject>
#include <QTimer>

class QSharedMemory;

namespace plantserver {

class CoreApp;

// The server's end of the plant: owner of the three shared-memory segments it
// shares with the driver processes (tag mirror, command buffer, event buffer)
// and of the periodic timers. Lives in the GUI thread.
class Comm : public QObject
{
    Q_OBJECT
public:
    explicit Comm(CoreApp *core);
    ~Comm() override;

    // ---- shared memory ----
    // Attaches the three segments, creating those that do not exist yet, and
    // starts draining the event buffer.
    void createSharedMemory();
    bool shmIsOk() const { return m_shmIsOk; }
    void destroySharedMemory();

    // Writes id and type (status bits cleared) into the tag's mirror slot: 24,
    // or -1 for an id outside 0..63999 or without a mirror.
    int bus_etiket_init(qint64 id, quint32 type);
    // Copies the tag's mirror slot into *out: 24, or -1 (out untouched).
    int bus_read_etiket(pEtiketItem_t *out, qint64 id);
    // Queues a write of the tag; always 0.
    int bus_set_etiket_value(qint64 id, quint32 type, const char *value, int length);
    // Puts one command into the first free command slot; false when it could
    // not be queued (no buffer, lock failed, every slot pending).
    bool shared_buffer_command_add(qint64 etiketId, quint64 cmdType, const char *value, int length);

    CoreApp *core() const { return xParent; }

signals:
    void logTagData(TagLog tlog);

public slots:
    // Logs and frees every pending event slot.
    void historical_shared_check();

private:
    QSharedMemory *sharedMemory = nullptr;
    QSharedMemory *sharedCmdBuffer = nullptr;
    QSharedMemory *sharedHistoricalBuffer = nullptr;
    QTimer mHistoricalCheckTimer;
    CoreApp *xParent = nullptr;
    bool m_shmIsOk = false;
};

} // namespace plantserver

#endif
