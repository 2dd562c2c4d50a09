/*
 * Keeps the message body in a second little-endian buffer, mParams. Each write call appends a
 * typed value there and clears mIsBufferReady, so the next getBuffer() makes Message::writeMessage
 * rebuild the frame. That rebuild calls writeParameters, which copies mParams between the header
 * and the end byte. On receipt, readParameters copies the body out of the frame into mParams, and
 * the read calls consume it in the order it was written.
 */
#include "genericmessage.h"

#include "buffer/bufferfactory.h"

namespace kavo {
namespace mRti {
namespace msg {

using core::buffer::BufferFactory;

GenericMessage::GenericMessage() : mParams(BufferFactory::littleEndianBuffer(32)) {}

// The body is taken from the copied frame at once, so a plain received Message can be read as
// typed values right away.
GenericMessage::GenericMessage(const Message &message)
    : Message(message), mParams(BufferFactory::littleEndianBuffer(32))
{
    readParameters();
}

GenericMessage::GenericMessage(const GenericMessage &other)
    : Message(other), mParams(BufferFactory::copiedBuffer(*other.mParams))
{
}

GenericMessage &GenericMessage::operator=(const GenericMessage &other)
{
    if (this == &other)
        return *this;
    Message::operator=(other);
    // The copy is made before the old body is deleted, so a failed allocation leaves this object
    // intact.
    core::buffer::AbstractDataBuffer *copy = BufferFactory::copiedBuffer(*other.mParams);
    delete mParams;
    mParams = copy;
    return *this;
}

GenericMessage::~GenericMessage()
{
    delete mParams;
}

// Each writer marks the frame stale; without that, getBuffer() would return the frame built before
// the write.
#define GENERIC_WRITE(Name, Arg)          \
    void GenericMessage::Name(Arg v)      \
    {                                     \
        mParams->Name(v);                 \
        mIsBufferReady = false;           \
    }
GENERIC_WRITE(writeByte, int)
GENERIC_WRITE(writeShort, int)
GENERIC_WRITE(writeInt, int)
GENERIC_WRITE(writeLong, qint64)
GENERIC_WRITE(writeBoolean, bool)
GENERIC_WRITE(writeFloat, float)
GENERIC_WRITE(writeDouble, double)
GENERIC_WRITE(writeString, const std::string &)
#undef GENERIC_WRITE

#define GENERIC_WRITE_ARRAY(Name, Type)               \
    void GenericMessage::Name(const Type *a, int n)   \
    {                                                 \
        mParams->Name(a, n);                          \
        mIsBufferReady = false;                       \
    }
GENERIC_WRITE_ARRAY(writeByteArray, char)
GENERIC_WRITE_ARRAY(writeShortArray, short)
GENERIC_WRITE_ARRAY(writeIntArray, int)
GENERIC_WRITE_ARRAY(writeLongArray, qint64)
GENERIC_WRITE_ARRAY(writeBooleanArray, bool)
GENERIC_WRITE_ARRAY(writeFloatArray, float)
GENERIC_WRITE_ARRAY(writeDoubleArray, double)
GENERIC_WRITE_ARRAY(writeStringArray, std::string)
#undef GENERIC_WRITE_ARRAY

char GenericMessage::readByte() { return mParams->readByte(); }
// Readers advance mParams' reader index and leave the frame flag untouched.
short GenericMessage::readShort() { return mParams->readShort(); }
int GenericMessage::readInt() { return mParams->readInt(); }
qint64 GenericMessage::readLong() { return mParams->readLong(); }
bool GenericMessage::readBoolean() { return mParams->readBoolean(); }
float GenericMessage::readFloat() { return mParams->readFloat(); }
double GenericMessage::readDouble() { return mParams->readDouble(); }
void GenericMessage::readString(std::string &s) { mParams->readString(s); }
int GenericMessage::readByteArray(char *a, int capacity) { return mParams->readByteArray(a, capacity); }
short GenericMessage::readShortArray(short *a, int capacity) { return mParams->readShortArray(a, capacity); }
short GenericMessage::readIntArray(int *a, int capacity) { return mParams->readIntArray(a, capacity); }
short GenericMessage::readLongArray(qint64 *a, int capacity) { return mParams->readLongArray(a, capacity); }
short GenericMessage::readBooleanArray(bool *a, int capacity) { return mParams->readBooleanArray(a, capacity); }
short GenericMessage::readFloatArray(float *a, int capacity) { return mParams->readFloatArray(a, capacity); }
short GenericMessage::readDoubleArray(double *a, int capacity) { return mParams->readDoubleArray(a, capacity); }
short GenericMessage::readStringArray(std::string *a, int capacity) { return mParams->readStringArray(a, capacity); }

// Lets the body be read again from its first value.
void GenericMessage::resetReaderIndex()
{
    mParams->setReaderIndex(0);
}

void GenericMessage::resetWriterIndex()
{
    // Empties the body for new writes. A frame already built stays in getBuffer() until a write or
    // a setter clears mIsBufferReady.
    mParams->setIndex(0, 0);
}

void GenericMessage::writeParameters()
{
    // The reader is rewound because the body may have been partly read, and the frame must carry
    // it from its first byte.
    mParams->setReaderIndex(0);
    mBuffer->writeBytes(*mParams);
}

void GenericMessage::readParameters()
{
    // Cleared first, so a short or bad frame leaves an empty body rather than the previous one.
    mParams->clear();
    const int writer = mBuffer->getWriterIndex();
    if (writer < SizeOfAllFrame)
        return; // no body in a frame shorter than its header
    // The length field counts 18 header bytes plus the body. A 10-byte body gives a length of 28,
    // and the body starts at byte 23.
    const int length = mBuffer->getInt(1);
    mBuffer->setReaderIndex(SizeOfAllFrame - 1);
    const int bodySize = length - SizeOfMsgDataFrame;
    // The body is copied only when it fits in what is left. Message::readMessage hides the end
    // byte, so a count one too large fails here.
    if (bodySize > 0 && bodySize <= mBuffer->readableBytes()) {
        mBuffer->readBytes(*mParams, bodySize);
        mParams->setReaderIndex(0);
    }
    // Steps over the end byte when it is still readable.
    if (mBuffer->readable())
        mBuffer->increaseReaderIndex(1);
}

} // namespace msg
} // namespace mRti
} // namespace kavo
