#ifndef MBTCPFEED_COMM_H
#define MBTCPFEED_COMM_H

#include "modbusetiketitem.h"
#include "sharedmemoryclient.h"

#include <QList>
#include <QObject>
#include <QTimer>

class ModbusTcpMaster;

namespace mbtcpfeed {

// The driver's link to the server: writes read values into the tag mirror,
// executes the write commands the server leaves for its tags, and marks its
// tags updated or stale at the end of every poll cycle.
class comm : public QObject
{
    Q_OBJECT
public:
    static constexpr int ScanPeriod = 500; // ms

    // The parent is accepted for the drivers' common shape; the owner deletes comm.
    comm(QObject *parent, ModbusTcpMaster *master);

    // Index of the first own tag with that id (copied into item), or -1.
    int find_etiket_with_id(pEtiketModbusItem_t *item, u32_t etiketId) const;
    // The trace line goes to trace when given (the caller prints a block's
    // lines at once), else out at once.
    void mirror_buffer_update(u32_t etiketId, const u8_t *buffer, int len, QByteArray *trace = nullptr);
    void etikets_rxcount_tracker();
    void debug_error_message(const QString &text);
    void debug_memupdate_message(const QString &text);

    ModbusTcpMaster *ModbusInterface = nullptr;
    QList<pEtiketModbusItem_t> ModbusEtiketList;
    SharedMemoryClient segments;
    QTimer *Timer = nullptr;

public slots:
    void comm_shared_check();

private:
    void execute(const pEtiketModbusItem_t &item, const pCommadSharedRequest_t &command);
};

} // namespace mbtcpfeed

#endif
