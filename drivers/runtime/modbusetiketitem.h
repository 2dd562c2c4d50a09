#ifndef MODBUSETIKETITEM_H
#define MODBUSETIKETITEM_H

#include "mstdlib.h"

#include <QList>
#include <QVector>
#include <QtGlobal>

class QSettings;
class SharedMemoryClient;

// One polled Modbus tag.
struct pEtiketModbusItem_t
{
    u32_t etiketId = 0;
    u16_t Type = 0;           // the ini's variable type; 16 = one coil
    u16_t FunctionCode = 0;   // Modbus read function
    u16_t RtuId = 0;          // unit id
    u16_t StartAddress = 0;   // first register or coil
    u16_t NumberRegister = 0; // registers the value occupies
    u16_t sortId = 0;         // poll group key
    u16_t Transaction = 0;
    u16_t Timing = 0;
    u16_t TxCount = 0;
    quint32 RxCountTracker = 0; // the slot's RxCount at the previous cycle end
};

// Reads one child group of "PollItem" (settings positioned in it): the tag id,
// PollFrequency as the function code unchanged, unit, address, size in bytes
// (halved into registers, rounded down) and type.
pEtiketModbusItem_t readModbusEtiketItem(const QSettings &settings);

// Position of the first tag with that id (copied into item when not null), or -1.
int findModbusEtiket(const QList<pEtiketModbusItem_t> &tags, pEtiketModbusItem_t *item, u32_t etiketId);

// The status pass at the end of a poll cycle: a tag whose slot received a
// value since the previous pass is marked updated and not stale, any other
// stale. False (nothing marked) without the mirror.
bool trackModbusEtikets(SharedMemoryClient &segments, QList<pEtiketModbusItem_t> &tags);
// One line naming function and exception code when a block's answer turns
// into an exception or another one; last keeps the block's latest code (0
// after a good answer), so a block that keeps failing prints once.
void reportModbusException(u8_t *last, int unit, int function, int exceptionCode, int start, int length);
// Marks the tags at those positions stale at once (their block failed).
void markModbusEtiketsStale(SharedMemoryClient &segments, const QList<pEtiketModbusItem_t> &tags,
                            const QVector<int> &indexes);

#endif
