#ifndef KAVO_MRTI_MSG_MESSAGEPARSER_H
#define KAVO_MRTI_MSG_MESSAGEPARSER_H

#include "message.h"

namespace kavo {
namespace mRti {
namespace msg {

// Cuts complete frames out of the byte stream of one connection, skipping bytes
// that belong to no frame.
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
    // Drops every received byte, e.g. when the connection is opened again.
    void reset();

    // Frames whose length field is above this count as damaged, so a peer cannot
    // make the receive buffer grow without bound.
    int maxFrameLength() const { return mMaxFrameLength; }
    void setMaxFrameLength(int length);

    const core::buffer::AbstractDataBuffer &buffer() const { return *mBuffer; }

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
