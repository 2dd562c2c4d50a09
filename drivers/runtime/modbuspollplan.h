#ifndef MODBUSPOLLPLAN_H
#define MODBUSPOLLPLAN_H

#include "modbusetiketitem.h"
#include "mstdlib.h"

#include <QList>
#include <QVector>

namespace ModbusPollPlan {

// A block spans at most 65 addresses: start to start + 64.
constexpr int MaxBlockSpan = 64;

struct Block
{
    u16_t StartAddress = 0;
    u16_t Length = 0;
};

// Sorts the addresses (one per register or coil to read, duplicates kept) and
// cuts them into blocks: an address more than 64 above the open block's start
// opens the next block. Addresses between tags inside a block are read as well.
QVector<Block> cutBlocks(QList<int> addresses);

// Cutting looks at addresses only, so a tag of several registers can start
// near a block's end with the rest in the next block, and neither answer would
// hold it whole. Grows the block holding the tag's first register so that it
// covers the registers the tag's value needs (at most 4: the 8 value bytes).
void coverTag(QVector<Block> &blocks, int address, int registers);

// The members (positions in tags) whose first register or coil lies in the
// block, in list order: the tags an answer of that block carries.
QVector<int> tagsInBlock(const Block &block, const QList<pEtiketModbusItem_t> &tags, const QVector<int> &members);

} // namespace ModbusPollPlan

#endif
