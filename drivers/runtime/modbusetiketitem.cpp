/*
 * Builds the driver's list of polled Modbus tags from ini groups and keeps their status bits in
 * the shared tag mirror. readModbusEtiketItem fills one pEtiketModbusItem_t per group, and
 * findModbusEtiket looks tags up by id. After each poll cycle, trackModbusEtikets compares every
 * slot's RxCount with the tag's RxCountTracker to set or clear its stale bit.
 * markModbusEtiketsStale marks a failed block's tags at once, and reportModbusException throttles
 * exception lines per block.
 */
#include "modbusetiketitem.h"

#include "driverini.h"
#include "printout.h"
#include "sharedmemoryclient.h"
#include "sharedmemorylayout.h"
#include "tagidcheck.h"

#include <limits>

pEtiketModbusItem_t readModbusEtiketItem(const QSettings &settings)
{
    // The id is read with the whole int range as bounds, so an out-of-range id reaches the check
    // below as written instead of being pulled to a bound.
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    pEtiketModbusItem_t item;
    const int id = readIniInt(settings, DriverIni::EtiketId, 0, intMin, intMax);
    // An invalid id is only reported: the item is still returned, and tagSlot refuses the same id
    // later, so its values never reach the mirror.
    if (!TagIdCheck::isValidTagId(id))
        printOut(QStringLiteral("ini %1: tag id %2 is outside 0 to %3, its values are dropped")
                     .arg(settings.group())
                     .arg(id)
                     .arg(TagIdCheck::MaxTagId));
    // Example: an id of -1 becomes 2^64 - 1 through the 64-bit u32_t.
    item.etiketId = u32_t(qint64(id)); // negative ids stay invalid (huge)
    item.FunctionCode = u16_t(readIniInt(settings, DriverIni::PollFrequency, 0, 0, 0xFFFF));
    item.RtuId = u16_t(readIniInt(settings, DriverIni::DeviceAddress, 0, 0, 0xFF));
    item.StartAddress = u16_t(readIniInt(settings, DriverIni::VariableAddress, 0, 0, 0xFFFF));
    // Sizes in bytes become whole registers: 4 gives 2, 5 gives 2 and 1 gives 0.
    item.NumberRegister = u16_t(readIniInt(settings, DriverIni::VariableSize, 0, 0, 0xFFFF) / 2);
    item.Type = u16_t(readIniInt(settings, DriverIni::VariableType, 0, 0, 0xFFFF));
    return item;
}

// A linear scan, so with duplicate ids only the first is ever found; item is left untouched when
// nothing matches.
int findModbusEtiket(const QList<pEtiketModbusItem_t> &tags, pEtiketModbusItem_t *item, u32_t etiketId)
{
    for (int i = 0; i < tags.size(); ++i) {
        if (tags.at(i).etiketId == etiketId) {
            if (item)
                *item = tags.at(i);
            return i;
        }
    }
    return -1;
}

bool trackModbusEtikets(SharedMemoryClient &segments, QList<pEtiketModbusItem_t> &tags)
{
    // Without the mirror no tracker moves either, so the next attached pass still compares against
    // the older counts.
    if (!segments.tagMirrorAttached())
        return false;
    for (pEtiketModbusItem_t &item : tags) {
        // Tags whose id tagSlot refuses are skipped and keep their tracker.
        pEtiketItem_t *slot = segments.tagSlot(qint64(item.etiketId));
        if (!slot)
            continue;
        // Not "greater than": the counter wraps at 2^32.
        if (slot->RxCount != item.RxCountTracker)
            slot->Type = (slot->Type & ~pEtiketItem_t::StaleBit) | pEtiketItem_t::ValueReceivedBit;
        else
            slot->Type |= pEtiketItem_t::StaleBit;
        // Example: tracker 7 and RxCount 9 mark the tag updated and store 9; a following pass with
        // RxCount still 9 marks it stale. Marking stale leaves ValueReceivedBit as it was.
        item.RxCountTracker = slot->RxCount;
    }
    return true;
}

void markModbusEtiketsStale(SharedMemoryClient &segments, const QList<pEtiketModbusItem_t> &tags,
                            const QVector<int> &indexes)
{
    for (int index : indexes) {
        // Positions outside the list and ids the mirror refuses are passed over silently.
        if (index < 0 || index >= tags.size())
            continue;
        if (pEtiketItem_t *slot = segments.tagSlot(qint64(tags.at(index).etiketId)))
            slot->Type |= pEtiketItem_t::StaleBit;
    }
}

void reportModbusException(u8_t *last, int unit, int function, int exceptionCode, int start, int length)
{
    // Example: codes 2, 2, 2 print one line, while 2 then 4 print two. The code is compared after
    // narrowing to 8 bits.
    if (*last == u8_t(exceptionCode))
        return;
    *last = u8_t(exceptionCode);
    printOut(QStringLiteral("Modbus exception: rtu %1, function %2, exception code %3, block %4+%5")
                 .arg(unit)
                 .arg(function)
                 .arg(exceptionCode)
                 .arg(start)
                 .arg(length));
}
