/*
 * Reads and writes 16-, 32- and 64-bit integers at an absolute byte offset in mBuffer, most
 * significant byte first, using the Qt endian helpers. None of these accessors moves the reader or
 * writer index.
 */
#include "bigendiandatabuffer.h"

#include <QtEndian>

namespace kavo {
namespace core {
namespace buffer {

short BigEndianDataBuffer::getShort(int index) const
{
    // Bytes 0x12 0x34 at index read back as 0x1234.
    return qFromBigEndian<qint16>(mBuffer + index);
}

int BigEndianDataBuffer::getInt(int index) const
{
    return qFromBigEndian<qint32>(mBuffer + index);
}

qint64 BigEndianDataBuffer::getLong(int index) const
{
    return qFromBigEndian<qint64>(mBuffer + index);
}

void BigEndianDataBuffer::setShort(int index, int value)
{
    // Only the low 16 bits of value are stored: 0x12345 becomes 0x2345, written as 0x23 then 0x45.
    qToBigEndian<qint16>(qint16(value), mBuffer + index);
}

void BigEndianDataBuffer::setInt(int index, int value)
{
    qToBigEndian<qint32>(value, mBuffer + index);
}

void BigEndianDataBuffer::setLong(int index, qint64 value)
{
    qToBigEndian<qint64>(value, mBuffer + index);
}

} // namespace buffer
} // namespace core
} // namespace kavo
