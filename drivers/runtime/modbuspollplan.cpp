/*
 * Plans a poll. cutBlocks groups the sorted addresses into read blocks, coverTag widens a block so
 * a multi-register tag fits whole, and tagsInBlock picks the tags that an answer of a block
 * carries.
 */
#include "modbuspollplan.h"

#include <algorithm>

namespace ModbusPollPlan {

QVector<Block> cutBlocks(QList<int> addresses)
{
    std::sort(addresses.begin(), addresses.end());
    QVector<Block> blocks;
    if (addresses.isEmpty())
        return blocks;
    int start = addresses.first();
    int last = start;
    for (int address : qAsConst(addresses)) {
        // Measured from the block's start, not from the previous address. Example: 0, 40, 64, 65,
        // 130 give blocks {0,65}, {65,1} and {130,1}.
        if (address - start > MaxBlockSpan) {
            blocks.append({u16_t(start), u16_t(last - start + 1)});
            start = address;
        }
        last = address;
    }
    blocks.append({u16_t(start), u16_t(last - start + 1)});
    return blocks;
}

void coverTag(QVector<Block> &blocks, int address, int registers)
{
    // Example: a tag at 63 needing 4 registers in block {0,65} ends at 67, so the block grows to
    // length 67. Counts above 4 are cut to 4; 0 or less changes nothing.
    const int needed = qBound(0, registers, 4);
    if (needed == 0)
        return;
    // Only the first block holding the address grows; an address in no block leaves every block
    // unchanged.
    for (Block &block : blocks) {
        if (address >= block.StartAddress && address < block.StartAddress + block.Length) {
            // Capped at 0x10000 so a tag near the top never extends a block past the last address.
            const int end = qMin(address + needed, 0x10000);
            if (end - block.StartAddress > block.Length)
                block.Length = u16_t(end - block.StartAddress);
            return;
        }
    }
}

QVector<int> tagsInBlock(const Block &block, const QList<pEtiketModbusItem_t> &tags, const QVector<int> &members)
{
    QVector<int> inside;
    for (int i : members) {
        const int address = tags.at(i).StartAddress;
        if (address >= block.StartAddress && address < block.StartAddress + block.Length)
            inside.append(i);
    }
    return inside;
}

} // namespace ModbusPollPlan
