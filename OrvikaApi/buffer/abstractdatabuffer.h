#ifndef KAVO_CORE_BUFFER_ABSTRACTDATABUFFER_H
#define KAVO_CORE_BUFFER_ABSTRACTDATABUFFER_H

#include <QtGlobal>
#include <string>

namespace kavo {
namespace core {
namespace buffer {

enum ByteOrder { BigEndian = 0, LittleEndian = 1 };

// A growable byte array with a reader and a writer index. Typed writes append at
// the writer index, typed reads consume from the reader index. A violated
// precondition writes a debug line naming the failed condition and leaves the
// buffer as it was; nothing throws.
class AbstractDataBuffer
{
public:
    explicit AbstractDataBuffer(int length);
    AbstractDataBuffer(const AbstractDataBuffer &other);
    AbstractDataBuffer &operator=(const AbstractDataBuffer &) = delete;
    virtual ~AbstractDataBuffer();

    virtual ByteOrder getOrder() const = 0;
    virtual short getShort(int index) const = 0;
    virtual int getInt(int index) const = 0;
    virtual qint64 getLong(int index) const = 0;
    virtual void setShort(int index, int value) = 0;
    virtual void setInt(int index, int value) = 0;
    virtual void setLong(int index, qint64 value) = 0;

    // indexes and capacity
    char *getBuffer() { return mBuffer; }
    const char *getBuffer() const { return mBuffer; }
    int getCapacity() const { return mBufferSize; }
    int getReaderIndex() const { return mReaderIndex; }
    int getWriterIndex() const { return mWriterIndex; }
    void setReaderIndex(int pos);
    void setWriterIndex(int pos);
    void setIndex(int readerPos, int writerPos);
    void increaseReaderIndex(int n);
    void increaseWriterIndex(int n);
    void clear();
    bool readable() const { return readableBytes() > 0; }
    int readableBytes() const { return mWriterIndex - mReaderIndex; }
    int writableBytes() const { return mBufferSize - mWriterIndex; }
    bool hasReadableBytes(int n) const { return n <= 0 || readableBytes() >= n; }
    void discardReadBytes();
    // Returns false (and grows nothing) when n bytes can never fit in an int-sized array.
    bool ensureWritableBytes(int n);
    std::string toString() const;
    int indexOf(int fromIndex, int toIndex, char value) const;

    // absolute access: no index moves, no bounds checks
    char getByte(int index) const { return mBuffer[index]; }
    void getBytes(int index, char *dst, int length) const;
    void getBytes(int index, AbstractDataBuffer &dst, int length) const;
    void getBytes(int index, AbstractDataBuffer &dst) const;
    void setByte(int index, int value) { mBuffer[index] = static_cast<char>(value); }
    void setBytes(int index, const char *src, int length);
    void setBytes(int index, const AbstractDataBuffer &src, int length);
    void setBytes(int index, const AbstractDataBuffer &src);
    void setZero(int index, int length);

    // relative writes
    void writeByte(int v);
    void writeShort(int v);
    void writeInt(int v);
    void writeLong(qint64 v);
    void writeBoolean(bool v);
    void writeFloat(float v);
    void writeDouble(double v);
    void writeString(const std::string &s);
    void writeBytes(const char *src, int length);
    void writeBytes(AbstractDataBuffer &src);
    void writeBytes(AbstractDataBuffer &src, int length);
    void writeZero(int length);
    void writeByteArray(const char *a, int n);
    void writeShortArray(const short *a, int n);
    void writeIntArray(const int *a, int n);
    void writeLongArray(const qint64 *a, int n);
    void writeBooleanArray(const bool *a, int n);
    void writeFloatArray(const float *a, int n);
    void writeDoubleArray(const double *a, int n);
    void writeStringArray(const std::string *a, int n);

    // relative reads
    char readByte();
    short readShort();
    int readInt();
    qint64 readLong();
    bool readBoolean();
    float readFloat();
    double readDouble();
    void readString(std::string &s);
    void readBytes(char *dst, int length);
    void readBytes(AbstractDataBuffer &dst);
    void readBytes(AbstractDataBuffer &dst, int length);

    // Array readers: the count comes from the wire, so each takes the capacity of
    // the destination (in items) and reads nothing when the count does not fit it
    // or the items are not all readable. They return the count read, or -1 when they read nothing.
    int readByteArray(char *a, int capacity);
    short readShortArray(short *a, int capacity);
    short readIntArray(int *a, int capacity);
    short readLongArray(qint64 *a, int capacity);
    short readBooleanArray(bool *a, int capacity);
    short readFloatArray(float *a, int capacity);
    short readDoubleArray(double *a, int capacity);
    short readStringArray(std::string *a, int capacity);

protected:
    int mReaderIndex = 0;
    int mWriterIndex = 0;
    int mBufferSize = 0;
    char *mBuffer = nullptr;

private:
    // Reads a 16-bit count and checks it against the capacity and the readable
    // bytes (itemWidth bytes per item at least); restores the index on failure.
    int readArrayCount(int capacity, int itemWidth);
};

inline int tkssMax(int a, int b) { return a > b ? a : b; }
inline int tkssMin(int a, int b) { return a < b ? a : b; }

} // namespace buffer
} // namespace core
} // namespace kavo

#endif
