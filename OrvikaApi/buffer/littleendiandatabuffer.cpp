/*
 * Mirrors the big-endian buffer, with the least significant byte first. setInt(0, 0x01020304)
 * stores 04 03 02 01, and getInt(0) reads them back as 0x01020304. The reader and writer indices
 * are left untouched.
 */
#include "littleendiandatabuffer.h"

#include <QtEndian>

namespace kavo {
namespace core {
namespace buffer {

short LittleEndianDataBuffer::getShort(int index) const
{
    return qFromLittleEndian<qint16>(mBuffer + index);
}

int LittleEndianDataBuffer::getInt(int index) const
{
    return qFromLittleEndian<qint32>(mBuffer + index);
}

qint64 LittleEndianDataBuffer::getLong(int index) const
{
    return qFromLittleEndian<qint64>(mBuffer + index);
}

void LittleEndianDataBuffer::setShort(int index, int value)
{
    // The int is cut to its low 16 bits before it is stored.
    qToLittleEndian<qint16>(qint16(value), mBuffer + index);
}

void LittleEndianDataBuffer::setInt(int index, int value)
{
    qToLittleEndian<qint32>(value, mBuffer + index);
}

void LittleEndianDataBuffer::setLong(int index, qint64 value)
{
    qToLittleEndian<qint64>(value, mBuffer + index);
}

} // namespace buffer
} // namespace core
} // namespace kavo
