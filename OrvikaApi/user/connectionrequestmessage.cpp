/*
 * Carries a station's connection request as a one-byte federate type id followed by an int16 kit
 * id. The message constructor decodes the body with readMessage, copies go through the base class
 * and then dublicate, and each setter clears mIsBufferReady.
 */
#include "connectionrequestmessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ConnectionRequestMessage::ConnectionRequestMessage()
{
    mMsgId = CONNECTION_REQUEST_MESSAGE;
    mName = "ConnectionRequestMessage";
}

ConnectionRequestMessage::ConnectionRequestMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = CONNECTION_REQUEST_MESSAGE;
    mName = "ConnectionRequestMessage";
    readMessage();
}

ConnectionRequestMessage::ConnectionRequestMessage(const ConnectionRequestMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ConnectionRequestMessage &ConnectionRequestMessage::operator=(const ConnectionRequestMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ConnectionRequestMessage::~ConnectionRequestMessage() = default;

void ConnectionRequestMessage::dublicate(const ConnectionRequestMessage &other)
{
    mFedTypeId = other.mFedTypeId;
    mFedKitId = other.mFedKitId;
}

std::string ConnectionRequestMessage::toString() const
{
    // mFedTypeId is a char, so it is cast to int to print as a number: a type id of 65 prints 65,
    // not A.
    return "FedTypeId: " + std::to_string(int(mFedTypeId)) + ", FedKitId: " + std::to_string(mFedKitId);
}

void ConnectionRequestMessage::setFedTypeId(char id)
{
    mFedTypeId = id;
    mIsBufferReady = false;
}

void ConnectionRequestMessage::setFedKitId(short id)
{
    mFedKitId = id;
    mIsBufferReady = false;
}

void ConnectionRequestMessage::writeParameters()
{
    mBuffer->writeByte(mFedTypeId);
    mBuffer->writeShort(mFedKitId);
}

// Reads the byte and then the short in the order writeParameters writes them, 3 body bytes in all.
void ConnectionRequestMessage::readParameters()
{
    mFedTypeId = mBuffer->readByte();
    mFedKitId = mBuffer->readShort();
}

} // namespace user
} // namespace mRti
} // namespace kavo
