/*
 * Creates heap buffers of a chosen byte order and copies them by their order. It also searches a
 * buffer's bytes forward or backward and reverses the byte order of integers. The functions keep
 * no state between calls.
 */
#include "bufferfactory.h"
#include "bigendiandatabuffer.h"
#include "littleendiandatabuffer.h"

#include <cstring>

namespace kavo {
namespace core {
namespace buffer {

namespace {
// Requests of 32 or more pass through unchanged; anything smaller, including zero or negative,
// becomes 16. For example, 31 gives 16 and 32 gives 32.
int factorySize(int size)
{
    return size >= 32 ? size : 16;
}
} // namespace

AbstractDataBuffer *BufferFactory::littleEndianBuffer(int size)
{
    return new LittleEndianDataBuffer(factorySize(size));
}

AbstractDataBuffer *BufferFactory::bigEndianBuffer(int size)
{
    return new BigEndianDataBuffer(factorySize(size));
}

// Without an order, the buffer is little-endian.
AbstractDataBuffer *BufferFactory::newBuffer(int size)
{
    return littleEndianBuffer(size);
}

AbstractDataBuffer *BufferFactory::newBuffer(ByteOrder order, int size)
{
    // Any order other than LittleEndian yields a big-endian buffer.
    return order == LittleEndian ? littleEndianBuffer(size) : bigEndianBuffer(size);
}

// The subclass is chosen from getOrder(), and the static_cast depends on that order matching the
// real type of b; every order except LittleEndian is treated as big-endian.
AbstractDataBuffer *BufferFactory::copiedBuffer(const AbstractDataBuffer &b)
{
    if (b.getOrder() == LittleEndian)
        return new LittleEndianDataBuffer(static_cast<const LittleEndianDataBuffer &>(b));
    return new BigEndianDataBuffer(static_cast<const BigEndianDataBuffer &>(b));
}

// A fromIndex greater than toIndex searches backward; equal bounds go forward over an empty range
// and return -1.
int BufferFactory::indexOf(const AbstractDataBuffer &buffer, int fromIndex, int toIndex, char value)
{
    return fromIndex > toIndex ? lastIndexOf(buffer, fromIndex, toIndex, value)
                               : firstIndexOf(buffer, fromIndex, toIndex, value);
}

// Both searches clamp their bounds to the array, so no caller can make them read
// outside it.
int BufferFactory::firstIndexOf(const AbstractDataBuffer &buffer, int fromIndex, int toIndex, char value)
{
    // The range searched is [fromIndex, toIndex): from -3 to 50 on a capacity of 10 searches bytes
    // 0 to 9.
    const int capacity = buffer.getCapacity();
    fromIndex = tkssMax(fromIndex, 0);
    toIndex = tkssMin(toIndex, capacity);
    if (fromIndex >= toIndex || capacity == 0)
        return -1;
    const char *data = buffer.getBuffer();
    // memchr compares as unsigned char, so a char such as 0xEC, which is negative when char is
    // signed, still matches. The hit is turned back into an absolute index.
    const void *hit = std::memchr(data + fromIndex, static_cast<unsigned char>(value), size_t(toIndex - fromIndex));
    return hit ? int(static_cast<const char *>(hit) - data) : -1;
}

int BufferFactory::lastIndexOf(const AbstractDataBuffer &buffer, int fromIndex, int toIndex, char value)
{
    const int capacity = buffer.getCapacity();
    fromIndex = tkssMin(fromIndex, capacity);
    toIndex = tkssMax(toIndex, 0);
    if (fromIndex < 0 || capacity == 0)
        return -1;
    const char *data = buffer.getBuffer();
    // Scans from fromIndex - 1 down to toIndex inclusive, so fromIndex 8 and toIndex 2 test bytes
    // 7 to 2 and return the highest match.
    for (int p = fromIndex - 1; p >= toIndex; --p) {
        if (data[p] == value)
            return p;
    }
    return -1;
}

short BufferFactory::swapShort(short value)
{
    const quint16 v = quint16(value);
    // The shifts work on the unsigned value, so a negative short gains no sign bits: 0x1234
    // becomes 0x3412.
    return short(quint16((v << 8) | (v >> 8)));
}

int BufferFactory::swapInt(int value)
{
    const quint32 v = quint32(value);
    // Each half is swapped and the halves change places: 0x11223344 becomes 0x44332211.
    const quint32 lo = quint16(swapShort(short(v & 0xFFFF)));
    const quint32 hi = quint16(swapShort(short(v >> 16)));
    return int((lo << 16) | hi);
}

qint64 BufferFactory::swapLong(qint64 value)
{
    const quint64 v = quint64(value);
    // The same scheme one size up: each 32-bit half is reversed with swapInt, then the halves are
    // exchanged.
    const quint64 lo = quint32(swapInt(int(v & 0xFFFFFFFFu)));
    const quint64 hi = quint32(swapInt(int(v >> 32)));
    return qint64((lo << 32) | hi);
}

} // namespace buffer
} // namespace core
} // namespace kavo
