#ifndef TAGVALUEBUS_COMM_H
#define TAGVALUEBUS_COMM_H

#include "busetiketitem.h"
#include "sharedmemoryclient.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>

namespace tagvaluebus {

// The tag value bus of the drivers without a field device (macro and SQL):
// typed reads and writes of tag values in the tag mirror, write commands for
// other drivers' tags, and the server's write commands for its own tags.
class comm : public QObject
{
    Q_OBJECT

public:
    // What the command check does with a server write for one of its own tags:
    // the macro driver stores the value, the SQL driver drops it (its next
    // query result stands).
    enum class OwnCommands { Apply, Discard };

    explicit comm(OwnCommands ownCommands = OwnCommands::Apply, QObject *parent = nullptr);

    // Items are kept in ini order and are not owned.
    void appendItem(pEtiketBusItem_t *item);
    const QList<pEtiketBusItem_t *> &items() const { return m_items; }

    // Position of the first item with that tag id (its item stored in out when
    // out is not null), or -1.
    int find_etiket_with_id(pEtiketBusItem_t **out, qint64 id) const;

    // The slot's value as a number variant of its type (the one byte of a
    // BOOLEAN as unsigned); false (bool) for an id outside the mirror, a
    // detached mirror or an unknown type.
    void bus_read_etiket_value(QVariant *out, qint64 id) const;
    // Writes a value into one of this driver's tags, encoded by the slot's type
    // (integers rounded to the nearest); returns the new RxCount, or -1 for an
    // id outside the mirror, a detached mirror or a type other than 0..7 and 16.
    qint64 bus_update_etiket_value(const QVariant &value, qint64 id);
    // Queues a write command (type 0) for another driver's tag, encoded by the
    // slot's type including the inverse orders.
    void bus_write_etiket_value(const QVariant &value, qint64 id);
    // Queues a command unless it equals the last one queued for the tag; one
    // still pending for the tag takes the new value.
    qint64 bus_set_etiket_value(qint64 id, quint64 cmdType, const uchar *bytes, int len);
    // Adds one pending command; with all slots pending it is dropped.
    void shared_buffer_command_add(qint64 id, quint64 cmdType, const uchar *bytes, int len);
    // Copies len value bytes into the slot, advances RxCount, sets the updated
    // bit and ReadTime; returns the new RxCount or -1.
    qint64 mirror_buffer_update(qint64 id, const uchar *bytes, int len);
    // Sets or clears the slot's stale bit (bit 31).
    void mark_stale(qint64 id, bool stale);
    // Slot statistics by code: 0 RxCount, 1 ReadTime, 2 not stale, 3 updated.
    float bus_read_etiket_statics(qint64 id, qint64 code) const;

    // The check interval after the first (ms); tests shorten nothing else.
    static constexpr int FirstCheckMs = 500;
    static constexpr int CheckMs = 60;

public slots:
    void comm_shared_check();

private:
    bool encode(int type, const QVariant &value, uchar *bytes) const;

    OwnCommands m_ownCommands;
    SharedMemoryClient m_shm;
    QList<pEtiketBusItem_t *> m_items;
    QHash<quint32, int> m_positions; // first position of each tag id
    QHash<qint64, QByteArray> m_lastQueued; // type and value of the last command queued per tag
    QTimer m_timer;
};

} // namespace tagvaluebus

#endif
