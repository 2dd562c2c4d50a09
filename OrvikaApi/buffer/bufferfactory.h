/*
 * Declares static helpers for buffers. One group creates buffers by byte order, another finds a
 * byte in a range, and a third reverses the byte order of 16-, 32- and 64-bit integers.
 */
#ifndef KAVO_CORE_BUFFER_BUFFERFACTORY_H
#define KAVO_CORE_BUFFER_BUFFERFACTORY_H

#include "abstractdatabuffer.h"

namespace kavo {
namespace core {
namespace buffer {

// Creates and copies buffers; every buffer it returns is owned by the caller.
class BufferFactory
{
public:
    static AbstractDataBuffer *littleEndianBuffer(int size);
    static AbstractDataBuffer *bigEndianBuffer(int size);
    static AbstractDataBuffer *newBuffer(int size);
    static AbstractDataBuffer *newBuffer(ByteOrder order, int size);
    static AbstractDataBuffer *copiedBuffer(const AbstractDataBuffer &b);

    // The bounds order picks the direction: greater fromIndex searches backward. Each search
    // returns an absolute index, or -1.
    static int indexOf(const AbstractDataBuffer &buffer, int fromIndex, int toIndex, char value);
    static int firstIndexOf(const AbstractDataBuffer &buffer, int fromIndex, int toIndex, char value);
    static int lastIndexOf(const AbstractDataBuffer &buffer, int fromIndex, int toIndex, char value);

    // Pure functions; applied twice, each gives back its input.
    static short swapShort(short value);
    static int swapInt(int value);
    static qint64 swapLong(qint64 value);
};

} // namespace buffer
} // namespace core
} // namespace kavo

#endif
