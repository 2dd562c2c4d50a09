/*
 * Implements the growable byte buffer. Typed relative writes append at the writer index and grow
 * storage by doubling, typed reads consume at the reader index, and absolute get/set calls touch
 * bytes without moving either index. Multi-byte values go through the subclass's
 * getShort/getInt/getLong and setShort/setInt/setLong, so the concrete buffer decides byte order;
 * floats and doubles travel as the bit patterns of an int and a long. Strings and arrays carry a
 * signed 16-bit count, capped at 32,767 on write and checked against caller capacity and readable
 * bytes on read, with failed checks logged through BUFFER_CHECK.
 */
#include "abstractdatabuffer.h"
#include "bufferfactory.h"

#include <QDebug>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

// The failed condition itself is the message, with the source position attached
// by the message handler.
#define BUFFER_CHECK(cond, text)                                                   \
    ((cond) ? true                                                                 \
            : (QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug("%s", text), \
               false))

namespace kavo {
namespace core {
namespace buffer {

// calloc rather than a zero-filled new[]: large zeroed blocks come straight from
// the kernel, so a receive buffer costs resident memory only where bytes land.
static char *zeroedBytes(size_t size)
{
    void *p = std::calloc(size, 1);
    if (!p)
        throw std::bad_alloc();
    return static_cast<char *>(p);
}

static char *copiedBytes(const char *src, size_t size)
{
    // Unzeroed memory is enough here because the memcpy below overwrites every byte.
    void *p = std::malloc(size);
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, src, size);
    return static_cast<char *>(p);
}

AbstractDataBuffer::AbstractDataBuffer(int length)
{
    // Q_ASSERT_X fires only in debug builds; in release a length below 2 is raised to 2, which
    // keeps mBufferSize positive so the doubling loop in ensureWritableBytes always makes
    // progress.
    Q_ASSERT_X(length > 1, "AbstractDataBuffer", "length > 1");
    if (length < 2)
        length = 2;
    mBufferSize = length;
    mBuffer = zeroedBytes(size_t(length));
}

// Copies the whole capacity, including bytes past the writer index, so the copy matches byte for
// byte with the same indexes.
AbstractDataBuffer::AbstractDataBuffer(const AbstractDataBuffer &other)
    : mReaderIndex(other.mReaderIndex),
      mWriterIndex(other.mWriterIndex),
      mBufferSize(other.mBufferSize),
      mBuffer(copiedBytes(other.mBuffer, size_t(other.mBufferSize)))
{
}

AbstractDataBuffer::~AbstractDataBuffer()
{
    std::free(mBuffer);
}

void AbstractDataBuffer::setReaderIndex(int pos)
{
    // The reader may not pass the writer: with writer 10, setReaderIndex(11) is logged and the
    // index stays unchanged.
    if (BUFFER_CHECK(pos >= 0 && pos <= mWriterIndex, "assert((pos >= 0 && pos <= mWriterIndex )"))
        mReaderIndex = pos;
}

void AbstractDataBuffer::setWriterIndex(int pos)
{
    if (BUFFER_CHECK(pos >= mReaderIndex && pos <= mBufferSize,
                     "assert( pos >= mReaderIndex && pos <= mBufferSize )"))
        mWriterIndex = pos;
}

// Both positions are checked together, so moving both indexes past the old writer works here. For
// example, with reader 0 and writer 4, setIndex(6, 8) succeeds, while setReaderIndex(6) followed
// by setWriterIndex(8) would fail the first check.
void AbstractDataBuffer::setIndex(int readerPos, int writerPos)
{
    if (BUFFER_CHECK(readerPos >= 0 && readerPos <= writerPos && writerPos <= mBufferSize,
                     "assert( readerPos >= 0 && readerPos <= writerPos && writerPos <= mBufferSize )")) {
        mReaderIndex = readerPos;
        mWriterIndex = writerPos;
    }
}

void AbstractDataBuffer::increaseReaderIndex(int n)
{
    // When the sum would overflow an int, it is replaced by -1, which fails the range check in
    // setReaderIndex and is logged and ignored instead of wrapping.
    setReaderIndex(qint64(mReaderIndex) + n > INT_MAX ? -1 : mReaderIndex + n);
}

void AbstractDataBuffer::increaseWriterIndex(int n)
{
    // Same overflow handling; -1 is below any reader index, so setWriterIndex rejects it.
    setWriterIndex(qint64(mWriterIndex) + n > INT_MAX ? -1 : mWriterIndex + n);
}

// Only the indexes reset; capacity and old bytes stay, and later writes overwrite them.
void AbstractDataBuffer::clear()
{
    mReaderIndex = 0;
    mWriterIndex = 0;
}

void AbstractDataBuffer::discardReadBytes()
{
    if (mReaderIndex == 0)
        return;
    // memmove because the ranges overlap. For example, with reader 4 and writer 10, bytes 4..9
    // move to 0..5, then writer becomes 6 and reader 0.
    std::memmove(mBuffer, mBuffer + mReaderIndex, size_t(mWriterIndex - mReaderIndex));
    mWriterIndex -= mReaderIndex;
    mReaderIndex = 0;
}

bool AbstractDataBuffer::ensureWritableBytes(int n)
{
    if (n <= writableBytes())
        return true;
    // Computed in 64 bits so that writer plus n cannot wrap before the check.
    const qint64 needed = qint64(mWriterIndex) + n;
    if (!BUFFER_CHECK(needed <= INT_MAX, "assert( mWriterIndex + n <= INT_MAX )"))
        return false;
    qint64 newSize = mBufferSize;
    // Doubles from the current capacity: capacity 16, writer 10 and n 20 give needed 30 and a new
    // size of 32.
    while (newSize < needed)
        newSize *= 2;
    // Doubling may overshoot INT_MAX; clamping suffices because needed is already known to fit.
    if (newSize > INT_MAX)
        newSize = INT_MAX;
    char *grown = zeroedBytes(size_t(newSize));
    // Only bytes up to the writer index carry over, and the rest of the new block is zero, so
    // bytes placed past the writer by absolute setters are not kept.
    std::memcpy(grown, mBuffer, size_t(mWriterIndex));
    std::free(mBuffer);
    mBuffer = grown;
    mBufferSize = int(newSize);
    return true;
}

std::string AbstractDataBuffer::toString() const
{
    return "ridx=" + std::to_string(mReaderIndex) + ", widx=" + std::to_string(mWriterIndex)
           + ", len=" + std::to_string(mBufferSize);
}

int AbstractDataBuffer::indexOf(int fromIndex, int toIndex, char value) const
{
    return BufferFactory::indexOf(*this, fromIndex, toIndex, value);
}

void AbstractDataBuffer::getBytes(int index, char *dst, int length) const
{
    if (length > 0)
        std::memcpy(dst, mBuffer + index, size_t(length));
}

void AbstractDataBuffer::getBytes(int index, AbstractDataBuffer &dst, int length) const
{
    // Writes at dst's writer index but neither advances it nor grows dst; the caller must make
    // room and move dst's index.
    if (length > 0)
        std::memcpy(dst.mBuffer + dst.mWriterIndex, mBuffer + index, size_t(length));
}

void AbstractDataBuffer::getBytes(int index, AbstractDataBuffer &dst) const
{
    getBytes(index, dst, dst.writableBytes());
}

void AbstractDataBuffer::setBytes(int index, const char *src, int length)
{
    if (length > 0)
        std::memmove(mBuffer + index, src, size_t(length));
}

void AbstractDataBuffer::setBytes(int index, const AbstractDataBuffer &src, int length)
{
    // Reads from src's reader index without consuming, so src's indexes are unchanged.
    if (length > 0)
        std::memmove(mBuffer + index, src.mBuffer + src.mReaderIndex, size_t(length));
}

void AbstractDataBuffer::setBytes(int index, const AbstractDataBuffer &src)
{
    setBytes(index, src, src.readableBytes());
}

void AbstractDataBuffer::setZero(int index, int length)
{
    if (length > 0)
        std::memset(mBuffer + index, 0, size_t(length));
}

// ---- relative writes ----

void AbstractDataBuffer::writeByte(int v)
{
    if (!ensureWritableBytes(1))
        return;
    mBuffer[mWriterIndex++] = static_cast<char>(v);
}

void AbstractDataBuffer::writeShort(int v)
{
    if (!ensureWritableBytes(2))
        return;
    // setShort in the subclass fixes the byte order; the index moves only after the value is
    // stored.
    setShort(mWriterIndex, v);
    mWriterIndex += 2;
}

void AbstractDataBuffer::writeInt(int v)
{
    if (!ensureWritableBytes(4))
        return;
    setInt(mWriterIndex, v);
    mWriterIndex += 4;
}

void AbstractDataBuffer::writeLong(qint64 v)
{
    if (!ensureWritableBytes(8))
        return;
    setLong(mWriterIndex, v);
    mWriterIndex += 8;
}

void AbstractDataBuffer::writeBoolean(bool v)
{
    // Stored as a single byte, 1 or 0; readBoolean takes only 1 as true.
    writeByte(v ? 1 : 0);
}

void AbstractDataBuffer::writeFloat(float v)
{
    quint32 bits;
    // memcpy reinterprets the float's bits without breaking aliasing rules; readFloat reverses it.
    std::memcpy(&bits, &v, sizeof bits);
    writeInt(int(bits));
}

void AbstractDataBuffer::writeDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeLong(qint64(bits));
}

void AbstractDataBuffer::writeString(const std::string &s)
{
    // The count is a signed 16-bit field: longer strings are cut at 32,767 bytes
    // so that the count never lies about the bytes that follow.
    const int n = int(qMin<size_t>(s.size(), 32767));
    // An empty string writes only its zero count, because writeBytes would log and reject a zero
    // length.
    writeShort(n);
    if (n > 0)
        writeBytes(s.data(), n);
}

void AbstractDataBuffer::writeBytes(const char *src, int length)
{
    // Zero or negative lengths are logged and nothing is written.
    if (!BUFFER_CHECK(length > 0, "assert(length > 0)"))
        return;
    if (!ensureWritableBytes(length))
        return;
    std::memcpy(mBuffer + mWriterIndex, src, size_t(length));
    mWriterIndex += length;
}

void AbstractDataBuffer::writeBytes(AbstractDataBuffer &src)
{
    const int n = src.readableBytes();
    if (n <= 0)
        return;
    if (!ensureWritableBytes(n))
        return;
    // Moves all of src's readable bytes and then marks them all read in src.
    std::memmove(mBuffer + mWriterIndex, src.mBuffer + src.mReaderIndex, size_t(n));
    mWriterIndex += n;
    src.mReaderIndex = src.mWriterIndex;
}

void AbstractDataBuffer::writeBytes(AbstractDataBuffer &src, int length)
{
    if (!BUFFER_CHECK(length > 0 && length <= src.readableBytes(),
                      "assert(length > 0 && length <= src.readableBytes())"))
        return;
    if (!ensureWritableBytes(length))
        return;
    std::memmove(mBuffer + mWriterIndex, src.mBuffer + src.mReaderIndex, size_t(length));
    mWriterIndex += length;
    src.mReaderIndex += length;
}

void AbstractDataBuffer::writeZero(int length)
{
    if (!BUFFER_CHECK(length > 0, "assert(length > 0 )"))
        return;
    if (!ensureWritableBytes(length))
        return;
    std::memset(mBuffer + mWriterIndex, 0, size_t(length));
    mWriterIndex += length;
}

namespace {
// Array counts are 16-bit: never announce more items than the field can hold.
int arrayCount(int n)
{
    // Negative counts become 0 and large ones 32767. For example, 40,000 items write count 32767
    // and only the first 32,767 items.
    return n < 0 ? 0 : qMin(n, 32767);
}
} // namespace

void AbstractDataBuffer::writeByteArray(const char *a, int n)
{
    n = arrayCount(n);
    writeShort(n);
    writeBytes(a, n);
}

#define WRITE_ARRAY(Name, Type, Single)            \
    void AbstractDataBuffer::Name(const Type *a, int n) \
    {                                                \
        n = arrayCount(n);                           \
        writeShort(n);                               \
        for (int i = 0; i < n; ++i)                  \
            Single(a[i]);                            \
    }

WRITE_ARRAY(writeShortArray, short, writeShort)
WRITE_ARRAY(writeIntArray, int, writeInt)
WRITE_ARRAY(writeLongArray, qint64, writeLong)
WRITE_ARRAY(writeBooleanArray, bool, writeBoolean)
WRITE_ARRAY(writeFloatArray, float, writeFloat)
WRITE_ARRAY(writeDoubleArray, double, writeDouble)
WRITE_ARRAY(writeStringArray, std::string, writeString)
#undef WRITE_ARRAY

// ---- relative reads ----

char AbstractDataBuffer::readByte()
{
    // With nothing readable, this returns 'x' and leaves the index unmoved.
    if (!BUFFER_CHECK(hasReadableBytes(1), "assert( hasReadableBytes(1) )"))
        return 'x';
    return mBuffer[mReaderIndex++];
}

short AbstractDataBuffer::readShort()
{
    // If fewer than 2 bytes are readable, this returns -1 and leaves the reader index where it
    // was.
    if (!BUFFER_CHECK(hasReadableBytes(2), "assert( hasReadableBytes(2) )"))
        return -1;
    const short v = getShort(mReaderIndex);
    mReaderIndex += 2;
    return v;
}

int AbstractDataBuffer::readInt()
{
    if (!BUFFER_CHECK(hasReadableBytes(4), "assert( hasReadableBytes(4) )"))
        return -1;
    const int v = getInt(mReaderIndex);
    mReaderIndex += 4;
    return v;
}

qint64 AbstractDataBuffer::readLong()
{
    if (!BUFFER_CHECK(hasReadableBytes(8), "assert( hasReadableBytes(8) )"))
        return -1;
    const qint64 v = getLong(mReaderIndex);
    mReaderIndex += 8;
    return v;
}

bool AbstractDataBuffer::readBoolean()
{
    if (!BUFFER_CHECK(hasReadableBytes(1), "assert( hasReadableBytes(1) )"))
        return false;
    // Any byte other than 1 reads as false.
    return mBuffer[mReaderIndex++] == 1;
}

float AbstractDataBuffer::readFloat()
{
    // A short read yields the bits of -1, which as a float are a NaN.
    const quint32 bits = quint32(readInt());
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double AbstractDataBuffer::readDouble()
{
    const quint64 bits = quint64(readLong());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void AbstractDataBuffer::readString(std::string &s)
{
    const int length = readShort();
    if (length < 0)
        return; // a negative count (or a missing one) reads nothing more
    // If the count is present but its bytes are not, the two count bytes stay consumed and s keeps
    // its old value.
    if (!BUFFER_CHECK(hasReadableBytes(length), "assert(hasReadableBytes(length)"))
        return;
    s.assign(mBuffer + mReaderIndex, size_t(length));
    mReaderIndex += length;
}

void AbstractDataBuffer::readBytes(char *dst, int length)
{
    if (!BUFFER_CHECK(length > 0, "assert(length > 0)"))
        return;
    if (!BUFFER_CHECK(hasReadableBytes(length), "assert(hasReadableBytes(length)"))
        return;
    std::memcpy(dst, mBuffer + mReaderIndex, size_t(length));
    mReaderIndex += length;
}

void AbstractDataBuffer::readBytes(AbstractDataBuffer &dst)
{
    // Fills exactly the room dst has after its writer index, without growing dst, and advances
    // both buffers' indexes.
    const int length = dst.writableBytes();
    if (!BUFFER_CHECK(length > 0, "assert(length > 0)"))
        return;
    if (!BUFFER_CHECK(hasReadableBytes(length), "assert(hasReadableBytes(dest.writableBytes()))"))
        return;
    std::memcpy(dst.mBuffer + dst.mWriterIndex, mBuffer + mReaderIndex, size_t(length));
    dst.mWriterIndex += length;
    mReaderIndex += length;
}

void AbstractDataBuffer::readBytes(AbstractDataBuffer &dst, int length)
{
    if (!BUFFER_CHECK(length > 0, "assert(length > 0)"))
        return;
    if (!BUFFER_CHECK(hasReadableBytes(length), "assert(hasReadableBytes(length))"))
        return;
    // Unlike the one-argument form, this grows dst to fit before copying.
    if (!dst.ensureWritableBytes(length))
        return;
    std::memcpy(dst.mBuffer + dst.mWriterIndex, mBuffer + mReaderIndex, size_t(length));
    dst.mWriterIndex += length;
    mReaderIndex += length;
}

int AbstractDataBuffer::readArrayCount(int capacity, int itemWidth)
{
    const int start = mReaderIndex;
    // A missing count leaves the index alone inside readShort, but a negative count has already
    // consumed its two bytes when -1 is returned.
    const int n = readShort();
    if (n < 0)
        return -1;
    // n is at most 32767 and itemWidth at most 8, so n * itemWidth fits in an int. For example,
    // count 5 of 4-byte items with 12 readable bytes fails here, and the reader returns to the
    // count.
    if (!BUFFER_CHECK(n <= capacity, "assert( count <= capacity )")
        || !BUFFER_CHECK(hasReadableBytes(n * itemWidth), "assert(hasReadableBytes(length)")) {
        mReaderIndex = start;
        return -1;
    }
    return n;
}

int AbstractDataBuffer::readByteArray(char *a, int capacity)
{
    const int n = readArrayCount(capacity, 1);
    // A count of 0 reads nothing and returns 0; -1 also skips the read and is returned as is.
    if (n > 0)
        readBytes(a, n);
    return n;
}

// n is either -1 or the checked count; on -1 the loop is skipped and short(-1) is returned.
#define READ_ARRAY(Name, Type, Width, Single)           \
    short AbstractDataBuffer::Name(Type *a, int capacity) \
    {                                                     \
        const int n = readArrayCount(capacity, Width);    \
        for (int i = 0; i < n; ++i)                       \
            a[i] = Single();                              \
        return short(n);                                  \
    }

READ_ARRAY(readShortArray, short, 2, readShort)
READ_ARRAY(readIntArray, int, 4, readInt)
READ_ARRAY(readLongArray, qint64, 8, readLong)
READ_ARRAY(readBooleanArray, bool, 1, readBoolean)
READ_ARRAY(readFloatArray, float, 4, readFloat)
READ_ARRAY(readDoubleArray, double, 8, readDouble)
#undef READ_ARRAY

short AbstractDataBuffer::readStringArray(std::string *a, int capacity)
{
    // every string carries at least its 2-byte count
    const int n = readArrayCount(capacity, 2);
    // Each readString checks its own bytes, so an element whose bytes run short keeps its old
    // value while the loop goes on to the next.
    for (int i = 0; i < n; ++i)
        readString(a[i]);
    return short(n);
}

} // namespace buffer
} // namespace core
} // namespace kavo
