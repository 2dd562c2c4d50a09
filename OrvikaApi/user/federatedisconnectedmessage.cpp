/*
 * Carries the notice that a federate left: a node id, a federate id, a type id and a kit id, with
 * no address. Each setter clears mIsBufferReady after its change. writeParameters writes an int, a
 * short, a byte and a short, and readParameters reads them in the same order. toString lists the
 * fields in that order too.
 */
#include "federatedisconnectedmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

FederateDisconnectedMessage::FederateDisconnectedMessage()
{
    mMsgId = FEDERATE_DISCONNECTED_MESSAGE;
    mName = "FederateDisconnectedMessage";
}

FederateDisconnectedMessage::FederateDisconnectedMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = FEDERATE_DISCONNECTED_MESSAGE;
    mName = "FederateDisconnectedMessage";
    readMessage();
}

// The base copy handles the header; dublicate adds the four body fields.
FederateDisconnectedMessage::FederateDisconnectedMessage(const FederateDisconnectedMessage &other) : msg::Message(other)
{
    dublicate(other);
}

FederateDisconnectedMessage &FederateDisconnectedMessage::operator=(const FederateDisconnectedMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

FederateDisconnectedMessage::~FederateDisconnectedMessage() = default;

void FederateDisconnectedMessage::dublicate(const FederateDisconnectedMessage &other)
{
    mFedNodeId = other.mFedNodeId;
    mFedTypeId = other.mFedTypeId;
    mFedId = other.mFedId;
    mFedKitId = other.mFedKitId;
}

void FederateDisconnectedMessage::setFedNodeId(int id)
{
    mFedNodeId = id;
    mIsBufferReady = false;
}

void FederateDisconnectedMessage::setFedTypeId(char id)
{
    mFedTypeId = id;
    mIsBufferReady = false;
}

void FederateDisconnectedMessage::setFedId(short id)
{
    mFedId = id;
    mIsBufferReady = false;
}

void FederateDisconnectedMessage::setFedKitId(short id)
{
    mFedKitId = id;
    mIsBufferReady = false;
}

std::string FederateDisconnectedMessage::toString() const
{
    return "FedNodeId: " + std::to_string(mFedNodeId) + ", FedId: " + std::to_string(mFedId)
           + ", FedTypeId: " + std::to_string(int(mFedTypeId)) + ", FedKitId: " + std::to_string(mFedKitId);
}

// The federate id (a short) is written before the type id (a byte). readParameters must keep this
// order, or every field after the node id shifts.
void FederateDisconnectedMessage::writeParameters()
{
    mBuffer->writeInt(mFedNodeId);
    mBuffer->writeShort(mFedId);
    mBuffer->writeByte(mFedTypeId);
    mBuffer->writeShort(mFedKitId);
}

void FederateDisconnectedMessage::readParameters()
{
    mFedNodeId = mBuffer->readInt();
    mFedId = mBuffer->readShort();
    mFedTypeId = mBuffer->readByte();
    mFedKitId = mBuffer->readShort();
}

} // namespace user
} // namespace mRti
} // namespace kavo
