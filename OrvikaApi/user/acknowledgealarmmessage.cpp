/*
 * Encodes and decodes the alarm acknowledgement: an int alarm id, then the text. Parsing a generic
 * message fills both fields at once. The setters mark the buffer stale so the next write
 * re-encodes.
 */
#include "acknowledgealarmmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

AcknowledgeAlarmMessage::AcknowledgeAlarmMessage()
{
    mMsgId = ACK_ALARM_MESSAGE;
    mName = "AcknowledgeAlarmMessage";
}

// Parses at construction, so the fields are set once this returns.
AcknowledgeAlarmMessage::AcknowledgeAlarmMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = ACK_ALARM_MESSAGE;
    mName = "AcknowledgeAlarmMessage";
    readMessage();
}

// Id and name come from the base copy; dublicate adds the two fields of this class.
AcknowledgeAlarmMessage::AcknowledgeAlarmMessage(const AcknowledgeAlarmMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

AcknowledgeAlarmMessage &AcknowledgeAlarmMessage::operator=(const AcknowledgeAlarmMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

AcknowledgeAlarmMessage::~AcknowledgeAlarmMessage() = default;

void AcknowledgeAlarmMessage::dublicate(const AcknowledgeAlarmMessage &other)
{
    mAlarmID = other.mAlarmID;
    mAckMessage = other.mAckMessage;
}

std::string AcknowledgeAlarmMessage::toString() const
{
    return "Alarms ID: " + std::to_string(mAlarmID);
}

// Clearing mIsBufferReady makes the next send encode the new value.
void AcknowledgeAlarmMessage::setAlarmID(int value)
{
    mAlarmID = value;
    mIsBufferReady = false;
}

void AcknowledgeAlarmMessage::setAckMessage(const std::string &value)
{
    mAckMessage = value;
    mIsBufferReady = false;
}

void AcknowledgeAlarmMessage::writeParameters()
{
    mBuffer->writeInt(mAlarmID);
    mBuffer->writeString(mAckMessage);
}

// Must read in the same order writeParameters writes: id first, then text.
void AcknowledgeAlarmMessage::readParameters()
{
    mAlarmID = mBuffer->readInt();
    mBuffer->readString(mAckMessage);
}

} // namespace user
} // namespace mRti
} // namespace kavo
