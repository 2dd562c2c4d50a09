#ifndef MBTCPFEED_MODBUSPOLLER_H
#define MBTCPFEED_MODBUSPOLLER_H

#include "mstdlib.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

class ModbusTcpMaster;

namespace mbtcpfeed {

class comm;

// One read block of a poll group.
struct pPollItem_t
{
    u16_t Transaction = 0; // of the block's latest request
    u16_t StartAddress = 0;
    u16_t Type = 0;
    u16_t Length = 0;      // registers or coils
    u16_t FunctionCode = 0;
    u16_t TxCount = 0;
    u16_t RxCount = 0;
    u8_t LastException = 0; // exception code of the latest answer, 0 after a good one
    // Positions in comm's tag list of the tags this block's answer can carry,
    // in list order, so an answer is not matched against every tag.
    QVector<int> TagIndexes;
};

// One poll group: the tags of one unit and read function.
struct pPollRtuItem_t
{
    u16_t RtuId = 0;
    u16_t SortId = 0;
    u16_t Type = 0;
    u16_t FunctionCode = 0;
    QList<int> StartAddressList; // one per register or coil, sorted
    QList<pPollItem_t> PollItemList;
};

// The poll cycle: one read request per step for the next block of the plan,
// the answer's values into the mirror, a status pass after the plan's last
// block. One request is outstanding at a time.
class modbusPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int StartDelay = 2000; // ms

    modbusPoller(QObject *parent, ModbusTcpMaster *master, comm *commInterface);

    ModbusTcpMaster *ModbusInterface = nullptr;
    comm *CommInterface = nullptr;
    int ResponseTimeout = 850;
    int FrameTimeout = 0;
    int FlagEndofCycle = 0;
    QList<pPollRtuItem_t> PollRtuItemList;
    QString m_fileName;
    QTimer *ResponseTimeoutTimer = nullptr;
    QTimer *ScanRateTimer = nullptr;
    QObject *xParent = nullptr;

    int groupCursor = 0;
    int blockCursor = 0;
    u16_t requestCounter = 0;

public slots:
    void modbus_poller_timer();
    void modbus_reponse_timeout();
    void holding_readregisters_response_slot(u16_t transaction, u16_t unit_id, u8_t function,
                                             const u8_t *databuffer, u16_t datalen);
    void holding_readcoils_response_slot(u16_t transaction, u16_t unit_id, u8_t function,
                                         const u8_t *databuffer, u16_t datalen);
    void exception_response_slot(u16_t transaction, u16_t unit_id, u8_t function, u8_t exception_code);

private:
    pPollItem_t *findBlock(u16_t transaction, u16_t unit_id);
    void answered(u16_t transaction);
    void flushTrace();

    QByteArray m_trace; // the trace lines of the block being taken in
    int m_outstanding = -1; // transaction of the request in flight
    int m_outstandingGroup = 0;
    int m_outstandingBlock = 0;
};

} // namespace mbtcpfeed

#endif
