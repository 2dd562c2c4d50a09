/*
 * Drives the reads of all channels from one place, with a single request in flight at a time. The
 * response time-out timer limits each wait. On an answer or on expiry, the code passes through
 * modbus_reponse_timeout to the next step, after the optional frame pause. The cursors walk every
 * block of every group in list order. Finishing the last block raises FlagEndofCycle, and the step
 * after it first runs the status pass. Answers and exceptions are matched to a block by unit id
 * and transaction.
 */
#include "modbuspoller.h"

#include "comm.h"
#include "modbustcpmaster.h"

#include <QDebug>

namespace mbgroupfeed {

modbusPoller::modbusPoller(QObject *parent) : xParent(parent)
{
    qDebug().noquote() << "modbusPoller \n";
    ResponseTimeoutTimer = new QTimer(this);
    ResponseTimeoutTimer->setSingleShot(true);
    connect(ResponseTimeoutTimer, &QTimer::timeout, this, &modbusPoller::modbus_reponse_timeout);
    ScanRateTimer = new QTimer(this);
    ScanRateTimer->setSingleShot(true);
    connect(ScanRateTimer, &QTimer::timeout, this, &modbusPoller::modbus_poller_timer);
}

void modbusPoller::modbusPoller_start(const QList<ModbusTcpMaster *> &masters)
{
    // A channel set without tags has no group to share the numbers among.
    if (PollRtuItemList.isEmpty())
        return;
    // Each group draws transactions from its own range: with 3 groups each range is 20000 long,
    // starting at 0, 20000 and 40000, so every id fits 16 bits.
    TransactionsPerGroup = TransactionSpace / PollRtuItemList.size();
    for (int k = 0; k < PollRtuItemList.size(); ++k)
        PollRtuItemList[k].TransactionBase = k * TransactionsPerGroup;
    for (ModbusTcpMaster *master : masters) {
        connect(master, &ModbusTcpMaster::holding_read_response_event, this, &modbusPoller::holding_read_response_slot,
                Qt::UniqueConnection);
        connect(master, &ModbusTcpMaster::exception_response_event, this, &modbusPoller::exception_response_slot,
                Qt::UniqueConnection);
    }
    ResponseTimeout = PollRtuItemList.first().ResponseTimeout;
    FrameTimeout = PollRtuItemList.first().FrameTimeout;
    // The first step waits out the 2000 ms start delay through the time-out path, so it gets the
    // same frame pause as every later step.
    ResponseTimeoutTimer->start(StartDelay);
}

void modbusPoller::modbus_poller_timer()
{
    if (PollRtuItemList.isEmpty())
        return;
    // Write priority: the written channel's first block is read next, as a
    // step of its own; the cycle's cursors stay, so no block misses its pass.
    int priority = -1;
    for (int g = 0; g < PollRtuItemList.size(); ++g) {
        ModbusTcpMaster *master = PollRtuItemList[g].ModbusInterface;
        // The first group whose master was written wins; when that channel has several units, this
        // is its lowest-index group.
        if (master->writeFlag == 1) {
            master->writeFlag = 0;
            priority = g;
            break;
        }
    }
    if (groupCursor >= PollRtuItemList.size())
        groupCursor = 0;
    if (blockCursor >= PollRtuItemList[groupCursor].PollItemList.size())
        blockCursor = 0;
    const int g = priority >= 0 ? priority : groupCursor;
    const int b = priority >= 0 ? 0 : blockCursor;
    pPollRtuItem_t &group = PollRtuItemList[g];

    qDebug().noquote() << QStringLiteral("\n\n\n") + QString(56, QLatin1Char('*'))
            + QString::asprintf("modbus_poller_timer : PollRtuItemList.at(%d) KanalIndex:%d \n", g, group.KanalIndex);
    ResponseTimeout = group.ResponseTimeout;
    FrameTimeout = group.FrameTimeout;
    // The wait starts before the send, so a request that cannot go out still ends this step once
    // the time-out expires.
    ResponseTimeoutTimer->start(ResponseTimeout);

    if (b < group.PollItemList.size()) {
        pPollItem_t &block = group.PollItemList[b];
        // The counter is shared by all groups and wraps at the range size: with 20000 per group,
        // counter 19999 gives base+19999, and the next request uses base+0.
        const u16_t transaction = u16_t(group.TransactionBase + requestCounter);
        requestCounter = u16_t((requestCounter + 1) % TransactionsPerGroup);
        block.Transaction = transaction;
        ++block.TxCount;
        m_outstanding = transaction;
        group.ModbusInterface->send_modbus_read_request(u8_t(group.RtuId & 0xFF), block.StartAddress, block.Length,
                                                        transaction);
        qDebug().noquote() << QString::asprintf(
            ">> Send Read Request-> Transaction:%04d, rtu:%02d, StartAddr[%d]: LEn:%02d, Tx:%04d \n", transaction,
            group.RtuId, block.StartAddress, block.Length, block.TxCount);
    }
    if (priority >= 0)
        return;

    if (++blockCursor >= group.PollItemList.size()) {
        blockCursor = 0;
        if (++groupCursor >= PollRtuItemList.size()) {
            groupCursor = 0;
            // Set here, but acted on only after this last request is answered or times out.
            FlagEndofCycle = 1;
        }
    }
}

void modbusPoller::modbus_reponse_timeout()
{
    // Cleared first, so an answer arriving after the wait was given up no longer counts.
    m_outstanding = -1;
    if (FlagEndofCycle == 1) {
        FlagEndofCycle = 0;
        statusPass();
    }
    // A frame time-out of 0 sends the next request at once, from within this call.
    if (FrameTimeout != 0)
        ScanRateTimer->start(FrameTimeout);
    else
        modbus_poller_timer();
}

void modbusPoller::statusPass()
{
    QVector<comm *> done;
    for (const pPollRtuItem_t &group : qAsConst(PollRtuItemList)) {
        // Several unit groups share one comm, so each channel's tracker runs once per pass.
        if (group.CommInterface && !done.contains(group.CommInterface)) {
            done.append(group.CommInterface);
            group.CommInterface->etikets_rxcount_tracker();
        }
    }
}

pPollItem_t *modbusPoller::findBlock(u16_t transaction, u16_t unit_id, pPollRtuItem_t **found)
{
    for (pPollRtuItem_t &group : PollRtuItemList) {
        if (group.RtuId != unit_id)
            continue;
        for (pPollItem_t &block : group.PollItemList) {
            if (block.Transaction == transaction) {
                *found = &group;
                return &block;
            }
        }
    }
    return nullptr;
}

void modbusPoller::answered(u16_t transaction)
{
    // Only the answer to the request in flight moves the cycle on.
    if (m_outstanding != int(transaction))
        return;
    ResponseTimeoutTimer->stop();
    modbus_reponse_timeout();
}

void modbusPoller::holding_read_response_slot(u16_t transaction, u16_t unit_id, const u8_t *databuffer,
                                              u16_t datalen)
{
    qDebug().noquote() << QString::asprintf("<< holding_read_response_slot transaction:%02d, unit_id[%d]:, datalen:%04d \n",
                                            transaction, unit_id, datalen);
    pPollRtuItem_t *group = nullptr;
    // Values are stored for any block whose last transaction matches, even when that wait has
    // already ended; only the step in answered is limited to the in-flight transaction.
    pPollItem_t *block = findBlock(transaction, unit_id, &group);
    if (!block)
        return;
    qDebug().noquote() << "Transaction bulundu \n";
    block->LastException = 0;
    const int registers = datalen / 2;
    const QList<pEtiketModbusItem_t> &tags = group->CommInterface->ModbusEtiketList;
    for (int index : qAsConst(block->TagIndexes)) {
        const pEtiketModbusItem_t &tag = tags.at(index);
        // Tags that start past the returned registers get nothing from this answer.
        if (tag.StartAddress >= block->StartAddress + registers)
            continue;
        const int offset = 2 * (tag.StartAddress - block->StartAddress);
        // At most 8 bytes per tag. For example, a block at 100 and a tag at 102 with 2 registers
        // give offset 4 and 4 bytes, which needs 8 data bytes.
        const int bytes = qMin(2 * int(tag.NumberRegister), 8);
        if (offset + bytes > datalen)
            continue; // only part of the tag came back
        group->CommInterface->mirror_buffer_update(tag.etiketId, databuffer + offset, bytes);
    }
    answered(transaction);
}

void modbusPoller::exception_response_slot(u16_t transaction, u16_t unit_id, u8_t function, u8_t exception_code)
{
    // Only the request in flight: a late exception must not end another wait.
    if (m_outstanding != int(transaction) || function != 3)
        return;
    pPollRtuItem_t *group = nullptr;
    pPollItem_t *block = findBlock(transaction, unit_id, &group);
    if (!block)
        return;
    // The exception code is kept on the block and the block's tags are marked stale, then the
    // cycle moves on as it does after an answer.
    reportModbusException(&block->LastException, unit_id, function, exception_code, block->StartAddress,
                          block->Length);
    markModbusEtiketsStale(group->CommInterface->segments, group->CommInterface->ModbusEtiketList,
                           block->TagIndexes);
    answered(transaction);
}

} // namespace mbgroupfeed
