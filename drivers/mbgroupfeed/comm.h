#ifndef MBGROUPFEED_COMM_H
#define MBGROUPFEED_COMM_H

#include "modbusetiketitem.h"
#include "sharedmemoryclient.h"

#include <QList>
#include <QObject>
#include <QTimer>

namespace mbgroupfeed {

class ModbusTcpMaster;

// A channel's link to the server: values into the tag mirror, write commands
// for the channel's tags out as function-16 writes, stale marks for tags
// that stopped getting values.
class comm : public QObject
{
    Q_OBJECT
public:
    static constexpr int ScanPeriod = 500; // ms

    explicit comm(ModbusTcpMaster *master);

    int find_etiket_with_id(pEtiketModbusItem_t *item, u32_t etiketId) const;
    void mirror_buffer_update(u32_t etiketId, const u8_t *buffer, int len);
    // The status pass at the end of a cycle: tags without a value since the
    // last pass are marked stale.
    void etikets_rxcount_tracker();

    ModbusTcpMaster *ModbusInterface = nullptr;
    QList<pEtiketModbusItem_t> ModbusEtiketList;
    SharedMemoryClient segments;
    QTimer *Timer = nullptr;

public slots:
    void comm_shared_check();
};

} // namespace mbgroupfeed

#endif
