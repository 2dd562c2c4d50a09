/*
 * Runs the poll cycle with two single-shot timers. The response timer, first fired after
 * StartDelay, ends each wait; modbus_reponse_timeout then starts the next step at once, or after
 * FrameTimeout through the scan-rate timer. modbus_poller_timer sends one read for the block under
 * the cursors, records it as the outstanding transaction, advances the cursors, and flags the end
 * of the cycle after the last block. The master's answer signals find the block by transaction and
 * unit and copy the tags' data into comm's mirror, with one trace flush per block. Only an answer
 * to the outstanding request ends the wait early. At each cycle's end, comm's status pass runs.
 */
#include "modbuspoller.h"

#include "comm.h"
#include "modbustcpmaster.h"
#include "printout.h"
#include "tcpclient.h"

namespace mbtcpfeed {

modbusPoller::modbusPoller(QObject *parent, ModbusTcpMaster *master, comm *commInterface)
    : ModbusInterface(master), CommInterface(commInterface), xParent(parent)
{
    printOut(QStringLiteral("modbusPoller \n"));
    FlagEndofCycle = 0;

    ResponseTimeoutTimer = new QTimer(this);
    ResponseTimeoutTimer->setSingleShot(true);
    connect(ResponseTimeoutTimer, &QTimer::timeout, this, &modbusPoller::modbus_reponse_timeout);
    // The first step arrives through the timeout path StartDelay after construction.
    ResponseTimeoutTimer->start(StartDelay);

    ScanRateTimer = new QTimer(this);
    ScanRateTimer->setSingleShot(true);
    connect(ScanRateTimer, &QTimer::timeout, this, &modbusPoller::modbus_poller_timer);

    connect(master, &ModbusTcpMaster::holding_readregisters_response_event, this,
            &modbusPoller::holding_readregisters_response_slot);
    connect(master, &ModbusTcpMaster::holding_readcoils_response_event, this,
            &modbusPoller::holding_readcoils_response_slot);
    connect(master, &ModbusTcpMaster::exception_response_event, this, &modbusPoller::exception_response_slot);
}

void modbusPoller::modbus_poller_timer()
{
    printOut(QStringLiteral("modbus_poller_timer"));
    // Armed before anything else, so a skipped step still comes back after ResponseTimeout and the
    // loop keeps running while disconnected.
    ResponseTimeoutTimer->start(ResponseTimeout);

    const TcpClient *client = ModbusInterface->mClient;
    // While disconnected or with no plan, every step flags a cycle end, so the status pass runs
    // each time.
    if (!client || client->isConnected != 1 || PollRtuItemList.isEmpty()) {
        FlagEndofCycle = 1;
        return;
    }
    // The cursors are checked against the current plan sizes before indexing.
    if (groupCursor >= PollRtuItemList.size())
        groupCursor = 0;
    pPollRtuItem_t &group = PollRtuItemList[groupCursor];
    if (blockCursor >= group.PollItemList.size())
        blockCursor = 0;

    // A group without blocks sends nothing but still moves the cursors on.
    if (!group.PollItemList.isEmpty()) {
        pPollItem_t &block = group.PollItemList[blockCursor];
        // The cursors are settled before the request goes out.
        m_outstandingGroup = groupCursor;
        m_outstandingBlock = blockCursor;
        // Cleared during the send, so no answer handled while the request goes out can match an
        // older transaction.
        m_outstanding = -1;
        const int transaction = ModbusInterface->send_modbus_read_request(
            u8_t(group.RtuId & 0xFF), u8_t(group.FunctionCode), block.StartAddress, block.Length, requestCounter);
        // Kept on the block so findBlock can still place a late answer.
        block.Transaction = u16_t(transaction);
        m_outstanding = block.Transaction;
        // The u16 counter wraps from 65535 to 0.
        ++requestCounter;
        ++block.TxCount;
        printOut(QString::asprintf(">> Send Read Request-> rtu:%02d, Func:%02d, StartAddr[%d]: LEn:%02d, Tx:%04d",
                                   group.RtuId, group.FunctionCode, block.StartAddress, block.Length,
                                   block.TxCount));
    }

    // Example: groups of 3 and 1 blocks step through (0,0), (0,1), (0,2), (1,0); the last step
    // sets FlagEndofCycle and returns to (0,0).
    if (++blockCursor >= group.PollItemList.size()) {
        blockCursor = 0;
        if (++groupCursor >= PollRtuItemList.size()) {
            groupCursor = 0;
            FlagEndofCycle = 1;
        }
    }
}

void modbusPoller::modbus_reponse_timeout()
{
    // Answered or timed out: a later answer to that request no longer moves the cycle.
    m_outstanding = -1;
    // The status pass runs once per full cycle, when the wait for the last block's request ends.
    if (FlagEndofCycle == 1) {
        CommInterface->etikets_rxcount_tracker();
        FlagEndofCycle = 0;
    }
    if (FrameTimeout != 0)
        ScanRateTimer->start(FrameTimeout);
    else
        modbus_poller_timer();
}

pPollItem_t *modbusPoller::findBlock(u16_t transaction, u16_t unit_id)
{
    // Fast path: the block under the saved cursors, checked against unit and stored transaction.
    if (m_outstanding == transaction && m_outstandingGroup < PollRtuItemList.size()) {
        pPollRtuItem_t &group = PollRtuItemList[m_outstandingGroup];
        if (group.RtuId == unit_id && m_outstandingBlock < group.PollItemList.size()
            && group.PollItemList[m_outstandingBlock].Transaction == transaction)
            return &group.PollItemList[m_outstandingBlock];
    }
    // A late answer: its block still carries the transaction until it is sent again.
    for (pPollRtuItem_t &group : PollRtuItemList) {
        // Fallback over every block of that unit; the first block holding the transaction wins,
        // and u16 transactions repeat after wrapping.
        if (group.RtuId != unit_id)
            continue;
        for (pPollItem_t &block : group.PollItemList) {
            if (block.Transaction == transaction)
                return &block;
        }
    }
    return nullptr;
}

void modbusPoller::answered(u16_t transaction)
{
    // Only the answer to the request in flight moves the cycle on; a late one
    // starting a step too would multiply the requests in flight.
    if (m_outstanding != int(transaction))
        return;
    // Stopped first so the step is not also started by the timer firing.
    ResponseTimeoutTimer->stop();
    modbus_reponse_timeout();
}

void modbusPoller::flushTrace()
{
    printOutLines(m_trace.constData(), m_trace.size());
    // resize(0) empties the buffer but keeps its capacity for the next block.
    m_trace.resize(0); // keeps its capacity for the next block
}

void modbusPoller::exception_response_slot(u16_t transaction, u16_t unit_id, u8_t function, u8_t exception_code)
{
    // Only the request in flight: a late exception must not end another wait.
    pPollItem_t *block = m_outstanding == int(transaction) ? findBlock(transaction, unit_id) : nullptr;
    // A mismatched function code leaves the wait to run out on the timer.
    if (!block || block->FunctionCode != function)
        return;
    reportModbusException(&block->LastException, unit_id, function, exception_code, block->StartAddress,
                          block->Length);
    // Every tag the block can carry is marked stale.
    markModbusEtiketsStale(CommInterface->segments, CommInterface->ModbusEtiketList, block->TagIndexes);
    answered(transaction);
}

void modbusPoller::holding_readregisters_response_slot(u16_t transaction, u16_t unit_id, u8_t function,
                                                       const u8_t *databuffer, u16_t datalen)
{
    // A late answer found by findBlock still updates the mirror; only answered decides whether the
    // cycle moves.
    pPollItem_t *block = findBlock(transaction, unit_id);
    if (block && block->FunctionCode == function) {
        block->LastException = 0;
        // Odd byte counts round down to whole registers.
        const int registers = datalen / 2;
        const QList<pEtiketModbusItem_t> &tags = CommInterface->ModbusEtiketList;
        for (int index : block->TagIndexes) {
            const pEtiketModbusItem_t &tag = tags.at(index);
            if (tag.StartAddress >= block->StartAddress + registers)
                continue;
            const int offset = 2 * (tag.StartAddress - block->StartAddress);
            // Example: block at 100, tag at 103 with 2 registers: offset 6, 4 bytes. An 8-byte
            // answer gives 6 + 4 > 8, so the tag is skipped. Tags wider than 4 registers get their
            // first 8 bytes.
            const int bytes = qMin(2 * int(tag.NumberRegister), 8);
            if (offset + bytes > datalen)
                continue; // only part of the tag came back: keep its last whole value
            CommInterface->mirror_buffer_update(tag.etiketId, databuffer + offset, bytes, &m_trace);
        }
        // One print per block, however many tags it carried.
        flushTrace();
    }
    // Called even when no block matched, so an unmatched answer carrying the outstanding
    // transaction still ends the wait.
    answered(transaction);
}

void modbusPoller::holding_readcoils_response_slot(u16_t transaction, u16_t unit_id, u8_t function,
                                                   const u8_t *databuffer, u16_t datalen)
{
    pPollItem_t *block = findBlock(transaction, unit_id);
    if (block && block->FunctionCode == function) {
        block->LastException = 0;
        const QList<pEtiketModbusItem_t> &tags = CommInterface->ModbusEtiketList;
        for (int index : block->TagIndexes) {
            const pEtiketModbusItem_t &tag = tags.at(index);
            // Coils are packed least significant bit first: coil 10 of the block is bit 2 of byte
            // 1.
            const int coil = tag.StartAddress - block->StartAddress;
            if (coil / 8 >= datalen)
                continue;
            const u8_t value = (databuffer[coil / 8] >> (coil % 8)) & 1;
            CommInterface->mirror_buffer_update(tag.etiketId, &value, 1, &m_trace);
        }
        flushTrace();
    }
    answered(transaction);
}

} // namespace mbtcpfeed
