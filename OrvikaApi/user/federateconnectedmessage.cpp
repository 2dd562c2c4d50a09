/*
 * Carries the notice that a federate joined: a node id, a type id, a federate id, a kit id and an
 * address text. Fields are set one at a time, and each setter clears mIsBufferReady.
 * writeParameters puts them on the buffer as an int, a byte, two shorts and a string, and
 * readParameters takes them back in that same order, so the two must change together. The
 * converting constructor sets the id and name before readMessage() fills the fields from the
 * copied frame.
 */
#include "federateconnectedmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

FederateConnectedMessage::FederateConnectedMessage()
{
    mMsgId = FEDERATE_CONNECTED_MESSAGE;
    mName = "FederateConnectedMessage";
}

FederateConnectedMessage::FederateConnectedMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = FEDERATE_CONNECTED_MESSAGE;
    mName = "FederateConnectedMessage";
    readMessage();
}

// The base copy takes the header state; dublicate then copies the five body fields, which the base
// class cannot know about.
FederateConnectedMessage::FederateConnectedMessage(const FederateConnectedMessage &other) : msg::Message(other)
{
    dublicate(other);
}

FederateConnectedMessage &FederateConnectedMessage::operator=(const FederateConnectedMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

FederateConnectedMessage::~FederateConnectedMessage() = default;

void FederateConnectedMessage::dublicate(const FederateConnectedMessage &other)
{
    mFedNodeId = other.mFedNodeId;
    mFedTypeId = other.mFedTypeId;
    mFedId = other.mFedId;
    mFedKitId = other.mFedKitId;
    mFedIP = other.mFedIP;
}

void FederateConnectedMessage::setFedNodeId(int id)
{
    mFedNodeId = id;
    mIsBufferReady = false;
}

void FederateConnectedMessage::setFedTypeId(char id)
{
    mFedTypeId = id;
    mIsBufferReady = false;
}

void FederateConnectedMessage::setFedId(short id)
{
    mFedId = id;
    mIsBufferReady = false;
}

void FederateConnectedMessage::setFedKitId(short id)
{
    mFedKitId = id;
    mIsBufferReady = false;
}

void FederateConnectedMessage::setFedIP(const std::string &ip)
{
    mFedIP = ip;
    mIsBufferReady = false;
}

std::string FederateConnectedMessage::toString() const
{
    return "FedNodeId: " + std::to_string(mFedNodeId) + ", FedTypeId: " + std::to_string(int(mFedTypeId))
           + ", FedId: " + std::to_string(mFedId) + ", FedKitId: " + std::to_string(mFedKitId)
           + ", FedIP: " + mFedIP;
}

void FederateConnectedMessage::writeParameters()
{
    mBuffer->writeInt(mFedNodeId);
    mBuffer->writeByte(mFedTypeId);
    mBuffer->writeShort(mFedId);
    mBuffer->writeShort(mFedKitId);
    mBuffer->writeString(mFedIP);
}

void FederateConnectedMessage::readParameters()
{
    mFedNodeId = mBuffer->readInt();
    mFedTypeId = mBuffer->readByte();
    mFedId = mBuffer->readShort();
    mFedKitId = mBuffer->readShort();
    // The string is read into mFedIP through an out parameter rather than returned.
    mBuffer->readString(mFedIP);
}

} // namespace user
} // namespace mRti
} // namespace kavo
