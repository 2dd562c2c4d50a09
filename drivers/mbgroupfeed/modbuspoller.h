#ifndef MBGROUPFEED_MODBUSPOLLER_H
#define MBGROUPFEED_MODBUSPOLLER_H

#include "mstdlib.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVector>

namespace mbgroupfeed {

class ModbusTcpMaster;
class comm;

// One read block; all blocks are read with function 3.
struct pPollItem_t
{
    u16_t Transaction = 0;
    u16_t StartAddress = 0;
    u16_t Length = 0;
    u16_t TxCount = 0;
    u8_t LastException = 0; // exception code of the latest answer, 0 after a good one
    QVector<int> TagIndexes; // tags of the channel an answer of this block carries
};

// One poll group: the tags of one unit on one channel.
struct pPollRtuItem_t
{
    u16_t RtuId = 0;
    QList<int> StartAddressList;
    QList<pPollItem_t> PollItemList;
    ModbusTcpMaster *ModbusInterface = nullptr;
    comm *CommInterface = nullptr;
    int ResponseTimeout = 850;
    int FrameTimeout = 0;
    int KanalIndex = 0;
    int TransactionBase = 0;
};

// One cycle over the blocks of every channel of the group, one request at a
// time, and a status pass over every channel's tags at its end; a write makes
// the next step an extra read of the written channel's first block.
class modbusPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int StartDelay = 2000;      // ms
    static constexpr int TransactionSpace = 60000; // shared out among the groups

    explicit modbusPoller(QObject *parent);

    // Gives each group its transaction range, connects the channels' masters
    // and starts the cycle 2000 ms later. Without groups nothing starts.
    void modbusPoller_start(const QList<ModbusTcpMaster *> &masters);

    int ResponseTimeout = 850;
    int FrameTimeout = 0;
    int TransactionsPerGroup = 0;
    int groupCursor = 0;
    int blockCursor = 0;
    int FlagEndofCycle = 0;
    u16_t requestCounter = 0;
    QList<pPollRtuItem_t> PollRtuItemList;
    QTimer *ResponseTimeoutTimer = nullptr;
    QTimer *ScanRateTimer = nullptr;
    QObject *xParent = nullptr;

public slots:
    void modbus_poller_timer();
    void modbus_reponse_timeout();
    void holding_read_response_slot(u16_t transaction, u16_t unit_id, const u8_t *databuffer, u16_t datalen);
    void exception_response_slot(u16_t transaction, u16_t unit_id, u8_t function, u8_t exception_code);

private:
    pPollItem_t *findBlock(u16_t transaction, u16_t unit_id, pPollRtuItem_t **group);
    void answered(u16_t transaction);
    void statusPass();

    int m_outstanding = -1; // transaction of the request in flight
};

} // namespace mbgroupfeed

#endif
