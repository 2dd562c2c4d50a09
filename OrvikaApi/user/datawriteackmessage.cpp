/*
 * Carries one int32 transaction number as the whole body. The message constructor decodes it
 * through readMessage after setting the id and name, and setTransNumber clears mIsBufferReady.
 */
#include "datawriteackmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

DataWriteAckMessage::DataWriteAckMessage()
{
    mMsgId = DATAWRITE_ACK_MESSAGE;
    mName = "DataWriteAckMessage";
}

DataWriteAckMessage::DataWriteAckMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = DATAWRITE_ACK_MESSAGE;
    mName = "DataWriteAckMessage";
    readMessage();
}

DataWriteAckMessage::~DataWriteAckMessage() = default;

std::string DataWriteAckMessage::toString() const
{
    return "TransNumber: " + std::to_string(mTransNumber);
}

void DataWriteAckMessage::setTransNumber(int number)
{
    mTransNumber = number;
    mIsBufferReady = false;
}

void DataWriteAckMessage::writeParameters()
{
    mBuffer->writeInt(mTransNumber);
}

// The body is the 4-byte number alone, read back exactly as writeParameters writes it.
void DataWriteAckMessage::readParameters()
{
    mTransNumber = mBuffer->readInt();
}

} // namespace user
} // namespace mRti
} // namespace kavo
