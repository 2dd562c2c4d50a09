#include "messageparser.h"

#include "buffer/bufferfactory.h"
#include "buffer/littleendiandatabuffer.h"

#include <QDebug>
#include <climits>

namespace kavo {
namespace mRti {
namespace msg {

MessageParser::MessageParser(int maxFrameLength)
{
    setMaxFrameLength(maxFrameLength);
}

MessageParser::~MessageParser()
{
    delete mBuffer;
}

void MessageParser::setMaxFrameLength(int length)
{
    // Never below a header, never above what an int-sized buffer can hold.
    mMaxFrameLength = qBound(Message::SizeOfMsgDataFrame, length, INT_MAX - 2 * InitialCapacity);
}

void MessageParser::reset()
{
    if (mBuffer)
        mBuffer->clear();
    mDirtyByteCount = 0;
}

void MessageParser::release()
{
    delete mBuffer;
    mBuffer = nullptr;
    mDirtyByteCount = 0;
}

const core::buffer::AbstractDataBuffer &MessageParser::buffer() const
{
    static const core::buffer::LittleEndianDataBuffer none(16);
    if (mBuffer)
        return *mBuffer;
    return none;
}

void MessageParser::appendBinaryData(const char *data, int length)
{
    if (length <= 0) {
        qDebug("%s", "assert(length > 0)");
        return;
    }
    if (!mBuffer)
        mBuffer = core::buffer::BufferFactory::littleEndianBuffer(InitialCapacity);
    // Bytes skipped as garbage are dropped here too; otherwise a stream that never
    // holds a frame would make the buffer grow forever.
    if (mBuffer->getReaderIndex() > DiscardThreshold)
        mBuffer->discardReadBytes();
    mBuffer->writeBytes(data, length);
}

bool MessageParser::parseNextMessage(Message &message)
{
    mDirtyByteCount = 0;
    const int length = checkNextMessage();
    if (length == -1)
        return false;
    const int frameSize = length + Message::SizeOfMsgFrame;
    message.setBuffer(mBuffer->getBuffer() + mBuffer->getReaderIndex(), frameSize);
    mBuffer->increaseReaderIndex(frameSize);
    // Everything consumed: start again at the front, which costs nothing and keeps
    // the traffic in the first pages of the buffer.
    if (mBuffer->getReaderIndex() == mBuffer->getWriterIndex())
        mBuffer->clear();
    else if (mBuffer->getReaderIndex() > DiscardThreshold)
        mBuffer->discardReadBytes();
    return true;
}

int MessageParser::checkNextMessage()
{
    if (!mBuffer)
        return -1;
    for (;;) {
        if (mBuffer->readableBytes() < Message::MinMessageSize)
            return -1;
        const int reader = mBuffer->getReaderIndex();
        if (mBuffer->getByte(reader) != Message::StartOfMessageCell) {
            if (!findStartOfNextMessage())
                return -1;
            continue;
        }
        const int length = mBuffer->getInt(reader + 1);
        if (length < 0 || length > mMaxFrameLength) {
            skipByte();
            continue;
        }
        if (qint64(mBuffer->readableBytes()) < qint64(length) + Message::SizeOfMsgFrame)
            return -1;
        if (mBuffer->getByte(reader + length + 5) == Message::EndOfMessageCell)
            return length;
        skipByte();
    }
}

bool MessageParser::findStartOfNextMessage()
{
    if (!mBuffer)
        return false;
    // A last single byte stays in place: it may start the next frame.
    const int reader = mBuffer->getReaderIndex();
    const int last = mBuffer->getWriterIndex() - 1;
    if (last <= reader)
        return false;
    const int found = core::buffer::BufferFactory::firstIndexOf(*mBuffer, reader, last,
                                                                 Message::StartOfMessageCell);
    const int stop = found < 0 ? last : found;
    mDirtyByteCount += stop - reader;
    mBuffer->setReaderIndex(stop);
    return found >= 0;
}

void MessageParser::skipByte()
{
    mBuffer->increaseReaderIndex(1);
    ++mDirtyByteCount;
}

} // namespace msg
} // namespace mRti
} // namespace kavo
