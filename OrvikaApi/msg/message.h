#ifndef KAVO_MRTI_MSG_MESSAGE_H
#define KAVO_MRTI_MSG_MESSAGE_H

#include "buffer/abstractdatabuffer.h"

#include <QMetaType>
#include <string>

namespace kavo {
namespace mRti {
namespace msg {

// Base of every message: a header, a class name and a little-endian buffer in
// which the wire frame is built on demand.
//
// Frame: 0x13, int32 length (18 + body), int16 id, sender, receiver, int32 node,
// int64 time, body, 0xEC; little-endian.
class Message
{
public:
    static constexpr char StartOfMessageCell = 0x13;
    static constexpr char EndOfMessageCell = char(0xEC);
    static constexpr int SizeOfMsgFrame = 6;
    static constexpr int SizeOfMsgDataFrame = 18;
    static constexpr int SizeOfAllFrame = 24;
    static constexpr int MinMessageSize = 24;
    static constexpr int MaxMessageSize = 2147483647;

    Message();
    Message(const Message &other);
    Message &operator=(const Message &other);
    virtual ~Message();

    virtual std::string toString() const;

    int getMsgId() const { return mMsgId; }
    int getSenderId() const { return mSenderId; }
    int getReceiverId() const { return mReceiverId; }
    int getNodeId() const { return mNodeId; }
    qint64 getTime() const { return mTime; }
    void setMsgId(int id);
    void setSenderId(int id);
    void setReceiverId(int id);
    void setNodeId(int id);
    void setTime(qint64 time);

    bool isPeriodic() const { return mIsPeriodic; }
    const std::string &getName() const { return mName; }

    // The frame starts at byte 0; getBufferSize() bytes belong to it.
    const char *getBuffer();
    int getBufferSize();
    void setBuffer(const char *data, int length);
    void writeMessage();
    void readMessage();
    std::string toBytes();

protected:
    virtual void writeParameters();
    virtual void readParameters();

    int mMsgId = -1;
    int mSenderId = -1;
    int mReceiverId = -1;
    int mNodeId = -1;
    qint64 mTime = -1;
    bool mIsPeriodic = false;
    std::string mName = "AbstractMessage";
    bool mIsBufferReady = false;
    core::buffer::AbstractDataBuffer *mBuffer = nullptr;

private:
    void readHeader();
};

} // namespace msg
} // namespace mRti
} // namespace kavo

Q_DECLARE_METATYPE(kavo::mRti::msg::Message)

#endif
