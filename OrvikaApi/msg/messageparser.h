#ifndef KAVO_MRTI_MSG_MESSAGEPARSER_H
#define KAVO_MRTI_MSG_MESSAGEPARSER_H

#include "message.h"

namespace kavo {
namespace mRti {
namespace msg {

// Cuts complete frames out of the byte stream of one connection, skipping bytes
// that belong to no frame. The receive buffer is allocated with the first data
// and can be released when the connection ends, so idle or closed connections
// pin no memory.
class MessageParser
{
public:
    static constexpr int DefaultMaxFrameLength = 16 * 1024 * 1024;
    static constexpr int InitialCapacity = 1048576;
    static constexpr int DiscardThreshold = 524288;

    explicit MessageParser(int maxFrameLength = DefaultMaxFrameLength);
    MessageParser(const MessageParser &) = delete;
    MessageParser &operator=(const MessageParser &) = delete;
    virtual ~MessageParser();

    void appendBinaryData(const char *data, int length);
    bool parseNextMessage(Message &message);
    int checkNextMessage();
    bool findStartOfNextMessage();
    int getDirtyByteCount() const { return mDirtyByteCount; }
    // Drops every received byte, e.g. when the connection is opened again; the
    // buffer is kept for the next data.
    void reset();
    // Drops every received byte and frees the buffer; the next data allocates it again.
    void release();
    bool hasBuffer() const { return mBuffer != nullptr; }

    // Frames whose length field is above this count as damaged, so a peer cannot
    // make the receive buffer grow without bound.
    int maxFrameLength() const { return mMaxFrameLength; }
    void setMaxFrameLength(int length);

    // The receive buffer; an empty one until the first data arrives.
    const core::buffer::AbstractDataBuffer &buffer() const;

private:
    void skipByte();

    core::buffer::AbstractDataBuffer *mBuffer = nullptr;
    int mDirtyByteCount = 0;
    int mMaxFrameLength = DefaultMaxFrameLength;
};

} // namespace msg
} // namespace mRti
} // namespace kavo

#endif
