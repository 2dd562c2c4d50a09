/*
 * Carries the server's acceptance of a session: the federate id and the library and server
 * versions as int16 values, then the project name as BodyCodec text. The message constructor
 * decodes a received body by calling readMessage after the id and name are set. The copy
 * operations copy the base first and then the four fields through dublicate, and each setter
 * clears mIsBufferReady after storing its field.
 */
#include "connectionacceptedmessage.h"

#include "bodycodec.h"
#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

ConnectionAcceptedMessage::ConnectionAcceptedMessage()
{
    mMsgId = CONNECTION_ACCEPTED_MESSAGE;
    mName = "ConnectionAcceptedMessage";
}

ConnectionAcceptedMessage::ConnectionAcceptedMessage(const msg::Message &message)
    : msg::Message(message)
{
    mMsgId = CONNECTION_ACCEPTED_MESSAGE;
    mName = "ConnectionAcceptedMessage";
    readMessage();
}

ConnectionAcceptedMessage::ConnectionAcceptedMessage(const ConnectionAcceptedMessage &other)
    : msg::Message(other)
{
    dublicate(other);
}

ConnectionAcceptedMessage &ConnectionAcceptedMessage::operator=(const ConnectionAcceptedMessage &other)
{
    if (this != &other) {
        msg::Message::operator=(other);
        dublicate(other);
    }
    return *this;
}

ConnectionAcceptedMessage::~ConnectionAcceptedMessage() = default;

// Runs after the base part is copied, so a new field must be added here too or copies will lose
// it.
void ConnectionAcceptedMessage::dublicate(const ConnectionAcceptedMessage &other)
{
    mFedId = other.mFedId;
    mKavoApiVersion = other.mKavoApiVersion;
    mServerVersion = other.mServerVersion;
    mProjectName = other.mProjectName;
}

std::string ConnectionAcceptedMessage::toString() const
{
    // Prints the federate id alone; the versions and project name are left out.
    return "FedId: " + std::to_string(mFedId);
}

void ConnectionAcceptedMessage::setFedId(short id)
{
    mFedId = id;
    mIsBufferReady = false;
}

void ConnectionAcceptedMessage::setKavoApiVersion(short version)
{
    mKavoApiVersion = version;
    mIsBufferReady = false;
}

void ConnectionAcceptedMessage::setServerVersion(short version)
{
    mServerVersion = version;
    mIsBufferReady = false;
}

void ConnectionAcceptedMessage::setProjectName(const QString &name)
{
    mProjectName = name;
    mIsBufferReady = false;
}

void ConnectionAcceptedMessage::writeParameters()
{
    mBuffer->writeShort(mFedId);
    mBuffer->writeShort(mKavoApiVersion);
    mBuffer->writeShort(mServerVersion);
    BodyCodec::writeString(*mBuffer, mProjectName);
}

// Must read in the exact order writeParameters writes: three int16 values, then the counted text.
// A damaged text reads as empty rather than failing.
void ConnectionAcceptedMessage::readParameters()
{
    mFedId = mBuffer->readShort();
    mKavoApiVersion = mBuffer->readShort();
    mServerVersion = mBuffer->readShort();
    mProjectName = BodyCodec::readString(*mBuffer);
}

} // namespace user
} // namespace mRti
} // namespace kavo
