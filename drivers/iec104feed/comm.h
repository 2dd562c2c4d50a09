#ifndef IEC104FEED_COMM_H
#define IEC104FEED_COMM_H

#include "iec104etiketitem.h"
#include "sharedmemoryclient.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVector>

#include <vector>

namespace iec104feed {

class iec104Master;

// The driver's link to the server: writes received objects into the tag
// mirror (time-tagged ones also as events), marks stale the tags the station
// stopped sending and all of them while the link is down, and turns the
// server's write commands into IEC commands.
class comm : public QObject
{
    Q_OBJECT

public:
    static constexpr int ScanPeriod = 500; // ms

    comm(QObject *parent, iec104Master *master);

    // Index of the first own tag with that id (copied into item), or -1.
    int find_etiket_with_id(pEtiketIec104Item_t *item, u32_t id) const;
    // Index of the first own tag at that address whose type shares the
    // object's type group (copied into item), or -1. Looked up by address:
    // an interrogation asks once per object. Items are appended to the list
    // only (at start); the address index follows the list's length.
    int find_etiket_with_IOA(pEtiketIec104Item_t *item, u32_t IOA, int type) const;
    void mirror_buffer_update(u32_t id, const u8_t *bytes, int len);
    // A time-tagged value: an older time than the slot's keeps its value.
    void mirror_buffer_update_withtime(u32_t id, const u8_t *bytes, int len, u32_t seconds);
    void historical_buffer_event_add(u32_t id, int type, const u8_t *bytes, int len, qint64 ms);
    // Once an interrogation period: 1 marks stale the own tags that received
    // nothing since the last call, 0 (link down) marks them all. Command
    // tags (single, double, float set-point) are stale exactly while the
    // link is down.
    void etikets_rxcount_tracker(int flag);

    static bool isCommandType(int type);
    static u32_t bus_read_integer(const u8_t *bytes);
    static float bus_read_float(const u8_t *bytes);
    static void bus_write_integer(u8_t *bytes, u32_t value);
    static void bus_write_float(u8_t *bytes, float value);

    QList<pEtiketIec104Item_t> Iec104EtiketList;
    SharedMemoryClient segments;

public slots:
    void comm_shared_check();

private:
    void execute(const pEtiketIec104Item_t &item, const pCommadSharedRequest_t &command);
    pEtiketItem_t *slotFor(u32_t id);

    void indexAddresses() const;

    iec104Master *m_master;
    QTimer m_timer;
    // by tag id: the tag received a value since the last status pass
    std::vector<bool> m_heard;
    // items by address: the first item's index, then the next with that address
    mutable QHash<u32_t, int> m_firstAtIoa;
    mutable QVector<int> m_nextAtIoa;
};

} // namespace iec104feed

#endif
