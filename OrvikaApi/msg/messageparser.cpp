#include "messageparser.h"

#include "buffer/bufferfactory.h"

#include <climits>

namespace kavo {
namespace mRti {
namespace msg {

MessageParser::MessageParser(int maxFrameLength)
    : mBuffer(core::buffer::BufferFactory::littleEndianBuffer(InitialCapacity))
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
    mBuffer->clear();
    mDirtyByteCount = 0;
}

void MessageParser::appendBinaryData(const char *data, int length)
{
    // Bytes skipped as garbage are dropped here too; otherwise a stream that never
    // holds a frame would make the buffer grow forever.
    if (length > 0 && mBuffer->getReaderIndex() > DiscardThreshold)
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
    if (mBuffer->getReaderIndex() > DiscardThreshold)
        mBuffer->discardReadBytes();
    return true;
}

int MessageParser::checkNextMessage()
{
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
