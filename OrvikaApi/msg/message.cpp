/*
 * Holds the header fields and builds the wire frame in mBuffer only when a field has changed. The
 * setters clear mIsBufferReady, and getBuffer() or getBufferSize() then runs writeMessage, which
 * writes the header, calls the virtual writeParameters for the body, and fills in the length last.
 * setBuffer loads received bytes and parses the header only. readMessage also reads the body
 * through the virtual readParameters.
 */
#include "message.h"

#include "buffer/bufferfactory.h"

namespace kavo {
namespace mRti {
namespace msg {

using core::buffer::BufferFactory;

Message::Message() : mBuffer(BufferFactory::littleEndianBuffer(32)) {}

// The frame buffer is deep-copied, so two messages never share one.
Message::Message(const Message &other)
    : mMsgId(other.mMsgId),
      mSenderId(other.mSenderId),
      mReceiverId(other.mReceiverId),
      mNodeId(other.mNodeId),
      mTime(other.mTime),
      mIsPeriodic(other.mIsPeriodic),
      mName(other.mName),
      mIsBufferReady(other.mIsBufferReady),
      mBuffer(BufferFactory::copiedBuffer(*other.mBuffer))
{
}

Message &Message::operator=(const Message &other)
{
    if (this == &other)
        return *this;
    mMsgId = other.mMsgId;
    mSenderId = other.mSenderId;
    mReceiverId = other.mReceiverId;
    mNodeId = other.mNodeId;
    mTime = other.mTime;
    mIsPeriodic = other.mIsPeriodic;
    mName = other.mName;
    mIsBufferReady = other.mIsBufferReady;
    // Copy before delete, so a failed allocation keeps the old buffer.
    core::buffer::AbstractDataBuffer *copy = BufferFactory::copiedBuffer(*other.mBuffer);
    delete mBuffer;
    mBuffer = copy;
    return *this;
}

Message::~Message()
{
    delete mBuffer;
}

std::string Message::toString() const
{
    return std::string();
}

void Message::setMsgId(int id)
{
    mMsgId = id;
    mIsBufferReady = false;
}

void Message::setSenderId(int id)
{
    mSenderId = id;
    mIsBufferReady = false;
}

void Message::setReceiverId(int id)
{
    mReceiverId = id;
    mIsBufferReady = false;
}

void Message::setNodeId(int id)
{
    mNodeId = id;
    mIsBufferReady = false;
}

void Message::setTime(qint64 time)
{
    mTime = time;
    mIsBufferReady = false;
}

// Not const, because it may rebuild the frame first.
const char *Message::getBuffer()
{
    writeMessage();
    return mBuffer->getBuffer();
}

int Message::getBufferSize()
{
    writeMessage();
    return mBuffer->getWriterIndex();
}

// The received bytes are marked ready, so getBuffer() returns them unchanged until a setter runs.
// The body is parsed only by readMessage.
void Message::setBuffer(const char *data, int length)
{
    mBuffer->clear();
    mBuffer->writeBytes(data, length);
    readHeader();
    mIsBufferReady = true;
}

void Message::writeMessage()
{
    if (mIsBufferReady)
        return;
    mBuffer->setIndex(0, 0);
    mBuffer->writeByte(StartOfMessageCell);
    // Four bytes are reserved for the length and filled at the end, once the frame size is known.
    // They still hold the previous frame's length, which writeParameters reads.
    mBuffer->ensureWritableBytes(4);
    mBuffer->increaseWriterIndex(4);
    // Ids go out as 16 bits and the node id as 32 bits, in the order readHeader reads them back.
    mBuffer->writeShort(mMsgId);
    mBuffer->writeShort(mSenderId);
    mBuffer->writeShort(mReceiverId);
    mBuffer->writeInt(mNodeId);
    mBuffer->writeLong(mTime);
    writeParameters();
    mBuffer->writeByte(EndOfMessageCell);
    const int frameSize = mBuffer->getWriterIndex();
    // With an empty body the frame is 24 bytes and the length is 18. With a 10-byte body the frame
    // is 34 bytes and the length is 28.
    mBuffer->setInt(1, frameSize - SizeOfMsgFrame);
    mIsBufferReady = true;
}

void Message::readMessage()
{
    readHeader();
    // The body readers must not take the end byte for body data: a count that
    // is one byte short would otherwise pass its checks.
    const int end = mBuffer->getWriterIndex();
    // The trim applies only when the last byte is the end marker. A 34-byte frame reads its body
    // with the writer at 33, and then the writer is restored.
    const bool framed = end >= SizeOfAllFrame && mBuffer->getByte(end - 1) == EndOfMessageCell;
    if (framed)
        mBuffer->setWriterIndex(end - 1);
    readParameters();
    if (framed)
        mBuffer->setWriterIndex(end);
}

void Message::readHeader()
{
    // A frame shorter than its header reads back -1 in the missing fields.
    if (mBuffer->getWriterIndex() >= 5)
        mBuffer->setReaderIndex(5);
    else
        mBuffer->setReaderIndex(mBuffer->getWriterIndex());
    // The reader starts at byte 5, past the start byte and the length. A 16-bit id of 0xFFFF reads
    // back as -1.
    mMsgId = mBuffer->readShort();
    mSenderId = mBuffer->readShort();
    mReceiverId = mBuffer->readShort();
    mNodeId = mBuffer->readInt();
    mTime = mBuffer->readLong();
}

// Renders every byte after the start byte as lower-case hex without leading zeros, joined by
// commas: 0x0A gives "a" and 0xEC gives "ec". Calling it may rebuild the frame.
std::string Message::toBytes()
{
    static const char digits[] = "0123456789abcdef";
    const int size = getBufferSize();
    const char *data = mBuffer->getBuffer();
    std::string text = "Bytes{";
    for (int i = 1; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (i > 1)
            text += ',';
        if (b >= 16)
            text += digits[b >> 4];
        text += digits[b & 15];
    }
    text += '}';
    return text;
}

void Message::writeParameters()
{
    // Keep the body of the frame the buffer held before, so that a received
    // message whose header changed is sent on with its body.
    const int previousLength = mBuffer->getCapacity() >= 5 ? mBuffer->getInt(1) : 0;
    // A previous length of 28 puts the writer at 33, where its end byte was, so 10 body bytes are
    // kept. Lengths below 18, or frames past the capacity, get no body. The qint64 stops the sum
    // from overflowing.
    if (previousLength > SizeOfMsgDataFrame - 1
        && qint64(previousLength) + 5 <= mBuffer->getCapacity())
        mBuffer->setWriterIndex(previousLength + 5);
    else
        mBuffer->setWriterIndex(SizeOfAllFrame - 1);
}

// The base message has no body to read.
void Message::readParameters() {}

} // namespace msg
} // namespace mRti
} // namespace kavo
